#include "platform/sdl/SdlProcessGuards.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

std::atomic<bool> terminationPending{false};
std::atomic<bool> systemBoxShowing{false};
std::atomic<bool> systemBoxEnded{false};
pid_t mainProcess = 0;
// Children the process forks tell it who they are here: the system's message box is shown by one.
int childPipe[2] = {-1, -1};
static_assert(std::atomic<bool>::is_always_lock_free);

// The handler stays: every signal is a request the program answers. One that comes while the
// system's box asks ends the box (its process goes): the box is answered with its default.
extern "C" void OnTerminationSignal(int) {
    const int saved = errno;
    terminationPending.store(true);
    if (systemBoxShowing.load() && childPipe[0] >= 0) {
        pid_t child = 0, told = 0;
        while (read(childPipe[0], &told, sizeof told) == ssize_t(sizeof told)) child = told;
        if (child > 0) kill(child, SIGKILL);
        systemBoxEnded.store(true);
    }
    errno = saved;
}

void DrainChildPipe() {
    pid_t told = 0;
    while (childPipe[0] >= 0 && read(childPipe[0], &told, sizeof told) == ssize_t(sizeof told)) {
    }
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
    const pid_t me = getpid();
    if (childPipe[1] >= 0) {
        ssize_t ignored = write(childPipe[1], &me, sizeof me);
        (void)ignored;
    }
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
        if (pipe2(childPipe, O_CLOEXEC | O_NONBLOCK) != 0) childPipe[0] = childPipe[1] = -1;
        pthread_atfork(nullptr, nullptr, EndWithParent);
    }
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TakeTerminationRequest() { return terminationPending.exchange(false); }

void BeginSystemBox() {
    DrainChildPipe();  // only the box's own process is told from here on
    systemBoxEnded.store(false);
    systemBoxShowing.store(true);
}

bool EndSystemBox() {
    systemBoxShowing.store(false);
    DrainChildPipe();
    return systemBoxEnded.exchange(false);
}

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
