/*
 * Reads process facts from Linux's /proc files and the kernel's boot clock, while memory status
 * comes from the current backend.
 */
#include "platform/SystemInfo.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Backend.h"

namespace platform {

MemoryStatus QueryMemoryStatus() { return CurrentBackend().Memory(); }

double MsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name field in parentheses may hold spaces, so fields are counted from the last closing
    // parenthesis; the loop skips runs of spaces and keeps the 22nd field, the start time in clock
    // ticks since boot.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the name: state is field 3, the start time field 22.
    const char* p = stat.c_str() + close + 1;
    unsigned long long start = 0;
    for (int field = 3; field <= 22 && *p; ++field) {
        while (*p == ' ') ++p;
        if (field == 22) start = std::strtoull(p, nullptr, 10);
        while (*p && *p != ' ') ++p;
    }
    timespec now;
    if (start == 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    // Example: at 100 ticks a second, a start of 500 ticks (5 s after boot) read at 12.5 s since
    // boot gives 7500 ms.
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(start) / ticks) * 1000.0;
}

uint64_t PeakResidentBytes() {
    // strtoull skips the spaces after the colon; a file without the line gives 0.
    std::ifstream in("/proc/self/status");
    // "VmHWM:" then the figure in kB.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}

}  // namespace platform
