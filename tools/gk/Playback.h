#pragma once
#include <functional>
#include <string>

// Playing a sound for a listener: through the audio device, or, with an output file, rendered
// into that WAV file as fast as it can be mixed (for machines without an audio device).
namespace gk {

struct Playback {
    std::function<bool()> start;  // starts the sound; false when it cannot
    std::function<bool()> isPlaying;
    std::function<void()> stop;
};

// Runs the playback until it ends or `maxSeconds` passed; `outPath` empty means the audio device.
// Returns the tool's exit code; `what` names the file in messages.
int RunPlayback(const std::string& what, const Playback& playback, const std::string& outPath,
                double maxSeconds);

}  // namespace gk
