#pragma once

// Ending the process. Every exit of the program goes through ExitProcess so that tests can
// intercept it.
namespace platform {

// The hook receives the exit code. When it returns, the process ends as usual; a test hook
// may throw to unwind back into the test instead.
using ExitHook = void (*)(int code);

[[noreturn]] void ExitProcess(int code);
// Installs a hook (null removes it) and returns the previous one.
ExitHook SetExitHook(ExitHook hook);

}  // namespace platform
