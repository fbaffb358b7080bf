// MIDI songs: any bytes as the .mid file the music device loads, checked, loaded and played from
// its start through the synthesiser for a few blocks of output.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "platform/MidiSequencer.h"
#include "platform/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<platform::AudioMixer> mixer = platform::AudioMixer::Create(22050);
    static std::unique_ptr<platform::MidiSequencer> sequencer = platform::MidiSequencer::Create(mixer);
    if (!sequencer) return 0;  // no soundfont here: nothing to play through
    const std::string& path = FuzzWriteFile(data, size, "song.mid");
    if (!sequencer->Load(path)) return 0;
    if (sequencer->PlayFromStart()) {
        std::vector<int16_t> out(2 * 512);
        for (int block = 0; block < 8; ++block) mixer->Render(out.data(), 512);
    }
    sequencer->Unload();
    return 0;
}
