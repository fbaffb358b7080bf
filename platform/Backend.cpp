/*
 * Keeps the installed back-end behind one pointer, and reads the default mount table from the
 * process's /proc/self/mounts.
 */
#include "platform/Backend.h"

#include <fcntl.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {
namespace {
Backend* installed = nullptr;
}

void UseBackend(Backend& backend) { installed = &backend; }

Backend& CurrentBackend() {
    if (!installed) {
        std::fprintf(stderr, "no platform back-end installed: the program must call UseBackend first\n");
        std::abort();
    }
    return *installed;
}

void ShutdownBackend() {
    // Unlike CurrentBackend, this does nothing when no back-end was installed.
    if (installed) installed->Shutdown();
}

bool Backend::MountTableChanged() {
    // The kernel marks the table's file with an exceptional condition when a mount comes or goes.
    static int watch = open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    if (watch < 0) return false;
    // The descriptor opened once above stays open. A zero timeout makes the poll check without
    // waiting.
    pollfd p{watch, POLLPRI, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR));
}

std::string Backend::MountTable() {
    std::ifstream in("/proc/self/mounts");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace platform
