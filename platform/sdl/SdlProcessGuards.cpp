#include "platform/sdl/SdlProcessGuards.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

std::atomic<bool> terminationPending{false};
pid_t mainProcess = 0;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnTerminationSignal(int signalNumber) {
    // The next one of these signals takes the default action: the process ends.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGTERM, &plain, nullptr);
    sigaction(SIGINT, &plain, nullptr);
    (void)signalNumber;
    terminationPending.store(true);
}

// The display library's handler for a broken connection: it gets the connection and must not
// return (the library would end the process through exit()).
using DisplayLostHandler = int (*)(void* display);
using SetDisplayLostHandler = DisplayLostHandler (*)(DisplayLostHandler);

extern "C" int OnDisplayLost(void*) {
    static const char kText[] = "fanglerators: the connection to the display was lost\n";
    ssize_t ignored = write(STDERR_FILENO, kText, sizeof kText - 1);
    (void)ignored;
    _exit(kDisplayLostExit);
}

// In a child made by fork (the video system shows its message boxes from one): the child ends
// with this process, so that a box is never left on the screen of a program that is gone.
extern "C" void EndWithParent() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != mainProcess) _exit(kDisplayLostExit);
}

// The display library's handler for a refused request; the library ends the process when none is
// set. A refusal is reported long after the request, often about a window the window manager
// has just replaced (the decoration of a window hidden for a display switch): it ends nothing.
using RequestRefusedHandler = int (*)(void* display, void* event);
using SetRequestRefusedHandler = RequestRefusedHandler (*)(RequestRefusedHandler);

extern "C" int OnRequestRefused(void*, void*) { return 0; }

}  // namespace

void InstallTerminationHandlers() {
    if (!mainProcess) {
        mainProcess = getpid();
        pthread_atfork(nullptr, nullptr, EndWithParent);
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TakeTerminationRequest() { return terminationPending.exchange(false); }

void InstallDisplayLossHandler() {
    // The X library is already loaded by the video system; without it there is nothing to do.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return;
    if (auto set = reinterpret_cast<SetDisplayLostHandler>(dlsym(library, "XSetIOErrorHandler")))
        set(OnDisplayLost);
    if (auto set = reinterpret_cast<SetRequestRefusedHandler>(dlsym(library, "XSetErrorHandler")))
        set(OnRequestRefused);
    dlclose(library);
}

}  // namespace platform
