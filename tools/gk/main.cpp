// gk, the data tool: `gk <format> <action> ...`. Each format registers its own commands.
#include "platform/sdl/SdlBackend.h"
#include "tools/gk/Command.h"

// The real back-end: `gk ... play` sounds through the audio device.
int main(int argc, char** argv) {
    platform::UseSdlBackend();
    return gk::RunTool(std::vector<std::string>(argv + 1, argv + argc));
}
