#pragma once
#include <string>
#include <vector>

// Starting other programs, always with an argument list and never through a shell.
namespace platform {

using ProcessId = int;  // 0 when nothing was started

// Opens a document or a URL in the user's preferred program (xdg-open). Only plain file paths
// and http, https and mailto URLs are accepted.
ProcessId OpenDocument(const std::string& pathOrUrl);
// Starts a program: `program` must be an executable regular file; `args` are the arguments
// after the program's own name; `workDir` (when not empty) becomes its current directory.
ProcessId StartProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workDir);
// Whether the path names a regular file that this user may execute.
bool IsExecutableFile(const std::string& path);
// Whether a program started above is still running.
bool IsProgramRunning(ProcessId process);

}  // namespace platform
