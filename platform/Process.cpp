#include "platform/Process.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/Backend.h"

namespace platform {
namespace {
std::atomic<ExitHook> hook{nullptr};
}

void ExitProcess(int code) {
    std::fflush(nullptr);
    if (ExitHook h = hook.load()) h(code);
    // The window system goes before the exit-time destructors, in this order and not theirs.
    ShutdownBackend();
    std::exit(code);
}

ExitHook SetExitHook(ExitHook newHook) { return hook.exchange(newHook); }

}  // namespace platform
