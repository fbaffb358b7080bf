/*
 * Starts other programs only through the backend's Spawn with an argument vector, and returns 0
 * when nothing started: OpenDocument screens a path or URL before passing it to xdg-open, and
 * StartProgram requires an executable regular file and puts it before its arguments.
 */
#include "platform/Launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Backend.h"

namespace platform {
namespace {

bool HasScheme(const std::string& s, const char* scheme) { return s.rfind(scheme, 0) == 0; }

}  // namespace

ProcessId OpenDocument(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) return 0;
    std::string target = pathOrUrl;
    bool url = HasScheme(target, "http://") || HasScheme(target, "https://") || HasScheme(target, "mailto:");
    if (!url) {
        // Anything else with a scheme (file:, javascript:, ...) is refused; a path that starts
        // with '-' must not read as an option of the opener.
        size_t colon = target.find(':');
        size_t slash = target.find('/');
        // A colon before the first slash, or with no slash at all, marks a scheme: "a:b" is
        // refused, while "dir/a:b" passes.
        if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return 0;
        // "-x" becomes "./-x", which names the same file.
        if (target[0] == '-') target = "./" + target;
    }
    return CurrentBackend().Spawn("xdg-open", {"xdg-open", target}, "", true);
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

ProcessId StartProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workDir) {
    if (!IsExecutableFile(program)) return 0;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return CurrentBackend().Spawn(program, argv, workDir, false);
}

// Non-positive ids, such as the 0 of a failed start, read as not running without asking the
// backend.
bool IsProgramRunning(ProcessId process) { return process > 0 && CurrentBackend().IsRunning(process); }

}  // namespace platform
