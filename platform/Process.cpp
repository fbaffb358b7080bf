#include "platform/Process.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::atomic<ExitHook> hook{nullptr};
}

void ExitProcess(int code) {
    std::fflush(nullptr);
    if (ExitHook h = hook.load()) h(code);
    std::exit(code);
}

ExitHook SetExitHook(ExitHook newHook) { return hook.exchange(newHook); }

}  // namespace platform
