/*
 * Runs the tooltip popup from one file-wide state. ToolTipsUpdate is called each frame: it finds
 * the hotspot under the mouse, turns its id into a text key, and then starts, keeps or ends the
 * wait on it. When the wait passes, ToolTipsShow loads the font, frame cels and texts once,
 * measures the key's text and records the game window's rectangle. ToolTipsCreate then places a
 * child window by the cursor and paints the frame and text into it. Show must run before Create,
 * because Create uses the text, sizes and rectangle that Show stores; ToolTipsHide destroys the
 * window and ResetToolTips also lets the resources go.
 */
#include "game/ToolTips.h"

#include <cstdlib>

#include "core/GKError.h"
#include "core/GKInputState.h"
#include "core/GKMath.h"
#include "core/GKString.h"
#include "core/GKStringList.h"
#include "core/GKText.h"
#include "game/LevelState.h"
#include "game/MainWindow.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKFrame.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "ui/GKHotspot.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIListBox.h"
#include "ui/GKWindow.h"

namespace {

// The only tooltip state; ToolTips() hands it out and ResetToolTips replaces it with defaults.
ToolTipState state;

constexpr uint32_t kHints = 25002, kQuit = 25001, kText = 25007, kSaveLoad = 25016, kRefresh = 25038;
constexpr uint32_t kCategoryList = 16008, kCategoryRows = 16108;
constexpr uint32_t kFirstMarker = 19500, kLastMarker = 19550;
// Added to the hints key while the level's hints are not shown; in mode 0 hints 25002 becomes
// 25102, or 25152 when hidden.
constexpr uint32_t kHiddenMarkers = 50;
constexpr int32_t kTextStart = 6;  // the key and a blank come first
constexpr uint32_t kWhite = 0x01FFFFFF, kBlack = 0x01000000;
// The paper inside the frame's cels.
constexpr uint32_t kPaper = 0x01C0F2FF;

bool ButtonDown(uint32_t word) { return (word & GKButtonDown) != 0; }

// Half-open: with x = 10 and w = 5, only 10 to 14 lie inside.
bool Contains(const GKRect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

uint32_t HintsHiddenBonus() { return Level().hints.shown ? 0 : kHiddenMarkers; }

// The stored string of the key from its seventh character; null for none or '*'.
const char* TextOfKey(uint32_t key) {
    const char* s = GKStringListGetText(GKStringListTooltips, key);
    if (!s) return nullptr;
    // Each of the first six characters is checked, so a shorter string is never read past its end.
    for (int32_t i = 0; i < kTextStart; ++i)
        if (s[i] == '\0') return nullptr;
    if (s[kTextStart] == '*' || s[kTextStart] == '\0') return nullptr;
    return s + kTextStart;
}

void LoadResources() {
    // The flag is set before any load, so a file that failed is not tried again until
    // ResetToolTips clears the state.
    if (state.loaded) return;
    state.loaded = true;
    state.font = GKFont::Load("ToolTips.gkf");
    if (!state.font) GKReportError("ToolTips: cannot load \"ToolTips.gkf\"");
    state.cels = GKBitmapTable::Load("ToolTips.gkb", GKBitmapTableReadAll);
    if (!state.cels) GKReportError("ToolTips: cannot load \"ToolTips.gkb\"");
    // Without the texts the string list stays empty, so every key gives no text and Create opens
    // no popup.
    if (!GKText::Load(kToolTipTextBase, "ToolTips.gkt", 0)) {
        GKReportError("ToolTips: cannot load \"ToolTips.gkt\"");
        return;
    }
    // Reads ids upward from the base until the first missing string. Only strings starting with a
    // digit are added, keyed by GKStringToInt of the string and stored whole; the key and blank at
    // their start are why TextOfKey skips six characters.
    for (uint32_t id = kToolTipTextBase;; ++id) {
        const char* s = GKText::GetString(id);
        if (!s) break;
        if (s[0] >= '0' && s[0] <= '9') GKStringListAdd(GKStringListTooltips, uint32_t(GKStringToInt(s)), s);
    }
}

// The hotspot under the mouse this frame, or null; the mouse position in its buffer.
GKHotspot* FindCandidate(int32_t* outX, int32_t* outY) {
    // Any capture other than an edit button, or either mouse button held down, stops the search;
    // an edit button's capture does not.
    GKHotspot* capture = GKCapturedHotspot;
    const bool editCapture = capture && dynamic_cast<GKIEditButton*>(capture) != nullptr;
    if (!editCapture && (capture || ButtonDown(GKInputState.left) || ButtonDown(GKInputState.right)))
        return nullptr;
    GKBuffer* buffer = GKInputState.buffer;
    int32_t x = 0, y = 0;
    // Last frame's hotspot may have gone with its screen: it is only followed while it is listed.
    if (state.lastId && state.last && state.last == state.target &&
        (!buffer || buffer == static_cast<GKBuffer*>(state.buffer)) &&
        GKHotspotFind(state.lastId, state.lastPriority) == state.last)
        buffer = state.last->buffer;
    if (!buffer) return nullptr;
    GKGetMousePos(buffer, &x, &y);
    const bool modal = DialogDepth > 0;
    // The first hotspot in list order that passes every test is the one returned.
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next) {
        // A hotspot that takes no mouse messages (a backdrop, a panel laid over a list), or a
        // hidden one (the credits roll until it starts), is not what the mouse points at.
        if ((h->Flags() & (GKHS_DISABLED | GKHS_NOMESSAGE | GKHS_HIDDEN)) || h->buffer != buffer ||
            !Contains(h->Bounds(), x, y))
            continue;
        // While a dialog is open, only hotspots whose priority equals GKNextInterfaceId count.
        if (modal && h->Priority() != GKNextInterfaceId) continue;
        // In mode 2, id 25002 is passed over and the search goes on to whatever lies below it.
        if (h->id == kHints && GameMode() == 2) continue;
        *outX = x;
        *outY = y;
        return h;
    }
    return nullptr;
}

// The window the tooltip is placed against: the game window unless a native dialog is open.
bool NativeDialogOpen() { return GKModelessDialog != 0; }

// The popup only labels: the mouse acts on the game window beneath it, so its mouse messages go
// there with their points in that window's client area.
intptr_t ToolTipWindowProc(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const platform::WindowId game = MainWindow::GameWindow();
    // Only when a game window exists and this is not it. A wheel message keeps its lParam; every
    // other mouse message has its point moved from the popup's client area to the game window's
    // through screen coordinates.
    if (message >= platform::WM_MOUSEFIRST && message <= platform::WM_MOUSELAST && game && game != window) {
        if (message != platform::WM_MOUSEWHEEL) {
            const platform::Point screen = platform::ClientToScreen(
                window,
                {platform::SignedLowWord(uintptr_t(lParam)), platform::SignedHighWord(uintptr_t(lParam))});
            const platform::Point client = platform::ScreenToClient(game, screen);
            lParam = platform::PackPoint(client.x, client.y);
        }
        return platform::SendWindowMessage(game, message, wParam, lParam);
    }
    return GKWindow::DefaultChildProc(window, message, wParam, lParam);
}

}  // namespace

ToolTipState& ToolTips() { return state; }

uint32_t ToolTipElapsed() {
    // Taken through int64 and made absolute, so a clock that went back still gives a positive age
    // instead of a wrapped one.
    const int64_t d = int64_t(platform::TimeGetTime()) - int64_t(state.stamp);
    return uint32_t(d < 0 ? -d : d);
}

// Mode rules are checked first; in mode 6, for example, hints 25002 gives 25702, or 25752 while
// hints are hidden. Marker ids 19500 to 19550 map to themselves only while LoopMode is 1, and
// otherwise to 0.
uint32_t ToolTipKey(uint32_t id) {
    const int32_t mode = GameMode();
    if (mode == 2 && (id == kSaveLoad || id == kQuit)) return id + 300;
    if (mode == 1 && id == kText) return id + 200;
    if (mode == 0 && (id == kHints || id == kSaveLoad))
        return id + 100 + (id == kHints ? HintsHiddenBonus() : 0);
    if (mode == 6 && (id == kHints || id == kText)) return id + 700 + (id == kHints ? HintsHiddenBonus() : 0);
    if (id >= kFirstMarker && id <= kLastMarker) return LoopMode == 1 ? id : 0;
    if (id == kRefresh) {
        const GKIButton* b = GKFindButton(id);
        // The refresh button takes key 25088 once it has left its first frame.
        return b && b->currentFrame != b->firstFrame ? id + 50 : id;
    }
    if (id == kCategoryList) {
        const auto* list = dynamic_cast<const GKIListBox*>(GKFindButton(id));
        // One key per caret row of the category list: row 3 gives 16111, and a missing list gives
        // row 0.
        return kCategoryRows + uint32_t(list ? list->GetCaret() : 0);
    }
    return id;
}

void ToolTipsUpdate() {
    // With option bit 0x40 clear, nothing runs and the state is left exactly as it was.
    if (!(GameOptions() & kToolTipOption)) return;
    state.lastId = state.id;
    state.lastKey = state.key;
    GKHotspot* const previous = state.last;
    int32_t x = 0, y = 0;
    GKHotspot* candidate = FindCandidate(&x, &y);
    state.id = candidate ? candidate->id : 0;
    state.key = candidate ? ToolTipKey(state.id) : 0;
    state.last = candidate;
    state.lastPriority = candidate ? candidate->Priority() : 0;
    // The target is dropped and any popup closed when the mouse leaves it, or when the same
    // hotspot's key changes; the next frame then starts a new wait.
    if ((state.target && state.target != candidate) ||
        (candidate && candidate == previous && state.key != state.lastKey)) {
        state.target = nullptr;
        if (state.window) ToolTipsHide();
        state.pending = false;
    } else if (!state.target && candidate) {
        state.target = candidate;
        state.pending = true;
        state.stamp = platform::TimeGetTime();
        state.mouseX = x;
        state.mouseY = y;
    } else if (state.target && state.target == candidate) {
        state.mouseX = x;
        state.mouseY = y;
        if (state.window && ToolTipElapsed() >= kToolTipHideDelay) ToolTipsHide();
        if (state.pending && ToolTipElapsed() >= kToolTipShowDelay) {
            state.pending = false;
            state.stamp = platform::TimeGetTime();
            // Show before Create, since Create draws the text and sizes that Show has just
            // measured.
            ToolTipsShow();
            ToolTipsCreate();
        }
    }
}

void ToolTipsShow() {
    LoadResources();
    const char* text = TextOfKey(state.key);
    state.hasText = text != nullptr;
    state.text = text ? text : "";
    state.textWidth = state.textHeight = 0;
    if (!text) return;
    GKFontTextControl control(state.text.c_str(), 7, state.font);
    const int32_t w1 = control.GetTextWidth(state.text.c_str(), -1, false);
    const int32_t h1 = control.GetTextHeight(state.text.c_str(), -1);
    // The wrap width is six times GKIntSqrt of w1 x h1 x 8 / 5 / 6; for w1 = 300 and h1 = 12, the
    // argument is 960.
    const int32_t wrap = 6 * int32_t(GKIntSqrt(uint32_t(((w1 * h1 * 8) / 5) / 6)));
    // Wraps at that width with an unbounded height and measures twice, with flags 1 and then 0x27.
    // The second extent is kept, plus two pixels of width.
    static_cast<GKRect&>(control) = GKRect{0, 0, wrap, 99999};
    control.flags = 1;
    int32_t w = 0, h = 0;
    control.GetTextExtent(&w, &h);
    control.flags = 0x27;
    control.GetTextExtent(&w, &h);
    state.textWidth = w + 2;
    state.textHeight = h;
    // The game window's rectangle is taken only while no native dialog is open; Create uses it to
    // keep the popup inside.
    state.haveMainRect =
        !NativeDialogOpen() && GKWindow::GetRectInParent(MainWindow::GameWindow(), &state.mainRect);
}

void ToolTipsCreate() {
    // An open popup only records the key and is not redrawn.
    if (!state.hasText || !state.target) return;
    if (state.window) {
        state.shownKey = state.key;
        return;
    }
    GKBuffer* home = state.target->buffer;
    GKRect area{};
    // Ids below 50000 are placed against their buffer's window size and higher ids against the
    // buffer's own size. With neither, the area stays empty and both flips below apply.
    if (state.id < 50000) {
        const platform::WindowId w = home ? home->GetWindow() : 0;
        const platform::Rect r = w ? platform::WindowRect(w) : platform::Rect{};
        area = {0, 0, r.w, r.h};
    } else if (home) {
        area = {0, 0, home->Width(), home->Height()};
    }
    // Placed 10 right of and 20 below the mouse, flipping to the other side when it would pass the
    // edge. For mouseX 600, textWidth 80 and an area 640 wide, 610 + 80 > 640, so x = 510.
    int32_t x = state.mouseX + 10;
    if (x + state.textWidth > area.x + area.w) x = state.mouseX + 10 - 20 - state.textWidth;
    int32_t y = state.mouseY + 20;
    if (y + state.textHeight > area.y + area.h - 5) y = state.mouseY + 20 - 40 - state.textHeight;
    const int32_t w = state.textWidth + 4, h = state.textHeight + 4;
    // Moved into the parent's coordinates and clamped 14 pixels inside the right and bottom and 10
    // inside the left and top; the left and top clamps come last, so they win on a small window.
    if (!NativeDialogOpen() && state.haveMainRect) {
        const GKRect& m = state.mainRect;
        x += m.x;
        y += m.y;
        if (x > m.x + m.w - 14 - w) x = m.x + m.w - 14 - w;
        if (y > m.y + m.h - 14 - h) y = m.y + m.h - 14 - h;
        if (x < m.x + 10) x = m.x + 10;
        if (y < m.y + 10) y = m.y + 10;
    }
    state.window = GKWindow::CreateChild("ToolTip", ToolTipWindowProc, platform::WS_VISIBLE, x, y, w, h);
    if (!state.window) return;
    // The window and its buffer are held in the state until ToolTipsHide destroys them together.
    state.buffer = new GKWinBuffer(state.window, 16, true);
    state.buffer->SetPixelFormat(GKPixelFormat565);  // as the frame's cels are
    GKBuffer* previous = GKBuffer::SelectBuffer(state.buffer);
    GKRect whole{0, 0, w, h};
    // The frame is drawn first, then the text twice: white at (2,2) under black at (1,1), giving a
    // one-pixel shadow.
    if (state.cels) state.buffer->DrawFrame(state.cels, 0, &whole, kPaper);
    GKFontTextControl control(state.text.c_str(), 0x27, state.font);
    static_cast<GKRect&>(control) = GKRect{2, 2, state.textWidth, state.textHeight};
    state.buffer->SetColor(kWhite);
    control.Draw();
    static_cast<GKRect&>(control) = GKRect{1, 1, state.textWidth, state.textHeight};
    state.buffer->SetColor(kBlack);
    control.Draw();
    // The previously selected buffer is restored before presenting, so later drawing goes back
    // where it was.
    GKBuffer::SelectBuffer(previous);
    GKBuffer::PresentWhole(state.buffer);
    state.shownKey = state.key;
}

void ToolTipsHide() {
    // With no popup open, only the fields are cleared.
    if (state.window) GKWindow::DestroyWithBuffers(state.window);
    state.window = 0;
    state.buffer = nullptr;
}

void ResetToolTips() {
    // Texts and list are unloaded only if LoadResources ran; the fresh state that follows makes
    // the next show load everything again.
    ToolTipsHide();
    if (state.font) state.font->Remove();
    if (state.cels) state.cels->Remove();
    if (state.loaded) {
        GKText::Unload(kToolTipTextBase);
        GKStringListClear(GKStringListTooltips);
    }
    state = ToolTipState{};
}
