#pragma once
#include <string>
#include <vector>

// gk starts without the real back-end, whose window-system and sound-server libraries would cost
// every start; a command that plays through the audio device runs again in gk-play, beside gk:
// the same tool with the real back-end.
namespace gk {

// Runs the tool as RunTool does, in a program without the audio device.
int RunToolWithoutAudioDevice(const std::vector<std::string>& args);

// Whether the running tool can play through the audio device itself.
bool HasAudioDevice();

// Runs the current command again in gk-play; returns, with a failure's exit code after saying
// why, only when gk-play cannot be started.
int RunWithAudioDevice();

}  // namespace gk
