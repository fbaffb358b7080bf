// gk-play: the data tool with the real back-end, which gk runs for the commands that play
// through the audio device (`gk wave play`, `gk midi play`).
#include "platform/sdl/SdlBackend.h"
#include "tools/gk/Command.h"

int main(int argc, char** argv) {
    platform::UseSdlBackend();
    return gk::RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
