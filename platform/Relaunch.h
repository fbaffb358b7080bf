#pragma once
#include <string>
#include <vector>

// Handing the rest of a run to another program.
namespace platform {

// Runs the executable `program` in place of this process, with `args` after its own name, so that
// its exit code is this run's; returns (false) only when it cannot be started.
bool ReplaceProcess(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
