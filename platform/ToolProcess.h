#pragma once
#include <string>
#include <vector>

// Running a helper program to completion, for the data tools: found on the PATH, started with an
// argument list (never a shell), fed `input` on its standard input, waited for.
namespace platform {

struct ToolRun {
    int pid = 0;        // 0 when it could not be started
    std::string error;  // why it could not be started ("not found" for a program not on the PATH)
};

// Starts `program` with `args` (after its own name) and writes `input` to its standard input,
// which is then closed. The child's output goes where this process's goes.
ToolRun StartTool(const std::string& program, const std::vector<std::string>& args, const std::string& input);
// Waits for a started tool; its exit status (0 success), or -1 when it died by a signal or the
// run was not started.
int WaitTool(const ToolRun& run);

}  // namespace platform
