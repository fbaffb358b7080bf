/*
 * Keeps every window as a record in one process-wide table keyed by id, with parent links and
 * child lists ordered topmost first. The backend hears about the real top-level window's creation,
 * showing, moving, titling and closing, and about mouse capture. Screen positions come from adding
 * rectangles up the parent chain, and hit tests walk children from the top down. Capture, focus
 * and activation are ids held in the same table, so deleting a window must clear them.
 * InvalidWindow hands out windows flagged for painting one at a time.
 */
#include "platform/Window.h"

#include <algorithm>
#include <map>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageQueue.h"
#include "platform/ScriptedInput.h"
#include "platform/TextCodec.h"
#include "platform/WindowState.h"

namespace platform {
namespace {

// State of one scroll bar; the setters keep minimum <= maximum and the position between them.
struct ScrollBar {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
};

// One window's state; bars is indexed directly by the bar code once Bar has checked it, and
// invalid marks a pending paint that InvalidWindow takes.
struct WindowRecord {
    WindowId parent = 0;
    std::map<std::string, intptr_t> properties;
    ScrollBar bars[2];
    std::vector<WindowId> children;  // topmost first
    std::string title;
    std::string className;
    WindowProc proc = nullptr;
    uint32_t style = 0;
    Rect rect;
    bool enabled = true;
    bool invalid = false;
    bool minimised = false;
    bool maximised = false;
};

struct WindowTable {
    std::map<WindowId, WindowRecord> windows;
    // Starts at 1 and only grows until ResetWindowsForTest, so 0 never names a window.
    WindowId nextId = 1;
    WindowId topLevel = 0;
    WindowId capture = 0;
    // 0 means no focus was set, in which case FocusWindow falls back to the active top-level
    // window.
    WindowId focus = 0;
    bool active = false;
    FrameMetrics metrics;
};

// Built on first use and kept until exit; every function here works on this one instance.
WindowTable& Table() {
    static WindowTable table;
    return table;
}

// Pointers into the map stay valid while other windows are added or removed, and go stale only
// when this window's own entry is erased.
WindowRecord* Find(WindowId id) {
    auto& windows = Table().windows;
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
}

bool IsPopup(const WindowRecord& w) { return (w.style & WS_POPUP) != 0; }

// Client origin of a window in screen coordinates.
Point ScreenOrigin(WindowId id) {
    // Example: a top-level window at (100, 50) with a child at (10, 20) puts the child's origin at
    // (110, 70); a popup at (300, 200) stops the climb there, whatever its parent. The top-level
    // window ends the loop because parent 0 is never in the table.
    Point origin;
    for (const WindowRecord* w = Find(id); w; w = Find(w->parent)) {
        origin.x += w->rect.x;
        origin.y += w->rect.y;
        if (IsPopup(*w)) break;  // a popup's rectangle is already on the screen
    }
    return origin;
}

// Pre-order: a window comes before its children, and children come in z-order, topmost first; an
// unknown id is still listed on its own.
void CollectTree(WindowId id, std::vector<WindowId>& out) {
    out.push_back(id);
    if (const WindowRecord* w = Find(id))
        for (WindowId child : w->children) CollectTree(child, out);
}

// Default for DeepestAt, so that plain hit tests pass over nothing.
const std::vector<WindowId> kNonePassed;

// The deepest window under the point inside `id`, passing over the windows `passed` and what
// they hold.
WindowId DeepestAt(WindowId id, Point screen, const std::vector<WindowId>& passed = kNonePassed) {
    // Children are tried topmost first, so the first visible, enabled, not-passed child that holds
    // the point wins and the search goes down into it; a hidden or disabled child lets the point
    // fall through to the windows below it or to this one.
    const WindowRecord* w = Find(id);
    if (!w) return 0;
    for (WindowId child : w->children) {
        const WindowRecord* c = Find(child);
        if (!c || !(c->style & WS_VISIBLE) || !c->enabled ||
            std::find(passed.begin(), passed.end(), child) != passed.end())
            continue;
        Point origin = ScreenOrigin(child);
        Rect onScreen{origin.x, origin.y, c->rect.w, c->rect.h};
        if (onScreen.Contains(screen)) return DeepestAt(child, screen, passed);
    }
    return id;
}

}  // namespace

WindowId NewWindow(const WindowDesc& desc) {
    WindowTable& t = Table();
    // Only one top-level window may exist, and a child needs a living parent; both are checked
    // before anything changes, so a refusal leaves no trace.
    bool topLevel = desc.parent == 0;
    if (topLevel && t.topLevel != 0) return 0;
    if (!topLevel && !Find(desc.parent)) return 0;

    WindowRecord w;
    w.parent = desc.parent;
    w.title = desc.title;
    w.className = desc.className;
    w.proc = desc.proc ? desc.proc : DefaultWindowProcedure;
    w.style = desc.style;
    w.rect = desc.rect;
    // A popup without a caption is the program's own picture alone: the system draws no frame.
    const bool borderless = (desc.style & WS_POPUP) && (desc.style & WS_CAPTION) == 0;
    // The backend window opens before an id is taken, so a failure uses no id and leaves the table
    // untouched.
    if (topLevel && !CurrentBackend().OpenWindow(Cp1252ToUtf8(desc.title), desc.rect, desc.style & WS_VISIBLE,
                                                 borderless))
        return 0;
    if (topLevel) ProcessScriptedInput().StartFromEnvironment(NowMs64());

    WindowId id = t.nextId++;
    t.windows[id] = std::move(w);
    if (topLevel) {
        t.topLevel = id;
        // The program counts as active only when its window opened visible.
        t.active = (desc.style & WS_VISIBLE) != 0;
    } else {
        // Inserting at the front makes the new child the topmost of its siblings; a popup with a
        // parent is listed among them too.
        auto& siblings = Find(desc.parent)->children;
        siblings.insert(siblings.begin(), id);
    }
    return id;
}

bool DeleteWindow(WindowId window) {
    if (!Find(window)) return false;
    std::vector<WindowId> tree;
    CollectTree(window, tree);
    // Each window in the tree gets WM_DESTROY while its record still exists, parents before
    // children; each is looked up again because an earlier procedure may have deleted it.
    for (WindowId id : tree)
        if (Find(id)) SendWindowMessage(id, WM_DESTROY, 0, 0);

    WindowTable& t = Table();
    // The procedures may have deleted some of the tree themselves.
    tree.clear();
    // If the window itself is gone, its procedures finished the job and nothing is left to undo.
    if (!Find(window)) return true;
    CollectTree(window, tree);
    // Unlinking from the parent's list first keeps a dead id out of it.
    if (WindowRecord* parent = Find(Find(window)->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    for (WindowId id : tree) {
        t.windows.erase(id);
        // Going through ReleaseCaptureWindow makes the backend let the mouse go and has the cursor
        // chosen again.
        if (t.capture == id) ReleaseCaptureWindow();
        if (t.focus == id) t.focus = 0;
    }
    // Only losing the top-level window closes the real window, and it also ends activation.
    if (t.topLevel == window) {
        t.topLevel = 0;
        t.active = false;
        CurrentBackend().CloseWindow();
    }
    return true;
}

bool IsWindowAlive(WindowId window) { return Find(window) != nullptr; }

WindowId TopLevelWindow() { return Table().topLevel; }

WindowId ParentOf(WindowId window) {
    const WindowRecord* w = Find(window);
    return w ? w->parent : 0;
}

std::vector<WindowId> ChildrenOf(WindowId window) {
    const WindowRecord* w = Find(window);
    return w ? w->children : std::vector<WindowId>{};
}

// 0 for the bottom-most sibling and for the top-level window, whose parent is not in the table.
WindowId NextWindowBelow(WindowId window) {
    const WindowRecord* w = Find(window);
    const WindowRecord* parent = w ? Find(w->parent) : nullptr;
    if (!parent) return 0;
    auto& siblings = parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), window);
    if (it == siblings.end() || ++it == siblings.end()) return 0;
    return *it;
}

WindowId ChildAt(WindowId parent, Point clientPoint, bool skipHidden) {
    const WindowRecord* w = Find(parent);
    if (!w) return 0;
    // The point is compared on the screen, so each child is placed with ScreenOrigin, popups
    // included; unlike DeepestAt, only direct children are looked at and the enabled flag is
    // ignored.
    Point screen = ClientToScreen(parent, clientPoint);
    for (WindowId child : w->children) {
        const WindowRecord* c = Find(child);
        if (!c || (skipHidden && !(c->style & WS_VISIBLE))) continue;
        Point origin = ScreenOrigin(child);
        if (Rect{origin.x, origin.y, c->rect.w, c->rect.h}.Contains(screen)) return child;
    }
    return 0;
}

// Only the top-level window is compared, so a child's class never matches.
WindowId FindWindowByClass(const std::string& className) {
    WindowId top = Table().topLevel;
    const WindowRecord* w = Find(top);
    return w && w->className == className ? top : 0;
}

bool ShowWindowAs(WindowId window, int showCommand) {
    WindowRecord* w = Find(window);
    if (!w) return false;
    bool wasShown = (w->style & WS_VISIBLE) != 0;
    // Every command but SW_HIDE sets the visible bit, minimising included.
    if (showCommand == SW_HIDE)
        w->style &= ~WS_VISIBLE;
    else
        w->style |= WS_VISIBLE;
    if (window == Table().topLevel) {
        // Minimised and maximised are tracked only for the top-level window; minimising leaves
        // maximised as it was, so a maximised window still reads as maximised while minimised.
        switch (showCommand) {
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                w->minimised = true;
                break;
            case SW_SHOWMAXIMIZED:
                w->minimised = false;
                w->maximised = true;
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                w->minimised = false;
                w->maximised = false;
                break;
            default:
                break;
        }
        CurrentBackend().ShowWindow(showCommand);
    }
    return wasShown;
}

bool IsWindowShown(WindowId window) {
    const WindowRecord* w = Find(window);
    return w && (w->style & WS_VISIBLE);
}

bool IsWindowMinimised(WindowId window) {
    const WindowRecord* w = Find(window);
    return w && w->minimised;
}

bool IsWindowMaximised(WindowId window) {
    const WindowRecord* w = Find(window);
    return w && w->maximised;
}

void SetWindowEnabled(WindowId window, bool enabled) {
    if (WindowRecord* w = Find(window)) w->enabled = enabled;
}

bool IsWindowEnabled(WindowId window) {
    const WindowRecord* w = Find(window);
    return w && w->enabled;
}

void BringToTop(WindowId window) {
    WindowRecord* w = Find(window);
    if (!w) return;
    // A child moves to the front of its parent's list; the top-level window has no siblings, so
    // the real window is raised instead.
    if (WindowRecord* parent = Find(w->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        siblings.insert(siblings.begin(), window);
    } else if (window == Table().topLevel) {
        CurrentBackend().RaiseWindow();
    }
}

Rect WindowRect(WindowId window) {
    const WindowRecord* w = Find(window);
    return w ? w->rect : Rect{};
}

bool MoveWindowTo(WindowId window, Rect rect) {
    WindowRecord* w = Find(window);
    if (!w) return false;
    w->rect = rect;
    // Only a move of the top-level window reaches the backend; for children only the record
    // changes.
    if (window == Table().topLevel) CurrentBackend().MoveWindow(rect);
    return true;
}

Point ClientToScreen(WindowId window, Point p) {
    Point origin = ScreenOrigin(window);
    return {p.x + origin.x, p.y + origin.y};
}

Point ScreenToClient(WindowId window, Point p) {
    Point origin = ScreenOrigin(window);
    return {p.x - origin.x, p.y - origin.y};
}

Size ScreenSize() { return CurrentBackend().ScreenSize(); }

std::string WindowTitle(WindowId window) {
    const WindowRecord* w = Find(window);
    return w ? w->title : std::string();
}

void SetWindowTitle(WindowId window, const std::string& title) {
    WindowRecord* w = Find(window);
    if (!w) return;
    w->title = title;
    // The backend gets the title as UTF-8, while the record keeps the 8-bit text.
    if (window == Table().topLevel) CurrentBackend().SetWindowTitle(Cp1252ToUtf8(title));
}

std::string WindowClass(WindowId window) {
    const WindowRecord* w = Find(window);
    return w ? w->className : std::string();
}

uint32_t WindowStyle(WindowId window) {
    const WindowRecord* w = Find(window);
    return w ? w->style : 0;
}

void SetWindowStyle(WindowId window, uint32_t style) {
    if (WindowRecord* w = Find(window)) w->style = style;
}

WindowProc WindowProcedure(WindowId window) {
    const WindowRecord* w = Find(window);
    return w ? w->proc : nullptr;
}

WindowProc SetWindowProcedure(WindowId window, WindowProc proc) {
    WindowRecord* w = Find(window);
    // A null procedure is refused and returns null, so a window always keeps one.
    if (!w || !proc) return nullptr;
    WindowProc old = w->proc;
    w->proc = proc;
    return old;
}

WindowId ActiveWindow() {
    const WindowTable& t = Table();
    return t.active ? t.topLevel : 0;
}

WindowId FocusWindow() {
    const WindowTable& t = Table();
    if (Find(t.focus)) return t.focus;
    return ActiveWindow();
}

WindowId SetFocusWindow(WindowId window) {
    WindowTable& t = Table();
    // The previous focus includes the fallback to the active window, so the first SetFocusWindow
    // sends WM_KILLFOCUS to the active top-level window even when no focus was set. An unknown
    // window changes nothing and 0 clears the focus; the new focus is stored before the messages
    // go out, so their handlers already see it.
    WindowId old = FocusWindow();
    if (window != 0 && !Find(window)) return old;
    if (old == window) return old;
    t.focus = window;
    // WM_KILLFOCUS carries the window that gains the focus, and WM_SETFOCUS the one that lost it.
    if (old) SendWindowMessage(old, WM_KILLFOCUS, window, 0);
    if (window) SendWindowMessage(window, WM_SETFOCUS, old, 0);
    return old;
}

WindowId SetCaptureWindow(WindowId window) {
    WindowTable& t = Table();
    WindowId old = t.capture;
    // A dead id leaves capture as it is. The backend is asked to capture only when capture starts;
    // passing it from window to window does not call it again.
    if (!Find(window)) return old;
    t.capture = window;
    if (!old) CurrentBackend().CaptureMouse(true);
    return old;
}

void ReleaseCaptureWindow() {
    WindowTable& t = Table();
    // Does nothing when no window holds capture, so the backend is never told twice.
    if (!t.capture) return;
    t.capture = 0;
    CurrentBackend().CaptureMouse(false);
    // The window under the pointer, no longer passed over, chooses the cursor again.
    PostCursorRequest();
}

WindowId CaptureWindow() { return Table().capture; }

void SetWindowProperty(WindowId window, const std::string& name, intptr_t value) {
    if (WindowRecord* w = Find(window)) w->properties[name] = value;
}

intptr_t WindowProperty(WindowId window, const std::string& name) {
    const WindowRecord* w = Find(window);
    if (!w) return 0;
    auto it = w->properties.find(name);
    // A stored 0 and a missing name read alike.
    return it == w->properties.end() ? 0 : it->second;
}

intptr_t RemoveWindowProperty(WindowId window, const std::string& name) {
    WindowRecord* w = Find(window);
    if (!w) return 0;
    auto it = w->properties.find(name);
    if (it == w->properties.end()) return 0;
    intptr_t value = it->second;
    w->properties.erase(it);
    return value;
}

namespace {
ScrollBar* Bar(WindowId window, int bar) {
    WindowRecord* w = Find(window);
    // Any other bar code gives null, which every scroll function treats as a no-op.
    return w && (bar == SB_HORZ || bar == SB_VERT) ? &w->bars[bar] : nullptr;
}
}  // namespace

void SetScrollRange(WindowId window, int bar, int minimum, int maximum) {
    ScrollBar* b = Bar(window, bar);
    if (!b) return;
    b->minimum = minimum;
    // Example: a range of (10, 5) becomes 10..10, and a position of 3 moves to 10.
    b->maximum = std::max(minimum, maximum);
    b->position = std::clamp(b->position, b->minimum, b->maximum);
}

bool GetScrollRange(WindowId window, int bar, int& minimum, int& maximum) {
    ScrollBar* b = Bar(window, bar);
    if (!b) return false;
    minimum = b->minimum;
    maximum = b->maximum;
    return true;
}

int SetScrollPosition(WindowId window, int bar, int position) {
    ScrollBar* b = Bar(window, bar);
    if (!b) return 0;
    int old = b->position;
    // Example: with a range of 0..100, asking for 150 stores 100 and returns the old position.
    b->position = std::clamp(position, b->minimum, b->maximum);
    return old;
}

int ScrollPosition(WindowId window, int bar) {
    ScrollBar* b = Bar(window, bar);
    return b ? b->position : 0;
}

FrameMetrics WindowFrameMetrics() { return Table().metrics; }
void SetFrameMetricsForTest(const FrameMetrics& metrics) { Table().metrics = metrics; }

void InvalidateWindow(WindowId window) {
    if (WindowRecord* w = Find(window)) w->invalid = true;
}

void InvalidateWindowTree(WindowId window) {
    std::vector<WindowId> tree;
    CollectTree(window, tree);
    // InvalidateWindow skips any id that CollectTree listed but the table lacks.
    for (WindowId id : tree) InvalidateWindow(id);
}

intptr_t DefaultWindowProcedure(WindowId window, uint32_t message, uintptr_t, intptr_t) {
    switch (message) {
        case WM_CLOSE:
            DeleteWindow(window);
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_SETCURSOR:
            // Every window's class cursor is the standard arrow.
            ApplyCursor(LoadStandardCursor(IDC_ARROW));
            return 1;
        default:
            return 0;
    }
}

void ResetWindowsForTest() {
    WindowTable& t = Table();
    // The backend is released before the table is wiped, since afterwards no record shows that a
    // window or capture existed; nextId also goes back to 1.
    if (t.topLevel) CurrentBackend().CloseWindow();
    if (t.capture) CurrentBackend().CaptureMouse(false);
    t = WindowTable();
}

WindowId WindowAtScreenPoint(Point screen) {
    const WindowTable& t = Table();
    const WindowRecord* top = Find(t.topLevel);
    // The top-level rectangle is already in screen coordinates, so a point outside it hits
    // nothing; a point inside gets the deepest child there, or else the top-level window itself.
    if (!top || !top->rect.Contains(screen)) return 0;
    return DeepestAt(t.topLevel, screen);
}

WindowId WindowBeneathAtScreenPoint(Point screen, const std::vector<WindowId>& passed) {
    const WindowTable& t = Table();
    const WindowRecord* top = Find(t.topLevel);
    // If the top-level window is passed over, nothing lies beneath.
    if (!top || !top->rect.Contains(screen) ||
        std::find(passed.begin(), passed.end(), t.topLevel) != passed.end())
        return 0;
    return DeepestAt(t.topLevel, screen, passed);
}

// The program cannot be active without a top-level window.
void SetAppActive(bool active) { Table().active = active && Table().topLevel != 0; }
bool AppActive() { return Table().active; }

// Like the two setters after it, this changes only the record and tells the backend nothing,
// unlike ShowWindowAs and MoveWindowTo.
void SetTopLevelMinimised(bool minimised) {
    if (WindowRecord* w = Find(Table().topLevel)) w->minimised = minimised;
}

void SetTopLevelMaximised(bool maximised) {
    if (WindowRecord* w = Find(Table().topLevel)) w->maximised = maximised;
}

void SetTopLevelSize(Size size) {
    if (WindowRecord* w = Find(Table().topLevel)) {
        w->rect.w = size.w;
        w->rect.h = size.h;
    }
}

void SetTopLevelOrigin(Point origin) {
    if (WindowRecord* w = Find(Table().topLevel)) {
        w->rect.x = origin.x;
        w->rect.y = origin.y;
    }
}

// std::map walks ids in ascending order, so the oldest flagged window comes first; with take the
// flag is cleared, so repeated calls hand out the flagged windows one by one.
WindowId InvalidWindow(bool take) {
    for (auto& [id, w] : Table().windows) {
        if (!w.invalid) continue;
        if (take) w.invalid = false;
        return id;
    }
    return 0;
}

}  // namespace platform
