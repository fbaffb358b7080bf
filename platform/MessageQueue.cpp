#include "platform/MessageQueue.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/DeviceNotice.h"
#include "platform/InputTranslator.h"
#include "platform/ScriptedInput.h"
#include "platform/SingleInstance.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

struct Queue {
    std::deque<Message> messages;
    bool quitPending = false;
    int quitCode = 0;
    uint32_t lastTime = 0;
    uint8_t lastModifierKeys = 0;  // of the last message taken out
    InputTranslator translator;
    std::vector<InputEvent> events;
    std::vector<InputMessage> translated;
    bool systemEnd = false;  // a close request of the system not yet taken
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

Point PointerOnScreen() {
    Point p = TheQueue().translator.Pointer();
    return ClientToScreen(TopLevelWindow(), p);
}

constexpr int kModifierKeys[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_RMENU};

uint8_t ModifierKeysDown() {
    uint8_t bits = 0;
    for (size_t i = 0; i < std::size(kModifierKeys); ++i)
        if (TheQueue().translator.KeyDown(kModifierKeys[i])) bits |= uint8_t(1u << i);
    return bits;
}

void Enqueue(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    TheQueue().messages.push_back(
        {window, message, wParam, lParam, TimeGetTime(), PointerOnScreen(), ModifierKeysDown()});
}

bool IsMouseMessage(uint32_t message) { return message >= WM_MOUSEFIRST && message < WM_MOUSEWHEEL; }

// A window chooses the cursor shown over its client area.
void EnqueueCursorRequest(WindowId window) {
    Enqueue(window, WM_SETCURSOR, window, PackPoint(int32_t(HTCLIENT), int32_t(WM_MOUSEMOVE)));
}

bool IsButtonPress(uint32_t message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// The window a mouse message at a screen point goes to, and what it says lies there: each window
// from the deepest under the point is asked (WM_NCHITTEST); one that answers HTTRANSPARENT passes
// the message to the window beneath it.
WindowId WindowUnderPointer(Point screen, intptr_t& hit) {
    const intptr_t at = PackPoint(screen.x, screen.y);
    std::vector<WindowId> passed;
    for (WindowId w = WindowAtScreenPoint(screen); w; w = WindowBeneathAtScreenPoint(screen, passed)) {
        hit = SendWindowMessage(w, WM_NCHITTEST, 0, at);
        if (hit != HTTRANSPARENT) return w;
        passed.push_back(w);
    }
    hit = HTNOWHERE;
    return 0;
}

// Addresses a translated input message: mouse messages to the capture window or the window
// under the pointer, in its client coordinates; the wheel, keys and characters to the focus
// window (the wheel with the pointer in screen coordinates).
void RouteInput(const InputMessage& m) {
    WindowId top = TopLevelWindow();
    if (!top) return;
    if (IsMouseMessage(m.message)) {
        Point screen = ClientToScreen(top, {SignedLowWord(m.lParam), SignedHighWord(m.lParam)});
        WindowId target = CaptureWindow();
        const bool captured = target != 0;
        intptr_t hit = HTCLIENT;
        if (!target) target = WindowUnderPointer(screen, hit);
        if (!target) return;
        if (!captured && m.message == WM_MOUSEMOVE) EnqueueCursorRequest(target);
        Point client = ScreenToClient(target, screen);
        Enqueue(target, m.message, m.wParam, PackPoint(client.x, client.y));
        if (captured || !IsButtonPress(m.message)) return;
        // A child raised by a click is told so; a press on what a window calls its caption (a
        // child has no frame of its own: it answers for its caption itself) starts its move.
        if (ParentOf(target)) Enqueue(target, WM_CHILDACTIVATE, 0, 0);
        if (hit == HTCAPTION && m.message == WM_LBUTTONDOWN)
            Enqueue(target, WM_SYSCOMMAND, SC_MOVE | uintptr_t(HTCAPTION), PackPoint(screen.x, screen.y));
        return;
    }
    WindowId target = FocusWindow();
    if (!target) target = top;
    if (m.message == WM_MOUSEWHEEL) {
        Point screen = ClientToScreen(top, {SignedLowWord(m.lParam), SignedHighWord(m.lParam)});
        Enqueue(target, m.message, m.wParam, PackPoint(screen.x, screen.y));
        return;
    }
    Enqueue(target, m.message, m.wParam, m.lParam);
}

// Takes back the activation change to `active` still waiting in the queue for `top`; true when
// there was one. A focus change undone before the program heard of it is never told: its stale
// messages would make the program act on a state long gone (minimise a game that has the focus
// again, whose restore then takes the focus from it, and so on without end).
bool WithdrawActivation(WindowId top, bool active) {
    std::deque<Message>& queue = TheQueue().messages;
    const uintptr_t state = active ? WA_ACTIVE : WA_INACTIVE;
    const auto before = queue.size();
    std::erase_if(queue, [&](const Message& m) {
        return m.window == top && ((m.message == WM_ACTIVATEAPP && m.wParam == uintptr_t(active ? 1 : 0)) ||
                                   (m.message == WM_ACTIVATE && m.wParam == state));
    });
    return queue.size() != before;
}

// Window events change the top-level window's state and tell its procedure.
void ApplyWindowEvent(const InputEvent& e) {
    WindowId top = TopLevelWindow();
    if (!top) return;
    switch (e.kind) {
        case InputEventKind::FocusGained:
            if (AppActive()) break;
            SetAppActive(true);
            if (WithdrawActivation(top, false)) break;
            Enqueue(top, WM_ACTIVATEAPP, 1, 0);
            Enqueue(top, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case InputEventKind::FocusLost:
            if (!AppActive()) break;
            SetAppActive(false);
            if (WithdrawActivation(top, true)) break;
            Enqueue(top, WM_ACTIVATE, WA_INACTIVE, 0);
            Enqueue(top, WM_ACTIVATEAPP, 0, 0);
            break;
        case InputEventKind::Minimised:
            SetTopLevelMinimised(true);
            Enqueue(top, WM_SIZE, SIZE_MINIMIZED, 0);
            break;
        case InputEventKind::Maximised:
        case InputEventKind::Restored:
        case InputEventKind::Resized: {
            bool maximised = e.kind == InputEventKind::Maximised ||
                             (e.kind == InputEventKind::Resized && IsWindowMaximised(top));
            SetTopLevelMinimised(false);
            SetTopLevelMaximised(maximised);
            if (e.width > 0 && e.height > 0) SetTopLevelSize({e.width, e.height});
            Rect r = WindowRect(top);
            Enqueue(top, WM_SIZE, maximised ? SIZE_MAXIMIZED : SIZE_RESTORED, PackPoint(r.w, r.h));
            // What the system showed meanwhile is gone: every window paints its picture again.
            if (e.kind != InputEventKind::Resized) InvalidateWindowTree(top);
            break;
        }
        case InputEventKind::Moved:
            SetTopLevelOrigin({e.x, e.y});
            Enqueue(top, WM_MOVE, 0, PackPoint(e.x, e.y));
            break;
        case InputEventKind::Exposed:
            InvalidateWindowTree(top);
            break;
        case InputEventKind::CloseRequested:
            if (e.bySystem) TheQueue().systemEnd = true;
            Enqueue(top, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

bool IsFocusChange(const InputEvent& e) {
    return e.kind == InputEventKind::FocusLost || e.kind == InputEventKind::FocusGained;
}

void TakeInput(bool ignoreFocusChanges = false) {
    Queue& q = TheQueue();
    ServeInstanceRequests();
    q.events.clear();
    Backend& backend = CurrentBackend();
    backend.PollEvents(q.events);
    const size_t scripted = q.events.size();
    ProcessScriptedInput().TakeDue(NowMs64(), q.events);
    for (size_t i = scripted; i < q.events.size(); ++i) backend.NoteScriptedEvent(q.events[i]);
    for (const InputEvent& e : q.events) {
        if (ignoreFocusChanges && IsFocusChange(e)) continue;
        q.translated.clear();
        q.translator.Translate(e, q.translated);
        if (q.translated.empty()) ApplyWindowEvent(e);
        for (const InputMessage& m : q.translated) RouteInput(m);
    }
    // A mount that came or went is told to the top-level window as a volume's arrival.
    static const DeviceNotice kVolumeNotice{sizeof(DeviceNotice), DBT_DEVTYP_VOLUME, 0};
    if (backend.MountTableChanged())
        if (WindowId top = TopLevelWindow())
            Enqueue(top, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<intptr_t>(&kVolumeNotice));
}

bool NextMessage(Message& out, bool remove) {
    Queue& q = TheQueue();
    if (!q.messages.empty()) {
        out = q.messages.front();
        if (remove) q.messages.pop_front();
        return true;
    }
    if (q.quitPending) {
        out = {0, WM_QUIT, static_cast<uintptr_t>(q.quitCode), 0, TimeGetTime(), PointerOnScreen()};
        if (remove) q.quitPending = false;
        return true;
    }
    if (WindowId w = InvalidWindow(remove)) {
        out = {w, WM_PAINT, 0, 0, TimeGetTime(), PointerOnScreen()};
        return true;
    }
    return false;
}

bool AnythingQueued() {
    Queue& q = TheQueue();
    return !q.messages.empty() || q.quitPending || InvalidWindow(false) != 0;
}

}  // namespace

void TakeInputAfterModalBox() { TakeInput(true); }

bool PostWindowMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (window != 0 && !IsWindowAlive(window)) return false;
    Enqueue(window, message, wParam, lParam);
    return true;
}

intptr_t SendWindowMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowProc proc = WindowProcedure(window);
    return proc ? proc(window, message, wParam, lParam) : 0;
}

void PostQuit(int exitCode) {
    Queue& q = TheQueue();
    q.quitPending = true;
    q.quitCode = exitCode;
}

bool PeekWindowMessage(Message& out, PeekMode mode) {
    TakeInput();
    if (!NextMessage(out, mode == PeekMode::Remove)) return false;
    if (mode == PeekMode::Remove) {
        TheQueue().lastTime = out.time;
        TheQueue().lastModifierKeys = out.modifierKeys;
    }
    return true;
}

bool GetWindowMessage(Message& out) {
    while (!PeekWindowMessage(out, PeekMode::Remove)) {
        const uint64_t due = ProcessScriptedInput().NextDue();
        if (due != std::numeric_limits<uint64_t>::max())
            CurrentBackend().WaitEvents(due);
        else
            CurrentBackend().WaitAnyEvent();
    }
    return out.message != WM_QUIT;
}

bool WaitForMessage(uint32_t deadline) {
    for (;;) {
        TakeInput();
        if (AnythingQueued()) return true;
        uint32_t now = TimeGetTime();
        if (TimeReached(now, deadline)) return false;
        CurrentBackend().WaitEvents(std::min(NowMs64() + (deadline - now), ProcessScriptedInput().NextDue()));
    }
}

intptr_t DispatchWindowMessage(const Message& message) {
    if (message.window == 0) return 0;
    return SendWindowMessage(message.window, message.message, message.wParam, message.lParam);
}

uint32_t LastMessageTime() { return TheQueue().lastTime; }

bool TakeSystemEndRequest() { return std::exchange(TheQueue().systemEnd, false); }

Point PointerPosition() { return PointerOnScreen(); }

Point PointerOnDesktopNow() {
    Point p;
    return CurrentBackend().PointerOnDesktop(p) ? p : PointerOnScreen();
}

bool IsKeyDown(int virtualKey) { return TheQueue().translator.KeyDown(virtualKey); }

bool KeyDownAtMessage(int virtualKey) {
    for (size_t i = 0; i < std::size(kModifierKeys); ++i)
        if (kModifierKeys[i] == virtualKey) return (TheQueue().lastModifierKeys >> i) & 1u;
    return false;
}

void ClipPointer(const Rect* screen) {
    std::optional<Rect> client;
    if (screen) {
        Point at = ScreenToClient(TopLevelWindow(), {screen->x, screen->y});
        client = Rect{at.x, at.y, screen->w, screen->h};
    }
    TheQueue().translator.SetPointerClip(client ? &*client : nullptr);
    CurrentBackend().ConfinePointer(client ? &*client : nullptr);
}

void PostCursorRequest() {
    if (WindowId under = WindowAtScreenPoint(PointerOnScreen())) EnqueueCursorRequest(under);
}

void ResetMessageQueueForTest() {
    Queue& q = TheQueue();
    q.messages.clear();
    q.systemEnd = false;
    q.quitPending = false;
    q.quitCode = 0;
    q.lastTime = 0;
    q.lastModifierKeys = 0;
    q.translator.Reset();
}

}  // namespace platform
