/*
 * Plays a Playback's callbacks either live on the audio device or rendered into a WAV file at
 * 44100 Hz. Without an output file and with no device here, the run is handed over to
 * RunWithAudioDevice. With a file, the mixer is switched to pulled audio before it is opened, and
 * blocks are pulled by hand so mixing runs as fast as it can.
 */
#include "tools/gk/Playback.h"

#include <vector>

#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "tools/gk/AudioDevice.h"
#include "tools/gk/Command.h"

namespace gk {

int RunPlayback(const std::string& what, const Playback& playback, const std::string& outPath,
                double maxSeconds) {
    constexpr uint32_t kRate = 44100;
    if (outPath.empty() && !HasAudioDevice()) return RunWithAudioDevice();
    if (!outPath.empty()) platform::UsePulledAudio(true, kRate);
    std::shared_ptr<platform::AudioMixer> output = platform::OpenAudioOutput();
    if (!output) return ToolError(what, "no audio device; give --out FILE.wav to write what would be heard");
    if (!outPath.empty() && !platform::StartAudioCapture(outPath))
        return ToolError(outPath, "cannot write the file");
    if (!playback.start()) {
        platform::StopAudioCapture();
        return ToolError(what, "cannot be played");
    }
    if (outPath.empty()) {
        const uint64_t until = platform::NowMs64() + static_cast<uint64_t>(maxSeconds * 1000);
        while (playback.isPlaying() && platform::NowMs64() < until) platform::SleepMs(20);
        platform::SleepMs(100);  // let the device drain what it holds
    } else {
        // 1/20 s at a time, with half a second after the end for release tails.
        std::vector<int16_t> block(2 * kRate / 20);
        // For example, maxSeconds 10 gives 200 blocks of 2205 frames, each frame two samples.
        const size_t blocks = static_cast<size_t>(maxSeconds * 20);
        // Ten blocks of 1/20 s make the half second; the count drops only on blocks pulled after
        // the sound has ended.
        size_t tail = 10;
        for (size_t i = 0; i < blocks && tail > 0; ++i) {
            platform::PullAudio(block.data(), kRate / 20);
            if (!playback.isPlaying()) --tail;
        }
    }
    playback.stop();
    platform::StopAudioCapture();
    return 0;
}

}  // namespace gk
