/*
 * Keeps named child windows of the main window at a remembered place and lets them be dragged.
 * Registration stores a heap copy of the name and the previous window procedure as window
 * properties, then subclasses the window with PopupWindowProc. Placement entries live in the
 * profile section, keyed by that name, and are read and written through ReadEntry and WriteEntry.
 * A drag runs through the single PopupDragHotspot: BeginDrag captures it and clips the pointer,
 * and HandleMessage moves the window until the left button is released, then saves. SavePopupInfo
 * and LoadPopupInfo move the whole section to and from a file stream.
 */
#include "game/PopupWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/GKConfig.h"
#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFormat.h"
#include "core/GKInputState.h"
#include "core/GKMemory.h"
#include "core/GKPath.h"
#include "game/Screens.h"
#include "graphics/GKBuffer.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "ui/GKUiState.h"
#include "ui/GKWindow.h"

using namespace platform;

// Made by MakePopupDragHotspot and deleted by FreePopupDragHotspot; while null, StartPopupDrag
// does nothing.
PopupHotspot* PopupDragHotspot = nullptr;

namespace {

constexpr const char* kSection = "PopupInfo";
constexpr const char* kTitle = "Title";
constexpr const char* kOldProc = "OldWndProc";
constexpr const char* kPickupId = "PickupID";
constexpr const char* kIsDialog = "IsDialog";
// A window whose property under this key is nonzero is never dragged; BeginDrag checks it.
constexpr const char* kNoDrag = "3DAppearance";
constexpr const char* kDefaultName = "PopupNameGoesHere";
// Seven numbers with a nonzero seventh, so the default popup's first restore writes it back as a
// six-number entry.
constexpr const char* kDefaultEntry = "0,20,0,0,0,20,1";
// Both the hotspot id and the priority the drag hotspot takes while a drag lasts.
constexpr uint32_t kDragId = 5;
constexpr size_t kNameBytes = 256;
// The longest key or value a placement stream may carry.
constexpr int32_t kLongestText = 255;

// Null for a window that was never registered, which is how every caller tells registered windows
// apart.
const char* NameOf(WindowId window) { return reinterpret_cast<const char*>(WindowProperty(window, kTitle)); }

// The entry's numbers: current x, y, kept x, y, placement x, y, and a seventh that asks for the
// entry to be written back without it. The count read.
int ReadEntry(const char* name, int numbers[7]) {
    // Only the default name has a fallback; any other missing entry reads as an empty string,
    // where sscanf returns EOF (-1), so callers see fewer than six numbers.
    const char* fallback = std::strcmp(name, kDefaultName) == 0 ? kDefaultEntry : "";
    const char* entry = GKGetProfileString(kSection, name, fallback, nullptr);
    return std::sscanf(entry, "%d,%d,%d,%d,%d,%d,%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3],
                       &numbers[4], &numbers[5], &numbers[6]);
}

// Writes six numbers only, so a seventh flag read by ReadEntry is dropped and the write-back
// happens once.
void WriteEntry(const char* name, const int n[6]) {
    GKSetProfileString(kSection, name, GKFormat("%d,%d,%d,%d,%d,%d", n[0], n[1], n[2], n[3], n[4], n[5]),
                       nullptr);
}

// The window's place in the main window's client coordinates.
Point PlaceInMain(WindowId window) {
    GKRect r;
    // A failed lookup gives the default point rather than an error.
    if (!GKWindow::GetRectInParent(window, &r)) return {};
    return {r.x, r.y};
}

// Moves the window to a place in the main window's client coordinates, its size kept.
void MoveInMain(WindowId window, Point at) {
    Rect r = WindowRect(window);
    // A popup-style window is placed in screen coordinates, so the client point is converted
    // first; a child window takes its parent's client coordinates as they are.
    if ((WindowStyle(window) & WS_POPUP) && GKMainWindow) at = ClientToScreen(GKMainWindow, at);
    MoveWindowTo(window, Rect{at.x, at.y, r.w, r.h});
}

// The axis of a placement that keeps the window inside the client area: 0 when it cannot fit.
int ClampInto(int at, int clientSize, int windowSize) {
    // Example: client width 640, window width 200, at 500 gives room 440 and the result 440; at
    // -10 gives 0; a 700-wide window gives room -60 and 0.
    const int room = clientSize - windowSize;
    if (room < 0 || at < 0) return 0;
    return std::min(at, room);
}

template <typename Apply>
void ForOneOrAll(WindowId window, Apply apply) {
    if (window) {
        apply(window);
        return;
    }
    if (!GKMainWindow) return;
    for (WindowId child : ChildrenOf(GKMainWindow)) apply(child);
}

void RestoreOne(WindowId window) {
    const char* name = NameOf(window);
    if (!name || !GKMainWindow) return;
    int n[7] = {};
    const int read = ReadEntry(name, n);
    if (read < 6) return;
    // A nonzero seventh number rewrites the entry as six numbers, so the flag is acted on only
    // once.
    if (read == 7 && n[6] != 0) WriteEntry(name, n);
    const Rect client = WindowRect(GKMainWindow);
    const Rect own = WindowRect(window);
    // The placement pair, not the current pair, decides where the window goes, clamped so it stays
    // inside the main window's client area.
    const Point to{ClampInto(n[4], client.w, own.w), ClampInto(n[5], client.h, own.h)};
    // Already in place: no move and no save, so the entry keeps its unclamped numbers.
    if (to == PlaceInMain(window)) return;
    MoveInMain(window, to);
    // Saving after the move stores the clamped place as both the current and the placement
    // position.
    SavePopupPlacement(window);
}

void SaveOne(WindowId window) {
    const char* name = NameOf(window);
    if (!name) return;
    int n[7] = {};
    const int read = ReadEntry(name, n);
    const Point at = PlaceInMain(window);
    // With no usable entry, fewer than three numbers read, the kept pair starts at the current
    // position; otherwise the earlier kept pair is preserved.
    const int keptX = read < 3 ? at.x : n[2];
    const int keptY = read < 3 ? at.y : n[3];
    const int entry[6] = {at.x, at.y, keptX, keptY, at.x, at.y};
    WriteEntry(name, entry);
}

// Reads a NUL-terminated text of at most kLongestText characters into `out`. A longer one is
// read to its end and `tooLong` set. False when the stream ends before the text does.
bool ReadText(GKFile& file, std::string& out, bool& tooLong) {
    char buffer[kLongestText + 1];
    const int32_t got = file.ReadString(buffer, int32_t(sizeof buffer));
    tooLong = false;
    // A text is complete when the last byte read is its NUL; the length stored excludes that NUL.
    if (got > 0 && buffer[got - 1] == '\0') {
        out.assign(buffer, size_t(got - 1));
        return true;
    }
    // Any shorter read without a NUL, including zero or negative counts, means the stream ended
    // inside the text.
    if (got < int32_t(sizeof buffer)) return false;  // cut by the stream's end
    tooLong = true;
    // A full buffer without a NUL at its end: the text goes on, so chunks are read until one ends
    // in NUL.
    char last = buffer[kLongestText];
    // The rest of the text, up to its NUL.
    while (last != '\0') {
        const int32_t more = file.ReadString(buffer, int32_t(sizeof buffer));
        if (more <= 0) return false;
        last = buffer[more - 1];
        // A short chunk that does not end in NUL means the stream ended before the text did.
        if (last != '\0' && more < int32_t(sizeof buffer)) return false;
    }
    return true;
}

}  // namespace

void MakePopupDragHotspot() {
    if (!PopupDragHotspot) PopupDragHotspot = new PopupHotspot();
}

void FreePopupDragHotspot() {
    if (!PopupDragHotspot) return;
    // Removes the list entry with this id only when that entry is this object, then drops the
    // capture so no freed pointer stays captured.
    if (GKHotspotFind(PopupDragHotspot->id, 0) == PopupDragHotspot) GKHotspotRemove(PopupDragHotspot->id, 0);
    if (GKCapturedHotspot == PopupDragHotspot) GKCapturedHotspot = nullptr;
    delete PopupDragHotspot;
    PopupDragHotspot = nullptr;
}

void RegisterPopupWindow(WindowId window, const char* name, uint32_t pickupPriority) {
    // A dead window or null name returns before anything, placement restore included.
    if (!IsWindowAlive(window) || !name) return;
    // At most kNameBytes - 1 (255) characters of the name are used.
    std::string cut(name, strnlen(name, kNameBytes - 1));
    cut.resize(size_t(GKPathExtension(cut.c_str()) - cut.c_str()));
    // Set-up happens only on the first registration; later calls only restore the placement.
    if (!NameOf(window)) {
        // The copy is released by UnregisterPopupWindow through GKFree; if it cannot be allocated,
        // the call returns without restoring.
        char* title = static_cast<char*>(GKAlloc(cut.size() + 1, 1));
        if (!title) return;
        std::memcpy(title, cut.c_str(), cut.size() + 1);
        SetWindowProperty(window, kTitle, reinterpret_cast<intptr_t>(title));
        if ((WindowStyle(window) & WS_CAPTION) == 0) SetWindowTitle(window, cut);
        // The replaced procedure is stored so PopupWindowProc can forward to it and
        // UnregisterPopupWindow can put it back.
        WindowProc old = SetWindowProcedure(window, &PopupWindowProc);
        SetWindowProperty(window, kOldProc, reinterpret_cast<intptr_t>(old));
        if (pickupPriority) {
            GKHotspot* lowest = nullptr;
            for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, pickupPriority, 0); h; h = h->filterNext)
                if (!lowest || h->id < lowest->id) lowest = h;
            // An existing callback is never replaced, and in that case no PickupID property is
            // stored.
            if (lowest && !lowest->messageCallback) {
                lowest->messageCallback = &PopupPickupCallback;
                SetWindowProperty(window, kPickupId, intptr_t(lowest->id));
            }
        }
    }
    RestorePopupPlacement(window);
}

void UnregisterPopupWindow(WindowId window, bool forget) {
    char* name = const_cast<char*>(NameOf(window));
    if (!name) return;
    // Puts the window's previous procedure back before the name is freed.
    if (auto old = reinterpret_cast<WindowProc>(WindowProperty(window, kOldProc)))
        SetWindowProcedure(window, old);
    if (forget) GKSetProfileString(kSection, name, nullptr, nullptr);
    if (const auto pickup = uint32_t(WindowProperty(window, kPickupId))) {
        GKHotspot* h = GKHotspotFind(pickup, 0);
        // Clears the callback only while it is still this file's, leaving one set elsewhere
        // untouched.
        if (h && h->messageCallback == &PopupPickupCallback) h->messageCallback = nullptr;
    }
    GKFree(name);
    RemoveWindowProperty(window, kTitle);
    RemoveWindowProperty(window, kOldProc);
    RemoveWindowProperty(window, kPickupId);
}

void RestorePopupPlacement(WindowId window) { ForOneOrAll(window, RestoreOne); }
void SavePopupPlacement(WindowId window) { ForOneOrAll(window, SaveOne); }

void StartPopupDrag(WindowId window) {
    if (PopupDragHotspot) PopupDragHotspot->BeginDrag(window);
}

void PopupHotspot::BeginDrag(WindowId dragged) {
    if (!GKMainWindow || WindowProperty(dragged, kNoDrag) != 0) return;
    const Point at = PlaceInMain(dragged);
    const Point pointer = PointerPosition();
    // Window origin minus pointer; HandleMessage adds the new pointer back. Example: window at
    // (100,50), pointer at (400,300) gives offset (-300,-250); pointer at (410,295) then moves the
    // window to (110,45).
    offsetX = at.x - pointer.x;
    offsetY = at.y - pointer.y;
    // The clip rectangle is the client area in screen coordinates: the size from the main window,
    // the corner converted from client (0,0).
    Rect client = WindowRect(GKMainWindow);
    const Point corner = ClientToScreen(GKMainWindow, {0, 0});
    client.x = corner.x;
    client.y = corner.y;
    ClipPointer(&client);
    id = kDragId;
    SetPriority(kDragId);
    // Unlinked before GKHotspotAdd so the object enters the list as a fresh node each drag.
    next = prev = nullptr;
    GKHotspotAdd(this);
    GKCapturedHotspot = this;
    window = dragged;
}

uint32_t PopupHotspot::HandleMessage(uint32_t) {
    // While the left button is held, the window follows the pointer; on release the hotspot leaves
    // the list, capture and clipping end, and the place is saved.
    if (GKInputState.left != 0) {
        const Point pointer = PointerPosition();
        MoveInMain(window, {pointer.x + offsetX, pointer.y + offsetY});
        return GKHR_CONSUMED;
    }
    GKHotspotRemove(id, 0);
    GKCapturedHotspot = nullptr;
    ClipPointer(nullptr);
    SavePopupPlacement(window);
    return GKHR_CONSUMED;
}

uint32_t PopupPickupCallback(GKHotspot* hotspot, uint32_t message) {
    // A left press inside the hotspot starts dragging the window of the hotspot's buffer; the
    // hotspot's own handling still runs afterwards.
    if ((message & GKHM_INSIDE) && (GKInputState.left & GKButtonPressed) && hotspot->buffer)
        StartPopupDrag(hotspot->buffer->GetWindow());
    return hotspot->HandleMessage(message);
}

intptr_t PopupWindowProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto old = reinterpret_cast<WindowProc>(WindowProperty(window, kOldProc));
    // A window without a stored procedure falls back to the default procedure.
    if (!old) old = &DefaultWindowProcedure;
    switch (message) {
        case WM_NCHITTEST: {
            const intptr_t hit = old(window, message, wParam, lParam);
            // During a modal dialog, a window whose IsDialog property is not the current depth
            // reports itself transparent, so the mouse reaches the window beneath.
            if (DialogDepth != 0 && WindowProperty(window, kIsDialog) != DialogDepth) return HTTRANSPARENT;
            return hit;
        }
        case WM_DESTROY:
            // The previous procedure was read before this call restores it, so it still receives
            // WM_DESTROY below.
            UnregisterPopupWindow(window, false);
            break;
        case WM_CHILDACTIVATE:
            SavePopupPlacement(window);
            break;
        case WM_SYSCOMMAND:
            // The mask drops the low four bits before comparison; a caption move is replaced by
            // this file's drag and not passed on.
            if ((wParam & 0xFFF0) == SC_MOVE) {
                StartPopupDrag(window);
                return 0;
            }
            break;
        default:
            break;
    }
    return old(window, message, wParam, lParam);
}

bool SavePopupInfo(GKFile* file) {
    if (!file) return false;
    // With a null key, the result is read as NUL-separated key names ending at an empty one, and
    // this function frees it.
    char* keys = const_cast<char*>(GKGetProfileString(kSection, nullptr, "", nullptr));
    std::vector<std::string> names;
    for (const char* key = keys; key && *key; key += std::strlen(key) + 1) names.emplace_back(key);
    GKFree(keys);
    // The count must fit the 16-bit field, so names past 65535 are not written.
    if (names.size() > 0xFFFF) names.resize(0xFFFF);
    const uint8_t count[2] = {uint8_t(names.size() & 0xFF), uint8_t(names.size() >> 8)};
    bool written = file->Write(count, 2) == 2;
    for (const std::string& key : names) {
        const std::string value = GKGetProfileString(kSection, key.c_str(), "", nullptr);
        // The write comes before the && so every entry is still written after an earlier failure;
        // each write must cover the text and its NUL.
        written = file->WriteString(key.c_str(), 0) == int32_t(key.size() + 1) && written;
        written = file->WriteString(value.c_str(), 0) == int32_t(value.size() + 1) && written;
    }
    return written;
}

bool LoadPopupInfo(GKFile* file) {
    if (!file) return false;
    uint8_t count[2] = {};
    bool whole = file->Read(count, 2) == 2;
    // A short count read means zero entries and a false result, but placements are still restored
    // below.
    const int entries = whole ? count[0] | (count[1] << 8) : 0;
    for (int i = 0; i < entries && whole; ++i) {
        std::string key, value;
        bool keyTooLong = false, valueTooLong = false;
        // The value is read only after the key was read in full.
        whole = ReadText(*file, key, keyTooLong) && ReadText(*file, value, valueTooLong);
        if (!whole) {
            GKReportError("LoadPopupInfo: the placement stream ends inside entry %d of %d", i + 1, entries);
            break;
        }
        // The stream is already past an over-long entry, so later entries are still read.
        if (keyTooLong || valueTooLong) {
            GKReportError("LoadPopupInfo: entry %d passed over: its %s is longer than %d characters", i + 1,
                          keyTooLong ? "name" : "value", kLongestText);
            continue;
        }
        GKSetProfileString(kSection, key.c_str(), value.c_str(), nullptr);
    }
    // Runs even after an early end, applying whatever entries were stored before it.
    RestorePopupPlacement(0);
    return whole;
}
