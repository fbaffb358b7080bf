#include "platform/Backend.h"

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
    if (installed) installed->Shutdown();
}

std::string Backend::MountTable() {
    std::ifstream in("/proc/self/mounts");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace platform
