// Opens the program's window and prints the latched input of every frame in which it changed:
//   inputprobe [--seconds N] [--script FILE]
// With --seconds it quits by itself after N seconds; closing the window quits too. With
// --script it runs on the test back-end instead, feeding the scripted input on the virtual
// clock, and quits when the script is done.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"

using namespace platform;

namespace {

// 50 ms per frame, which is 20 input latches a second.
constexpr uint32_t kFrameMs = 50;

// Window destruction posts the quit that ends the main loop. Activation and size changes are
// printed, and every other message goes to the input handler. All messages except destruction then
// continue on to the default procedure.
intptr_t ProbeProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuit(0);
            return 0;
        case WM_ACTIVATEAPP:
            std::printf("window %s\n", wParam ? "active" : "inactive");
            break;
        case WM_SIZE:
            std::printf("window size %d x %d (kind %d)\n", LowWord(lParam), HighWord(lParam), int(wParam));
            break;
        default:
            GKHandleInputMessage(window, message, wParam, lParam);
            break;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

// Compares exactly the fields that Print shows, so a line appears only when one of them has
// changed.
bool SameState(const GKInputStateRecord& a, const GKInputStateRecord& b) {
    return a.mouseX == b.mouseX && a.mouseY == b.mouseY && a.left == b.left && a.right == b.right &&
           a.middle == b.middle && a.wheel == b.wheel && a.virtualKey == b.virtualKey &&
           a.character == b.character && a.modifiers == b.modifiers;
}

void Print(uint32_t frame, const GKInputStateRecord& s) {
    std::printf("frame %u: mouse %d,%d left %#x right %#x middle %#x wheel %d key %d char %d mods %#x\n",
                frame, s.mouseX, s.mouseY, s.left, s.right, s.middle, s.wheel, s.virtualKey, s.character,
                s.modifiers);
}

}  // namespace

// A missing option value or an unknown argument prints the usage and exits with 2; a --seconds
// value that is not a number reads as 0, which means no time limit.
int main(int argc, char** argv) {
    long seconds = 0;
    const char* script = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else {
            std::fprintf(stderr, "usage: inputprobe [--seconds N] [--script FILE]\n");
            return 2;
        }
    }
    // Line buffering makes each frame's line appear at once, even when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (script)
        UseHeadlessBackend();
    else
        UseSdlBackend();
    // The virtual clock and the script are set up before the window and the clock's start time are
    // taken.
    if (script) {
        UseVirtualClock(true);
        if (!test::LoadInputScriptFile(script)) {
            std::fprintf(stderr, "inputprobe: %s\n", GKLastErrorText().c_str());
            return 1;
        }
    }

    WindowDesc desc;
    desc.title = "Fanglerators input probe";
    desc.className = "InputProbe";
    desc.proc = ProbeProc;
    desc.style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    desc.rect = {100, 100, 640, 480};
    WindowId window = NewWindow(desc);
    if (!window) {
        std::fprintf(stderr, "inputprobe: cannot open the window\n");
        return 1;
    }
    std::printf("window open: move, click, scroll and type into it\n");

    uint32_t start = TimeGetTime();
    uint32_t nextFrame = start;
    uint32_t frame = 0;
    // With mouseX set to -1, the first frame prints unless the latched mouseX is also -1.
    GKInputStateRecord last;
    last.mouseX = -1;
    bool running = true;
    while (running) {
        // Deadlines advance by a fixed step from start, rather than from the moment a frame
        // finishes.
        nextFrame += kFrameMs;
        Message m;
        // Drains the queue, then waits for more until the frame deadline; the wait returning
        // false, or a quit, ends the frame.
        for (;;) {
            while (PeekWindowMessage(m, PeekMode::Remove)) {
                if (m.message == WM_QUIT)
                    running = false;
                else
                    DispatchWindowMessage(m);
            }
            if (!running || !WaitForMessage(nextFrame)) break;
        }
        // Input is latched once per frame and then compared with the previous frame's state.
        GKLatchInput();
        GKSetCursorShape(GKCursorArrow, 0);
        GKSetCursorShape(GKCursorPending, -1);
        if (!SameState(GKInputState, last)) Print(frame, GKInputState);
        last = GKInputState;
        ++frame;
        // Only a positive --seconds sets a limit.
        if (seconds > 0 && TimeSince(TimeGetTime(), start) >= uint32_t(seconds) * 1000u) break;
        // In script mode, the probe stops once the scripted input has run out.
        if (script && !test::InputPending()) break;
    }
    // The window may already be gone if it was closed, which is what produced the quit.
    if (IsWindowAlive(window)) DeleteWindow(window);
    DestroyAllCursors();
    ShutdownBackend();
    std::printf("done after %u frames\n", frame);
    return 0;
}
