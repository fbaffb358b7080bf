// gk, the data tool: `gk <format> <action> ...`. Each format registers its own commands.
#include "platform/headless/TestBackend.h"
#include "tools/gk/AudioDevice.h"

// The in-memory back-end, so that gk starts without the window system's and the sound servers'
// libraries; the commands that play through the audio device hand over to gk-play.
int main(int argc, char** argv) {
    platform::UseHeadlessBackend();
    return gk::RunToolWithoutAudioDevice(std::vector<std::string>(argv + 1, argv + argc));
}
