#include "core/GKError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Read at each report, so a test (or a debugger session) can switch diagnostics on at any time.
bool DiagnosticsOn() { return std::getenv("FANGLERATORS_DEBUG") != nullptr; }

}  // namespace

bool GKCheck(bool failed, const char* message) {
    if (failed && message && DiagnosticsOn()) std::fprintf(stderr, "%s\n", message);
    return failed;
}

void GKReportError(const char* format, ...) {
    if (!format || !DiagnosticsOn()) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}
