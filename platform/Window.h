#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Messages.h"

// Windows of the program. There is one real top-level window; child and popup windows are our
// own objects inside it (drawn into it by the graphics layer). Every window has a procedure that
// receives its messages, a style made of WS_ bits, a client rectangle and a place in the z-order
// of its siblings. Screen coordinates are the desktop's; the top-level window's client area lies
// at its rectangle.
// Main thread only.
namespace platform {

using WindowId = uint32_t;  // 0 is "no window"; ids are never reused within a run

using WindowProc = intptr_t (*)(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct WindowDesc {
    std::string title;          // the program's 8-bit text
    std::string className;      // what FindWindowByClass looks for
    WindowProc proc = nullptr;  // null: DefaultWindowProcedure
    uint32_t style = 0;         // WS_ bits; WS_VISIBLE shows the window at once
    WindowId parent = 0;        // 0 makes the top-level window, of which only one exists at a time
    // The client rectangle: in the parent's client coordinates for a child, in screen
    // coordinates for a popup (WS_POPUP) and for the top-level window.
    Rect rect;
};

// Creates a window; 0 when a top-level window already exists or the parent is not a window.
WindowId NewWindow(const WindowDesc& desc);
// Sends WM_DESTROY to the window, then to each of its children (and theirs), then removes them
// all. Capture, focus and activation held by any of them are dropped. False for a non-window.
bool DeleteWindow(WindowId window);
bool IsWindowAlive(WindowId window);

WindowId TopLevelWindow();
WindowId ParentOf(WindowId window);
// Direct children, topmost first.
std::vector<WindowId> ChildrenOf(WindowId window);
// The sibling just below the window in the z-order, or 0.
WindowId NextWindowBelow(WindowId window);
// The topmost direct child whose rectangle holds the point (in the parent's client
// coordinates), skipping hidden ones when asked; 0 when none does.
WindowId ChildAt(WindowId parent, Point clientPoint, bool skipHidden);
// The living top-level window of this class, or 0.
WindowId FindWindowByClass(const std::string& className);

// Show commands are the SW_ values. Returns whether the window was visible before.
bool ShowWindowAs(WindowId window, int showCommand);
bool IsWindowShown(WindowId window);      // its own WS_VISIBLE bit
bool IsWindowMinimised(WindowId window);  // the top-level window only
bool IsWindowMaximised(WindowId window);
void SetWindowEnabled(WindowId window, bool enabled);
bool IsWindowEnabled(WindowId window);

// Moves a window to the top of its siblings; for the top-level window, raises the real window
// and asks for the keyboard focus.
void BringToTop(WindowId window);

// The client rectangle in the coordinates given at creation (see WindowDesc::rect).
Rect WindowRect(WindowId window);
bool MoveWindowTo(WindowId window, Rect rect);
Point ClientToScreen(WindowId window, Point p);
Point ScreenToClient(WindowId window, Point p);
// The desktop's size in pixels.
Size ScreenSize();

std::string WindowTitle(WindowId window);
void SetWindowTitle(WindowId window, const std::string& title);
std::string WindowClass(WindowId window);
uint32_t WindowStyle(WindowId window);
void SetWindowStyle(WindowId window, uint32_t style);
WindowProc WindowProcedure(WindowId window);
// Replaces the window's procedure and returns the previous one (for subclassing).
WindowProc SetWindowProcedure(WindowId window, WindowProc proc);

// The top-level window while the program has the keyboard focus, else 0.
WindowId ActiveWindow();
// The window that receives key messages (the active top-level window when none was set).
WindowId FocusWindow();
// Gives the keyboard focus to a window (sending WM_KILLFOCUS and WM_SETFOCUS); returns the
// previous focus window.
WindowId SetFocusWindow(WindowId window);

// Mouse capture: while a window holds it, every mouse message goes to that window, in its
// client coordinates, wherever the pointer is.
WindowId SetCaptureWindow(WindowId window);
void ReleaseCaptureWindow();
WindowId CaptureWindow();

// Named values kept with a window (for code that subclasses windows); 0 when unset.
void SetWindowProperty(WindowId window, const std::string& name, intptr_t value);
intptr_t WindowProperty(WindowId window, const std::string& name);
intptr_t RemoveWindowProperty(WindowId window, const std::string& name);  // returns the value

// The state of a window's scroll bars (SB_HORZ, SB_VERT); they are never drawn. Setting the
// range keeps the position inside it; setting the position clamps it and returns the old one.
void SetScrollRange(WindowId window, int bar, int minimum, int maximum);
bool GetScrollRange(WindowId window, int bar, int& minimum, int& maximum);
int SetScrollPosition(WindowId window, int bar, int position);
int ScrollPosition(WindowId window, int bar);

// What window decorations add around a client area. The system decorates the real window and
// child windows have none, so every figure is 0 unless a test sets them.
struct FrameMetrics {
    int captionHeight = 0;
    int sizingFrameWidth = 0;
    int sizingFrameHeight = 0;
    int dialogFrameWidth = 0;
    int dialogFrameHeight = 0;
    int borderWidth = 0;
    int borderHeight = 0;
    int menuHeight = 0;
    int verticalScrollWidth = 0;
    int horizontalScrollHeight = 0;
};
FrameMetrics WindowFrameMetrics();
void SetFrameMetricsForTest(const FrameMetrics& metrics);

// Asks for a WM_PAINT, delivered once the queue holds nothing else.
void InvalidateWindow(WindowId window);

// What a window procedure calls for messages it does not handle: WM_CLOSE deletes the window,
// WM_NCHITTEST answers HTCLIENT, WM_GETDLGCODE and everything else 0.
intptr_t DefaultWindowProcedure(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Deletes every window and forgets capture, focus and activation (tests).
void ResetWindowsForTest();

}  // namespace platform
