#include "platform/Backend.h"

#include <cstdio>
#include <cstdlib>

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

}  // namespace platform
