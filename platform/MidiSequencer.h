#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/Mixer.h"

// Plays Standard MIDI Files through a General MIDI software synthesiser, rendered as a source of
// an audio mixer (so the sample clock of the output drives the song). Safe to call while the
// mixer renders on another thread.
namespace platform {

struct MidiSequencerState;

class MidiSequencer : public AudioSource {
public:
    // The General MIDI soundfonts tried in order.
    static const char* const kSoundfonts[];

    // A sequencer rendering into `mixer` at its output rate; null when no soundfont loads.
    static std::unique_ptr<MidiSequencer> Create(std::shared_ptr<AudioMixer> mixer);
    ~MidiSequencer() override;

    // True when `path` is a readable Standard MIDI File.
    static bool IsMidiFile(const std::string& path);

    // Makes `path` the current song (stopped), read whole now; false when it is not a MIDI file.
    [[nodiscard]] bool Load(const std::string& path);
    // Plays the current song from its start; false without one.
    bool PlayFromStart();
    // Stops the song and silences every note; the song stays loaded.
    void Stop();
    // Forgets the song (stopping it).
    void Unload();
    bool IsPlaying() const;

    void Mix(float* stereo, size_t frames) override;

private:
    MidiSequencer() = default;
    std::shared_ptr<AudioMixer> mixer_;
    std::unique_ptr<MidiSequencerState> state_;
};

}  // namespace platform
