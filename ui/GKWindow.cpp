/*
 * Creates the program's one parent window and its child or popup windows, and supplies the default
 * procedures that route their messages. A window's buffer is found by walking the ring from
 * GKCurrentBuffer and matching each buffer's window, so painting, scrolling, sizing and min/max
 * tracking all act on the buffer shown in the message's window. ScrollBuffer is where an origin is
 * clamped to its limits, children are moved by the same delta and the window is invalidated.
 * Scroll-bar messages, GKWM_SCROLL and OnSize all go through it. CreateParent sets GKMainWindow,
 * CreateChild needs it, and its WM_DESTROY clears it and posts the quit.
 */
#include "ui/GKWindow.h"

#include <algorithm>
#include <string>

#include "core/GKCursor.h"
#include "core/GKError.h"
#include "core/GKFormat.h"
#include "core/GKInputState.h"
#include "graphics/GKAvi.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDrawFlags.h"
#include "platform/MessageQueue.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKApp.h"
#include "ui/GKIWinEditButton.h"

using namespace platform;

WindowId GKMainWindow = 0;
WindowId GKModelessDialog = 0;
const char* GKWindowClassName = nullptr;
uintptr_t GKWindowBrush = 0;

namespace {

// Given the low word of each WM_COMMAND wParam; null means no hook is called.
GKWindowCommandHook commandHook = nullptr;
// The client size of the last WM_SIZE and the re-entry counter of the size handler.
int lastClientWidth = 0;
int lastClientHeight = 0;
// Nonzero while OnSize runs its full pass; a WM_SIZE arriving during that pass only refreshes the
// scroll ranges.
int sizeDepth = 0;

constexpr uint32_t kParentClearedBits = 0x06001000;
constexpr uint32_t kParentDefaultStyle = 0x10FF0000;
constexpr uint32_t kChildKeptBits = 0x39FFEFFF;
constexpr uint32_t kChildDefaultStyle = 0x10C80000;
constexpr uint32_t kPopupBits = 0x86001000;
constexpr uint32_t kChildBits = 0x46001000;
constexpr int kLineScroll = 16;
// SB_BOTTOM aims here and ScrollBuffer clamps it to the real limit.
constexpr int kBeyondAnyEnd = 777777;

// Without a class name from GKSingleInstance, each procedure's class is named from its address, so
// different procedures never share a class.
std::string ClassNameFor(WindowProc proc) { return GKFormat("Fennic%p", reinterpret_cast<void*>(proc)); }

// Every drawing buffer of the ring, starting at the current one.
template <typename Visit>
void ForEachBuffer(Visit visit) {
    // One full turn of the ring, ending back at the first buffer or at a null link; with no
    // current buffer nothing is visited.
    GKBuffer* first = GKCurrentBuffer;
    GKBuffer* b = first;
    do {
        if (!b) return;
        GKBuffer* next = b->Next();
        visit(b);
        b = next;
    } while (b && b != first);
}

GKBuffer* BufferOf(WindowId window) {
    GKBuffer* found = nullptr;
    if (!window) return nullptr;
    ForEachBuffer([&](GKBuffer* b) {
        // When several buffers show the same window, the first in ring order wins.
        if (!found && b->GetWindow() == window) found = b;
    });
    return found;
}

void RaiseAndRealise(WindowId window) {
    BringToTop(window);
    if (GKBuffer* b = BufferOf(window)) b->RealizePalette(0);
}

bool IsInputMessage(uint32_t message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEFIRST && message <= WM_NCMOUSELAST) ||
           (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

bool IsButtonPress(uint32_t message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

// Destroying the parent posts quit and clears GKMainWindow. Any other window clears
// GKModelessDialog if it was that one and, while the parent exists, brings the window below it to
// the top.
void OnDestroy(WindowId window) {
    GKDeleteWindowBuffers(window);
    if (window == GKMainWindow) {
        PostQuit(0);
        GKMainWindow = 0;
        return;
    }
    if (window == GKModelessDialog) GKModelessDialog = 0;
    if (GKMainWindow) {
        if (WindowId below = NextWindowBelow(window)) RaiseAndRealise(below);
    }
}

void OnActivateApp(WindowId window, uintptr_t wParam, intptr_t lParam) {
    // Children get the same WM_ACTIVATE first. wParam 0 means the program lost activation: video
    // and every sound device stop and sound stays suspended until activation resumes it.
    for (WindowId child : ChildrenOf(window)) SendWindowMessage(child, WM_ACTIVATE, wParam, lParam);
    if (wParam == 0) {
        GKAviStopAll();
        GKSoundStop(kSoundAllDevices);
        GKSoundSuspend(kSoundAllDevices, 1);
    } else {
        GKSoundSuspend(kSoundAllDevices, 0);
    }
}

// Where a scroll-bar message moves the view, given the current position.
int ScrollTarget(WindowId window, int bar, uintptr_t wParam, int position) {
    Rect client = WindowRect(window);
    // A page is the client width for the horizontal bar and the client height for the vertical
    // one.
    int page = bar == SB_HORZ ? client.w : client.h;
    switch (LowWord(wParam)) {
        case SB_LINEUP:
            return position - kLineScroll;
        case SB_LINEDOWN:
            return position + kLineScroll;
        case SB_PAGEUP:
            return position - page;
        case SB_PAGEDOWN:
            return position + page;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The thumb position comes in the high word, read as signed 16 bits.
            return static_cast<int16_t>(HighWord(wParam));
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return kBeyondAnyEnd;
        default:
            return position;
    }
}

}  // namespace

void GKSetWindowCommandHook(GKWindowCommandHook hook) { commandHook = hook; }

void GKDeleteWindowBuffers(WindowId window) {
    if (!window) return;
    // Deleting unlinks a buffer from the ring, so look again after each one.
    while (GKBuffer* b = BufferOf(window)) delete b;
}

WindowId GKWindow::CreateParent(const char* title, WindowProc proc, uint32_t style, int x, int y, int w,
                                int h) {
    // Only one parent: a second call reports an error and returns 0.
    if (GKMainWindow) {
        GKReportError("GKWindow::CreateParent: Only one parent window can be created!");
        return 0;
    }
    if (!proc) proc = &GKWindow::DefaultWindowProc;
    // The cleared bits come out before the zero test, so a style made only of them still gets the
    // default; they are always added back afterwards.
    style &= ~kParentClearedBits;
    if (style == 0) style = kParentDefaultStyle;
    // These bits choose the show command used at the end; with both set, minimise wins.
    if (style & WS_MAXIMIZE) GKShowCommand = SW_SHOWMAXIMIZED;
    if (style & WS_MINIMIZE) GKShowCommand = SW_MINIMIZE;
    style |= kParentClearedBits;

    Size screen = ScreenSize();
    // A width or height of zero means the whole screen.
    if (w == 0) w = screen.w;
    if (h == 0) h = screen.h;
    // The outer rectangle grows by the frame; the client keeps the size asked for.
    // The outer rectangle grows by the frame; the client keeps the size asked for.
    FrameMetrics frame = WindowFrameMetrics();
    int left = 0, top = 0, right = 0, bottom = 0;
    // The caption counts only when every WS_CAPTION bit is set.
    if ((style & WS_CAPTION) == WS_CAPTION) top += frame.captionHeight;
    int edgeW = 0, edgeH = 0;
    // Only one edge kind is added, checked in the order thick frame, dialog frame, border.
    if (style & WS_THICKFRAME) {
        edgeW = frame.sizingFrameWidth;
        edgeH = frame.sizingFrameHeight;
    } else if (style & WS_DLGFRAME) {
        edgeW = frame.dialogFrameWidth;
        edgeH = frame.dialogFrameHeight;
    } else if (style & WS_BORDER) {
        edgeW = frame.borderWidth;
        edgeH = frame.borderHeight;
    }
    left += edgeW;
    right += edgeW;
    top += edgeH;
    bottom += edgeH;
    int outerW = w + left + right, outerH = h + top + bottom;
    // Centring uses the outer size, and adding the left edge turns it back into a client position.
    // Example: screen 1024, client 640, 4-pixel edges: outer 648, x = (1024-648)/2+4 = 192.
    if (x == kCentre) x = (screen.w - outerW) / 2 + left;
    if (y == kCentre) y = (screen.h - outerH) / 2 + top;

    WindowDesc desc;
    desc.title = title ? title : "";
    // The class name from GKSingleInstance is used once and then cleared.
    if (GKWindowClassName) {
        desc.className = GKWindowClassName;
        GKWindowClassName = nullptr;
    } else {
        desc.className = ClassNameFor(proc);
    }
    desc.proc = proc;
    desc.style = style;
    desc.rect = Rect{x, y, w, h};
    WindowId window = NewWindow(desc);
    if (!window) return 0;
    GKMainWindow = window;
    // Both scroll ranges start empty, 0 to 0.
    SetScrollRange(window, SB_HORZ, 0, 0);
    SetScrollRange(window, SB_VERT, 0, 0);
    ShowWindowAs(window, GKShowCommand);
    return window;
}

WindowId GKWindow::CreateChild(const char* title, WindowProc proc, uint32_t style, int x, int y, int w,
                               int h) {
    if (!GKMainWindow) {
        GKReportError("GKWindow::CreateChild: no parent window");
        return 0;
    }
    if (!proc) proc = &GKWindow::DefaultChildProc;
    // The popup bit is read before masking, and it chooses which fixed bits are added back.
    bool popup = (style & WS_POPUP) != 0;
    style &= kChildKeptBits;
    if (style == 0) style = kChildDefaultStyle;
    style |= popup ? kPopupBits : kChildBits;

    Rect client = WindowRect(GKMainWindow);
    // Popups are offset by the parent rectangle's origin; children start from 0,0. Centring uses
    // the parent's size: parent width 800, w 200 gives x 300.
    Point origin = popup ? Point{client.x, client.y} : Point{0, 0};
    x = x == kCentre ? (client.w - w) / 2 : x;
    y = y == kCentre ? (client.h - h) / 2 : y;

    WindowDesc desc;
    desc.title = title ? title : "";
    desc.className = ClassNameFor(proc);
    desc.proc = proc;
    // The window is created hidden, drawn as active and raised, and shown only if the style asked
    // for WS_VISIBLE.
    desc.style = style & ~WS_VISIBLE;
    desc.parent = GKMainWindow;
    desc.rect = Rect{origin.x + x, origin.y + y, w, h};
    WindowId window = NewWindow(desc);
    if (!window) return 0;
    SetScrollRange(window, SB_HORZ, 0, 0);
    SetScrollRange(window, SB_VERT, 0, 0);
    SendWindowMessage(window, WM_NCACTIVATE, 1, 0);
    BringToTop(window);
    if (style & WS_VISIBLE) ShowWindowAs(window, SW_SHOWNORMAL);
    return window;
}

void GKWindow::DestroyWithBuffers(WindowId window) {
    // Buffers are deleted after the window; GKDeleteWindowBuffers ignores a 0 id.
    if (window) DeleteWindow(window);
    GKDeleteWindowBuffers(window);
}

intptr_t GKWindow::DefaultWindowProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case WM_DESTROY:
            // The parent's destroy returns 0 without the default procedure; other windows go on to
            // it.
            if (window == GKMainWindow) {
                OnDestroy(window);
                return 0;
            }
            OnDestroy(window);
            break;
        case WM_SIZE:
            if (OnSize(window, wParam, lParam)) return 0;
            break;
        case WM_PAINT:
            // Every buffer in the ring is asked to paint this window.
            ForEachBuffer([&](GKBuffer* b) { b->Paint(window, nullptr); });
            return 0;
        case WM_ACTIVATEAPP:
            OnActivateApp(window, wParam, lParam);
            break;
        case WM_SETCURSOR:
            // The input layer's applied cursor, else the class cursor.
            GKHandleInputMessage(window, message, wParam, lParam);
            // Returning 1 while the input layer holds a cursor keeps the default procedure from
            // setting the class cursor.
            if (GKCursorHandle) return 1;
            break;
        case WM_GETMINMAXINFO:
            if (OnGetMinMaxInfo(window, lParam)) return 0;
            break;
        case WM_NCHITTEST: {
            intptr_t hit = DefaultWindowProcedure(window, message, wParam, lParam);
            // Without a system menu, a hit on the close button is reported as no hit.
            if (hit == HTCLOSE && !(WindowStyle(window) & WS_SYSMENU)) return HTNOWHERE;
            return hit;
        }
        case WM_SYSCOMMAND:
            // The low four bits of wParam are masked off before comparing. Maximising is refused
            // when the buffer is not stretched and the client already shows all of it.
            if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
                GKBuffer* b = BufferOf(window);
                Rect client = WindowRect(window);
                if (b && !(b->Flags() & GKDrawStretch) && client.w >= b->Width() && client.h >= b->Height())
                    return 0;
            }
            break;
        case WM_CTLCOLOREDIT:
            // A nonzero brush from the edit layer colours the edit control; 0 leaves it to the
            // default procedure.
            if (intptr_t brush = GKWinEditParentProc(window, message, wParam, lParam)) return brush;
            break;
        case WM_COMMAND:
            GKWinEditParentProc(window, message, wParam, lParam);
            if (commandHook) commandHook(static_cast<uint32_t>(LowWord(wParam)));
            break;
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // Horizontal sets x to the target and moves y by 0; vertical does the reverse.
            // Example: SB_PAGEDOWN at 100 in a 300-high client aims at 400, which ScrollBuffer
            // clamps to buffer height minus client height.
            int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
            int target = ScrollTarget(window, bar, wParam, ScrollPosition(window, bar));
            if (bar == SB_HORZ)
                ScrollBuffer(window, 4 | 2, target, 0);
            else
                ScrollBuffer(window, 8 | 1, 0, target);
            return 0;
        }
        case WM_ENTERIDLE:
            // The message is posted on to the window named by lParam, never to this window itself.
            if (wParam == 0 && lParam && static_cast<WindowId>(lParam) != window)
                PostWindowMessage(static_cast<WindowId>(lParam), message, wParam, lParam);
            break;
        case WM_PALETTECHANGED:
            // A palette change this window caused goes to the default procedure.
            if (static_cast<WindowId>(wParam) == window) break;
            [[fallthrough]];
        case WM_QUERYNEWPALETTE:
            // Pictures are true colour: realising changes no colour, so nothing needs redrawing.
            return 1;
        case GKWM_HOTSPOT:
            // The sender gets lParam back unchanged.
            return lParam;
        case GKWM_SCROLL:
            // wParam holds ScrollBuffer's mode bits; lParam packs x into its low word and y into
            // its high word, both signed.
            ScrollBuffer(window, static_cast<uint32_t>(wParam), SignedLowWord(static_cast<uintptr_t>(lParam)),
                         SignedHighWord(static_cast<uintptr_t>(lParam)));
            return 0;
        case GKWM_PROGRESS:
            // Progress goes only to the modeless dialog, and is dropped without one.
            if (GKModelessDialog) SendWindowMessage(GKModelessDialog, message, wParam, lParam);
            return 0;
        default:
            if (IsInputMessage(message)) {
                // A button press raises the window and realises its palette before the input layer
                // sees the message.
                if (IsButtonPress(message)) RaiseAndRealise(window);
                GKHandleInputMessage(window, message, wParam, lParam);
            }
            break;
    }
    return DefaultWindowProcedure(window, message, wParam, lParam);
}

intptr_t GKWindow::DefaultChildProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_ACTIVATE) {
        // The frame is drawn active only for WA_ACTIVE; any other wParam, click activation
        // included, draws it inactive.
        SendWindowMessage(window, WM_NCACTIVATE, wParam == WA_ACTIVE ? 1 : 0, 0);
        return DefaultWindowProcedure(window, message, wParam, lParam);
    }
    return DefaultWindowProc(window, message, wParam, lParam);
}

bool GKWindow::GetRectInParent(WindowId window, GKRect* rect) {
    // A null rect or a dead window gives false and writes nothing.
    if (!rect || !IsWindowAlive(window)) return false;
    Rect r = WindowRect(window);
    WindowId parent = ParentOf(window);
    // Only a popup with a parent is converted from screen to parent client coordinates; any other
    // rectangle is used as it stands.
    if (parent && (WindowStyle(window) & WS_POPUP)) {
        Point p = ScreenToClient(parent, Point{r.x, r.y});
        r.x = p.x;
        r.y = p.y;
    }
    *rect = GKRect{r.x, r.y, r.w, r.h};
    return true;
}

void GKWindow::ScrollBuffer(WindowId window, uint32_t mode, int x, int y) {
    GKBuffer* b = BufferOf(window);
    if (!b) return;
    Rect client = WindowRect(window);
    // The default limits are buffer size minus client size, negative when the client is larger.
    int limitX = b->Width() - client.w;
    int limitY = b->Height() - client.h;
    // Mode 16 takes the limits from the current scroll-range maxima instead, so the ranges OnSize
    // adjusted bound the origin.
    if (mode & 16) {
        int lo = 0;
        GetScrollRange(window, SB_HORZ, lo, limitX);
        GetScrollRange(window, SB_VERT, lo, limitY);
    }
    int oldX = 0, oldY = 0;
    b->GetOrigin(&oldX, &oldY);
    int newX = oldX, newY = oldY;
    if (mode & 1) newX = oldX + x;
    // Absolute bits are applied after relative ones, so with both set the absolute value wins.
    if (mode & 4) newX = x;
    if (mode & 2) newY = oldY + y;
    if (mode & 8) newY = y;
    // Ranges are never negative. The upper clamp comes first, so a negative limit still ends at 0.
    // Example: buffer 800, client 1000, limit -200: newX goes to -200 and then to 0.
    SetScrollRange(window, SB_HORZ, 0, limitX > 0 ? limitX : 0);
    if (newX > limitX) newX = limitX;
    if (newX < 0) newX = 0;
    SetScrollRange(window, SB_VERT, 0, limitY > 0 ? limitY : 0);
    if (newY > limitY) newY = limitY;
    if (newY < 0) newY = 0;
    b->SetOrigin(newX, newY);
    SetScrollPosition(window, SB_HORZ, newX);
    SetScrollPosition(window, SB_VERT, newY);
    // Children move against the origin change so they stay over the same content; with no change
    // nothing is moved or invalidated.
    int dx = newX - oldX, dy = newY - oldY;
    if (dx == 0 && dy == 0) return;
    for (WindowId child : ChildrenOf(window)) {
        Rect r = WindowRect(child);
        MoveWindowTo(child, Rect{r.x - dx, r.y - dy, r.w, r.h});
    }
    InvalidateWindow(window);
}

bool GKWindow::OnSize(WindowId window, uintptr_t wParam, intptr_t lParam) {
    // Only restore and maximise are handled; everything else goes to the default procedure.
    if (wParam != SIZE_RESTORED && wParam != SIZE_MAXIMIZED) return false;
    GKBuffer* b = BufferOf(window);
    if (!b) return false;
    // A stretched buffer is shown whole and never scrolled.
    if (b->Flags() & GKDrawStretch) {
        GKBuffer::PresentWhole(b);
        return false;
    }
    lastClientWidth = LowWord(static_cast<uintptr_t>(lParam));
    lastClientHeight = HighWord(static_cast<uintptr_t>(lParam));
    // Scroll-range and show calls in the full pass below can send WM_SIZE again; those calls only
    // set the ranges.
    if (sizeDepth) {
        SetScrollRange(window, SB_HORZ, 0, std::max(b->Width() - lastClientWidth, 0));
        SetScrollRange(window, SB_VERT, 0, std::max(b->Height() - lastClientHeight, 0));
        return true;
    }
    ++sizeDepth;
    FrameMetrics frame = WindowFrameMetrics();
    int width = lastClientWidth, height = lastClientHeight;
    int lo = 0, hi = 0;
    GetScrollRange(window, SB_VERT, lo, hi);
    // With a vertical bar shown, if the whole width would fit once the bar is gone, width counts
    // as the full buffer width, so no horizontal range is made just for the bar. Example: buffer
    // 640, client 624, bar 16: 640 >= 640, so the range is 0.
    if (hi > 0 && width + frame.verticalScrollWidth >= b->Width()) width = b->Width();
    SetScrollRange(window, SB_HORZ, 0, std::max(b->Width() - width, 0));
    GetScrollRange(window, SB_HORZ, lo, hi);
    // The same test for the height, using the horizontal range just set.
    if (hi > 0 && height + frame.horizontalScrollHeight >= b->Height()) height = b->Height();
    SetScrollRange(window, SB_VERT, 0, std::max(b->Height() - height, 0));
    int ox = 0, oy = 0;
    b->GetOrigin(&ox, &oy);
    // Mode 28 = 16|8|4: the current origin is applied again as absolute values, clamped to the new
    // ranges.
    ScrollBuffer(window, 28, ox, oy);
    // A maximised child of the parent is put back to normal size.
    if (ParentOf(window) == GKMainWindow && GKMainWindow && IsWindowMaximised(window))
        ShowWindowAs(window, SW_SHOWNORMAL);
    --sizeDepth;
    return true;
}

bool GKWindow::OnGetMinMaxInfo(WindowId window, intptr_t lParam) {
    auto* info = reinterpret_cast<GKMinMaxInfo*>(lParam);
    GKBuffer* b = BufferOf(window);
    if (!info || !b || (b->Flags() & GKDrawStretch)) return false;
    FrameMetrics frame = WindowFrameMetrics();
    uint32_t style = WindowStyle(window);
    // Maximum tracking size: the buffer plus sizing frames on both sides, the caption, and for a
    // window with no parent the menu and border heights.
    int w = b->Width() + 2 * frame.sizingFrameWidth;
    int h = b->Height() + 2 * frame.sizingFrameHeight;
    if ((style & WS_CAPTION) == WS_CAPTION) h += frame.captionHeight;
    if (!ParentOf(window)) h += frame.menuHeight + frame.borderHeight;
    info->maxTrackSize = Point{w, h - 1};
    if (ParentOf(window) == GKMainWindow && GKMainWindow) {
        Rect r = WindowRect(window);
        // A child of the parent maximises in place, at its current position.
        info->maxPosition = Point{r.x, r.y};
    }
    return true;
}

void GKWindow::ResetForTest() {
    GKMainWindow = 0;
    GKModelessDialog = 0;
    GKWindowClassName = nullptr;
    GKWindowBrush = 0;
    commandHook = nullptr;
    // The size handler's client size and re-entry counter are cleared along with the hook.
    lastClientWidth = lastClientHeight = sizeDepth = 0;
}
