// Starting programs and reading memory figures on a POSIX system; the real back-end uses these.
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Backend.h"

// The current environment, passed unchanged to every spawned program.
extern char** environ;

namespace platform {
namespace {

std::vector<ProcessId>& Children() {
    // The processes started by PosixSpawn that have not yet been reaped; PosixIsRunning only knows
    // these.
    static std::vector<ProcessId> children;
    return children;
}

// Collects the children that have ended, so that none lingers as a zombie.
void ReapChildren() {
    auto& children = Children();
    std::erase_if(children, [](ProcessId pid) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 for a child still running; a reaped pid and an error
        // (-1) both remove the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace

ProcessId PosixSpawn(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& workDir, bool searchPath) {
    ReapChildren();
    std::vector<char*> args;
    // The pointers borrow argv's strings, which outlive the spawn call; argv[0] is passed as
    // given, not taken from program.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A non-portable file action: the child changes to workDir before running the program.
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Failure returns 0, and the error code is discarded.
    if (rc != 0) return 0;
    Children().push_back(pid);
    return pid;
}

bool PosixIsRunning(ProcessId process) {
    auto& children = Children();
    if (std::find(children.begin(), children.end(), process) == children.end()) return false;
    // Reaping first means a child that has ended since the last check is removed and reported as
    // not running.
    ReapChildren();
    return std::find(children.begin(), children.end(), process) != children.end();
}

MemoryStatus SystemMemoryStatus() {
    MemoryStatus m;
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return m;
    // sysinfo gives sizes in units of mem_unit; 0 is taken as 1.
    uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    m.totalPhysical = uint64_t(info.totalram) * unit;
    m.availablePhysical = (uint64_t(info.freeram) + uint64_t(info.bufferram)) * unit;
    // The kernel's own estimate of what can be had without swapping, when it gives one.
    std::ifstream meminfo("/proc/meminfo");
    for (std::string line; std::getline(meminfo, line);) {
        std::istringstream words(line);
        std::string key;
        uint64_t kb = 0;
        if (words >> key >> kb && key == "MemAvailable:") {
            // MemAvailable is in kB, so "MemAvailable: 812340 kB" gives 812340 * 1024 bytes,
            // replacing the free-plus-buffers estimate.
            m.availablePhysical = kb * 1024;
            break;
        }
    }
    uint64_t freeSwap = uint64_t(info.freeswap) * unit;
    // The page-file figures are physical memory plus swap.
    m.totalPageFile = m.totalPhysical + uint64_t(info.totalswap) * unit;
    m.availablePageFile = m.availablePhysical + freeSwap;
    return m;
}

}  // namespace platform
