#include "tools/gk/AudioDevice.h"

#include "platform/Files.h"
#include "platform/Relaunch.h"
#include "tools/gk/Command.h"

namespace gk {
namespace {

// The command line of a run in a program without the audio device.
struct RunWithoutDevice {
    bool active = false;
    std::vector<std::string> args;
};

RunWithoutDevice& CurrentRun() {
    static RunWithoutDevice run;
    return run;
}

}  // namespace

int RunToolWithoutAudioDevice(const std::vector<std::string>& args) {
    CurrentRun() = {true, args};
    return RunTool(args);
}

bool HasAudioDevice() { return !CurrentRun().active; }

int RunWithAudioDevice() {
    const std::string program = platform::ExecutableDirectory() + "/gk-play";
    platform::ReplaceProcess(program, CurrentRun().args);
    return ToolError(program, "cannot be started to play through the audio device");
}

}  // namespace gk
