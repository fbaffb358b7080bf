/*
 * Turns window messages into input state. GKHandleInputMessage sends captured or synthetic moves
 * on to a child window. It maps mouse points into the buffer under them, found through the
 * installed hooks, or else into the main window's client area. It folds button, wheel and key
 * messages into GKPendingInput. Once a frame, GKLatchInput copies that record into GKInputState
 * and turns buttons still down into held ones, and the position readers convert between buffers,
 * windows and the screen. A buffer that goes away must be passed to GKInputForgetBuffer so that no
 * record keeps a pointer to it.
 */
#include "core/GKInputState.h"

#include "core/GKCursor.h"
#include "core/GKError.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"

using namespace platform;

GKInputStateRecord GKInputState;
GKPendingInputRecord GKPendingInput;
GKClickRecord GKLastClick;

namespace {

// Installed by GKSetInputBufferHooks; BufferUnder finds nothing unless all six are set, and Origin
// and WindowOf skip the buffer when their own hook is missing.
GKInputBufferHooks hooks;

bool InRange(uint32_t message, uint32_t first, uint32_t last) { return message >= first && message <= last; }

// The offset a buffer's coordinates carry; the origin hook is called only for a non-null buffer
// when it is installed.
Point Origin(GKBuffer* buffer) {
    Point p;
    if (buffer && hooks.origin) hooks.origin(buffer, p.x, p.y);
    return p;
}

WindowId WindowOf(GKBuffer* buffer) { return buffer && hooks.window ? hooks.window(buffer) : 0; }

// The first buffer of the ring, from the current one, that shows in this window and holds the
// point once the buffer's origin is added.
GKBuffer* BufferUnder(WindowId window, int32_t x, int32_t y, int32_t& bx, int32_t& by) {
    // A partly installed set of hooks finds no buffer, since the walk needs every one of them.
    if (!hooks.current || !hooks.next || !hooks.window || !hooks.visible || !hooks.origin || !hooks.size)
        return nullptr;
    GKBuffer* first = hooks.current();
    GKBuffer* b = first;
    while (b) {
        if (hooks.window(b) == window && hooks.visible(b)) {
            Point o = Origin(b);
            int32_t w = 0;
            int32_t h = 0;
            hooks.size(b, w, h);
            // The origin is added: a client point (10, 5) in a buffer with origin (100, 0) and
            // size 640x480 becomes (110, 5), which lies inside because 0 <= 110 < 640 and 0 <= 5 <
            // 480.
            int32_t sx = x + o.x;
            int32_t sy = y + o.y;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                bx = sx;
                by = sy;
                return b;
            }
        }
        b = hooks.next(b);
        // Stopping when the walk comes back to its first buffer keeps a ring from looping forever;
        // a null next ends a list that is not a ring.
        if (b == first) break;
    }
    return nullptr;
}

// A modifier counts as down when it is down now or was when the message was queued.
bool ModifierDown(int virtualKey) { return IsKeyDown(virtualKey) || KeyDownAtMessage(virtualKey); }

// Rebuilds the word from the four watched keys and keeps only the repeat bit of the old word, so a
// modifier let go since the last key message is dropped.
uint32_t ReadModifiers(uint32_t keep) {
    uint32_t m = keep & GKModRepeat;
    if (ModifierDown(VK_CONTROL)) m |= GKModCtrl;
    if (ModifierDown(VK_MENU)) m |= GKModAlt;
    if (ModifierDown(VK_SHIFT)) m |= GKModShift;
    if (ModifierDown(VK_RMENU)) m |= GKModRightAlt;
    return m;
}

// Mirrors the kKeyWasDown bit of the message's lParam into GKModRepeat, setting it for a repeated
// key and clearing it otherwise.
void SetRepeatBit(intptr_t lParam) {
    if (lParam & kKeyWasDown)
        GKPendingInput.modifiers |= GKModRepeat;
    else
        GKPendingInput.modifiers &= ~uint32_t(GKModRepeat);
}

// A point of a buffer (or of a window without one) back in screen coordinates.
Point ToScreen(GKBuffer* buffer, Point p) {
    Point o = Origin(buffer);
    // Removes the origin that buffer points carry before mapping client to screen; a null buffer
    // maps through the main window, and with no window at all the point comes back as a client
    // point.
    p = {p.x - o.x, p.y - o.y};
    WindowId w = buffer ? WindowOf(buffer) : TopLevelWindow();
    return w ? ClientToScreen(w, p) : p;
}

// Only a record that points at the gone buffer changes: its point goes back to a client point,
// then to the screen when the buffer had a window, and the pointer is cleared.
void Forget(GKBuffer* gone, int32_t& x, int32_t& y, GKBuffer*& ref) {
    if (ref != gone) return;
    Point o = Origin(gone);
    Point p{x - o.x, y - o.y};
    if (WindowId w = WindowOf(gone)) p = ClientToScreen(w, p);
    x = p.x;
    y = p.y;
    ref = nullptr;
}

// Pressed and DoubleClicked survive one latch only, while a button still down becomes Down|Held. A
// press and release inside one frame leaves pending 0x2, which latches as 0x2 and leaves pending
// 0; a press still held leaves 0x3, which latches as 0x3 and stays pending as 0x9.
void LatchButton(uint32_t& latched, uint32_t& pending) {
    latched = pending;
    pending &= GKButtonDown | GKButtonHeld;
    if (pending) pending |= GKButtonHeld;
}

}  // namespace

void GKSetInputBufferHooks(const GKInputBufferHooks& newHooks) { hooks = newHooks; }

void GKHandleInputMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowId main = TopLevelWindow();
    // With the standard message values this range stops before WM_MOUSEWHEEL, so the wheel neither
    // moves the point nor records a click.
    bool clientMouse = InRange(message, WM_MOUSEMOVE, WM_MBUTTONDBLCLK);
    bool nonClientMouse = InRange(message, WM_NCMOUSEFIRST, WM_NCMOUSELAST);

    // A captured (or synthetic) move over a child window belongs to that child.
    if (clientMouse && main && window == main && (CaptureWindow() == main || wParam == kSyntheticMouseMove)) {
        Point p{SignedLowWord(lParam), SignedHighWord(lParam)};
        // A negative point lies outside the main client area, so such a move stays with the main
        // window.
        if (p.x >= 0 && p.y >= 0) {
            WindowId target;
            if (wParam == kSyntheticMouseMove && ActiveWindow() != main)
                target = ActiveWindow();
            else
                target = ChildAt(main, p, true);
            if (target && target != main) {
                // The point is rebased from the main window's client area to the target's through
                // the screen; returning keeps the main window from recording the move as well.
                Point c = ScreenToClient(target, ClientToScreen(main, p));
                SendWindowMessage(target, message, wParam, PackPoint(c.x, c.y));
                return;
            }
        }
    }

    if (message == WM_SETCURSOR) {
        // Every set-cursor message stops here, whether or not a library cursor exists to apply.
        if (GKCursorHandle) ApplyCursor(GKCursorHandle);
        return;
    }

    if (nonClientMouse || clientMouse) {
        int32_t x = 0;
        int32_t y = 0;
        GKBuffer* buffer = nullptr;
        if (nonClientMouse) {
            // Non-client messages carry screen points; one that arrives at the main window itself
            // keeps (0, 0) and no buffer.
            if (window != main) {
                Point c = ScreenToClient(main, {SignedLowWord(lParam), SignedHighWord(lParam)});
                x = c.x;
                y = c.y;
            }
        } else {
            x = SignedLowWord(lParam);
            y = SignedHighWord(lParam);
            int32_t bx = 0;
            int32_t by = 0;
            // A point over a buffer stays in that buffer's coordinates; otherwise it is rebased
            // onto the main window's client area, so a null buffer means main-window coordinates.
            buffer = BufferUnder(window, x, y, bx, by);
            if (buffer) {
                x = bx;
                y = by;
            } else if (window != main && main) {
                Point c = ScreenToClient(main, ClientToScreen(window, {x, y}));
                x = c.x;
                y = c.y;
            }
        }
        uint32_t time = LastMessageTime();
        // Every client button message, whether down, up or double-click, records the click place
        // and flags an event; moves only update the position.
        if (clientMouse && message != WM_MOUSEMOVE) {
            GKLastClick = {x, y, buffer, time};
            GKPendingInput.buttonEvent = true;
        }
        GKPendingInput.mouseX = x;
        GKPendingInput.mouseY = y;
        GKPendingInput.buffer = buffer;
        GKPendingInput.time = time;
    }

    // An up message keeps Pressed and DoubleClicked, so a click shorter than a frame still shows
    // at the next latch.
    constexpr uint32_t kClearOnUp = ~uint32_t(GKButtonDown | GKButtonHeld);
    switch (message) {
        case WM_LBUTTONDOWN:
            // A down message replaces the whole word, which drops Held and any earlier
            // DoubleClicked of the frame.
            GKPendingInput.left = GKButtonDown | GKButtonPressed;
            break;
        case WM_LBUTTONDBLCLK:
            GKPendingInput.left = GKButtonDown | GKButtonDoubleClicked;
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            GKPendingInput.left &= kClearOnUp;
            break;
        case WM_RBUTTONDOWN:
            GKPendingInput.right = GKButtonDown | GKButtonPressed;
            break;
        case WM_RBUTTONDBLCLK:
            GKPendingInput.right = GKButtonDown | GKButtonDoubleClicked;
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            GKPendingInput.right &= kClearOnUp;
            break;
        case WM_MBUTTONDOWN:
            GKPendingInput.middle = GKButtonDown | GKButtonPressed;
            break;
        case WM_MBUTTONDBLCLK:
            GKPendingInput.middle = GKButtonDown | GKButtonDoubleClicked;
            break;
        case WM_MBUTTONUP:
        case WM_NCMBUTTONUP:
            GKPendingInput.middle &= kClearOnUp;
            break;
        case WM_MOUSEWHEEL:
            // Integer division drops partial notches: with WHEEL_DELTA 120, a delta of 60 adds 0
            // and a delta of -240 adds -2.
            GKPendingInput.wheel += SignedHighWord(wParam) / WHEEL_DELTA;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // VK_CANCEL reports an error and is still stored as the key.
            if (wParam == VK_CANCEL) GKReportError("User break key has been pressed.");
            SetRepeatBit(lParam);
            // The virtual key fills bits 8 and up and the character byte is cleared, so key 0x41
            // makes keyWord 0x4100.
            GKPendingInput.keyWord = static_cast<int32_t>(static_cast<uint32_t>(wParam) << 8);
            GKPendingInput.modifiers = ReadModifiers(GKPendingInput.modifiers);
            GKPendingInput.keyModifiers = GKPendingInput.modifiers & ~uint32_t(GKModRepeat);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            GKPendingInput.modifiers = ReadModifiers(GKPendingInput.modifiers);
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            SetRepeatBit(lParam);
            // The character replaces bits 0-7 and keeps the key above them: after 0x4100, a
            // character 0x61 gives 0x4161.
            GKPendingInput.keyWord = (GKPendingInput.keyWord & ~0xFF) | static_cast<int32_t>(wParam & 0xFF);
            break;
        default:
            break;
    }
}

// The time, button event and wheel are reset so that they cover one frame only, while the point
// and buffer stay pending until the next mouse message changes them.
void GKLatchInput() {
    GKPendingInputRecord& p = GKPendingInput;
    GKInputStateRecord& s = GKInputState;
    s.mouseX = p.mouseX;
    s.mouseY = p.mouseY;
    s.buffer = p.buffer;
    s.time = p.time;
    s.buttonEvent = p.buttonEvent;
    s.wheel = p.wheel;
    p.time = 0;
    p.buttonEvent = false;
    p.wheel = 0;
    LatchButton(s.left, p.left);
    LatchButton(s.right, p.right);
    LatchButton(s.middle, p.middle);
    // A key latched this frame keeps the modifiers it was pressed with, even when they were let
    // go before the frame ended.
    s.modifiers = p.modifiers | (p.keyWord ? p.keyModifiers : 0);
    // The repeat bit lasts one latch; the watched keys stay set until a key message reads them
    // again.
    p.modifiers &= ~uint32_t(GKModRepeat);
    s.character = static_cast<uint8_t>(p.keyWord & 0xFF);
    // A keyWord of 0x4161 latches character 0x61 and virtualKey 0x41; clearing it means the next
    // frame reports no key unless a new message arrives.
    s.virtualKey = p.keyWord >> 8;
    p.keyWord = 0;
}

// The position, buffer, time, wheel and keyModifiers are left as they are.
void GKClearInput() {
    GKPendingInput.keyWord = 0;
    GKPendingInput.modifiers = 0;
    GKPendingInput.left = 0;
    GKPendingInput.right = 0;
    GKPendingInput.middle = 0;
}

void GKGetMousePos(GKBuffer* buffer, int32_t* x, int32_t* y) {
    Point p{GKInputState.mouseX, GKInputState.mouseY};
    // The point is unchanged for the latched buffer itself. A null buffer asks for screen
    // coordinates. When either side has no window, only the origins differ. Otherwise the point
    // goes through the screen into the target window's client area, and the target's origin is
    // added.
    if (!buffer || buffer != GKInputState.buffer) {
        GKBuffer* from = GKInputState.buffer;
        WindowId fromWindow = from ? WindowOf(from) : TopLevelWindow();
        WindowId toWindow = WindowOf(buffer);
        if (!buffer) {
            p = ToScreen(from, p);
        } else if (!fromWindow || !toWindow) {
            Point a = Origin(from);
            Point b = Origin(buffer);
            // Moving from origin (100, 0) to origin (0, 50), the point (110, 5) becomes (10, 55).
            p = {p.x - a.x + b.x, p.y - a.y + b.y};
        } else {
            Point screen = ToScreen(from, p);
            Point c = ScreenToClient(toWindow, screen);
            Point b = Origin(buffer);
            p = {c.x + b.x, c.y + b.y};
        }
    }
    if (x) *x = p.x;
    if (y) *y = p.y;
}

GKBuffer* GKGetPendingMousePos(int32_t* x, int32_t* y) {
    if (x) *x = GKPendingInput.mouseX;
    if (y) *y = GKPendingInput.mouseY;
    return GKPendingInput.buffer;
}

// Each of the three records is checked on its own, so only the ones that point at this buffer
// change.
void GKInputForgetBuffer(GKBuffer* buffer) {
    if (!buffer) return;
    Forget(buffer, GKInputState.mouseX, GKInputState.mouseY, GKInputState.buffer);
    Forget(buffer, GKPendingInput.mouseX, GKPendingInput.mouseY, GKPendingInput.buffer);
    Forget(buffer, GKLastClick.x, GKLastClick.y, GKLastClick.buffer);
}

bool GKSetMousePos(int32_t x, int32_t y) {
    // The latch is fed only once the pointer has moved; the synthetic wParam lets
    // GKHandleInputMessage pass the move on to an active child window.
    if (!MovePointer({x, y})) return false;
    WindowId main = TopLevelWindow();
    Point c = ScreenToClient(main, {x, y});
    GKHandleInputMessage(main, WM_MOUSEMOVE, kSyntheticMouseMove, PackPoint(c.x, c.y));
    return true;
}

// Clearing the hooks means later messages find no buffer until GKSetInputBufferHooks runs again.
void GKResetInputForTest() {
    GKInputState = {};
    GKPendingInput = {};
    GKLastClick = {};
    hooks = {};
}
