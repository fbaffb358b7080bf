// gk, the data tool: `gk <format> <action> ...`. Each format registers its own commands.
#include "tools/gk/Command.h"

int main(int argc, char** argv) { return gk::RunTool(std::vector<std::string>(argv + 1, argv + argc)); }
