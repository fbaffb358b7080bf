#pragma once
#include <cstdint>
#include <memory>

namespace platform {
class AudioMixer;
class AudioBuffer;
}  // namespace platform

// The wave-player device's one voice: plays a wave image (44-byte header + PCM) from memory,
// asynchronously, once or looping, on the process's audio output. The PCM is copied into a mixer
// buffer, so the image may be freed while it plays. The header's magic is not looked at: a GKW1
// image decoded by GKSound::ReadWave plays like a RIFF one.
class GKSoundDeviceWaveVoice {
public:
    GKSoundDeviceWaveVoice();
    ~GKSoundDeviceWaveVoice();

    // Stops what plays and starts the image; false (and silence) when the image is not playable
    // PCM or no audio output can be opened.
    bool Play(const uint8_t* image, bool loop);
    void Stop();
    bool IsPlaying() const;
    // Lets go of the audio output (the last wave device is gone).
    void Close();

private:
    std::shared_ptr<platform::AudioMixer> mixer_;
    std::unique_ptr<platform::AudioBuffer> buffer_;
};
