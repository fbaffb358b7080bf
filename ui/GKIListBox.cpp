/*
 * Implements a list box on top of a button, read from a record or made in code, whose items, text
 * and drawing come from a derived class. HandleMessage runs once per mouse message. It snapshots
 * the selection, caret and anchor, lets a column drag take the mouse first, then hit-tests the
 * items counted by the last Draw and updates selection, caret and anchor. Those setters call
 * InvalidateItem, which raises the redraw count. Draw then repaints either everything or only the
 * items whose state bits ask for it, and stores how many items fit, which paging keys and the
 * scroll bar buddy use. Free functions reach a list through its hotspot id.
 */
#include "ui/GKIListBox.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/GKCursor.h"
#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKInputState.h"
#include "core/GKString.h"
#include "graphics/GKBuffer.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "ui/GKFocus.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKRecordReader.h"

namespace {

// Written first in the saved tail; the constructor reads this position and ignores it.
constexpr uint32_t kTailVersion = 1000;
constexpr uint32_t kClicked = GKButtonPressed | GKButtonDoubleClicked;
constexpr int kResizeCursor = 32644;  // the system's west-east arrows
// Pixels either side of a column boundary that still grab it: a boundary at x 120 is grabbed from
// 118 to 122.
constexpr int32_t kGrabDistance = 2;
constexpr uint32_t kMaxExtent = 32767;

// A hotspot that is not a list box casts to null, as does a null hotspot.
GKIListBox* AsList(GKHotspot* h) { return h ? dynamic_cast<GKIListBox*>(h) : nullptr; }
GKIListBox* FindList(uint32_t id) { return id ? AsList(GKHotspotFind(id, 0)) : nullptr; }

// Half-open rectangle; the right and bottom edges are summed in 64 bits so x + w near the int32
// limit cannot wrap. With x 10 and w 5, columns 10 to 14 are inside.
bool Inside(const GKRect& r, int32_t px, int32_t py) {
    return r.x <= px && int64_t(px) < int64_t(r.x) + r.w && r.y <= py && int64_t(py) < int64_t(r.y) + r.h;
}

}  // namespace

// The button base consumes its part of the record first; the list tail then follows in the same
// order and widths as Save writes it.
GKIListBox::GKIListBox(GKInterface* owner_, uint32_t type_, GKRecordReader* record)
    : GKIButton(owner_, type_, record) {
    InitState();
    if (!record) {
        // A list made in code tracks the mouse; one from a file carries TRACK in its flags.
        AddFlags(GKHS_TRACK);
        return;
    }
    record->U32();  // the tail's version, not consulted
    style = record->U32();
    // Read as unsigned, so a stored negative becomes huge and clamps to kMaxExtent.
    itemHeight = int32_t(std::min<uint32_t>(record->U32(), kMaxExtent));
    sortOrder = int32_t(record->U32());
    // The column count is 16 bits, matching the 2 bytes Save writes.
    int32_t n = record->I16();
    // Reading stops at the first failure, and a column whose reads failed is not set.
    for (int32_t i = 0; i < n && !record->Failed(); ++i) {
        // Sizes past any screen would only overflow the sums of the column and item walks.
        int32_t width = int32_t(std::min<uint32_t>(record->U32(), kMaxExtent));
        uint32_t columnFlags = record->U32();
        if (!record->Failed()) SetColumn(i, width, columnFlags);
    }
}

// The qualified call runs this class's ResetContent, not an override.
void GKIListBox::InitState() {
    style = 0;
    sortOrder = 1;
    itemHeight = 0;
    hScroll = 0;
    drawnCount = 0;
    frameDrawn = false;
    GKIListBox::ResetContent();
}

void GKIListBox::RedrawFully() {
    fullRedraw = true;
    redrawCount = 1;
}

// -1 means no item for every index field; redraws everything.
void GKIListBox::ResetContent() {
    count = 0;
    top = unused = selected = prevSelected = caret = prevCaret = anchor = prevAnchor = -1;
    rangeStart = rangeEnd = -1;
    visible = 0;
    RedrawFully();
}

// Stores the count alone and returns the old one; top, selection, caret and anchor are left as
// they are.
int32_t GKIListBox::SetCount(int32_t n) { return std::exchange(count, n); }

// Clamps into 0 to count-1, or -1 when empty: with count 10, index 15 gives top 9. Repaints only
// when top moves, and returns the previous top.
int32_t GKIListBox::SetTopIndex(int32_t index) {
    int32_t old = top;
    top = count ? std::clamp(index, 0, count - 1) : -1;
    if (top != old) RedrawFully();
    return old;
}

// The scroll bar's position is the top item; returns the clamped top actually used.
int32_t GKIListBox::SetPos(int32_t position) {
    SetTopIndex(position);
    return top;
}

void GKIListBox::ResizeForScrollBar(int32_t dw, int32_t dh) {
    SetRect(GrowIntoBarRoom(Bounds(), dw, dh));
    RedrawFully();
}

// An unchanged or out-of-range index returns the old caret with nothing done; -1 is accepted and
// clears the caret. Warping centres the pointer on the item, in coordinates relative to the list's
// bounds.
int32_t GKIListBox::SetCaret(int32_t index, bool warp) {
    int32_t old = caret;
    if (index == old || index < -1 || index >= count) return old;
    caret = index;
    GKRect r;
    if (warp && index >= 0 && GetItemRect(index, &r))
        GKWarpPointer(id, r.x - Bounds().x + r.w / 2, r.y - Bounds().y + r.h / 2);
    // Both items repaint so the mark moves. Re-entry through InvalidateItem and ActivateItem stops
    // because the stored state already matches.
    InvalidateItem(index);
    InvalidateItem(old);
    return old;
}

int32_t GKIListBox::SetAnchor(int32_t index) {
    int32_t old = anchor;
    if (index == old || index < -1 || index >= count) return old;
    anchor = index;
    InvalidateItem(index);
    InvalidateItem(old);
    return old;
}

// One field holds the selection, so selecting an item replaces the previous one. With selected 3,
// SelectItem(5, 1) sets selected to 5 and repaints items 5 and 3. When the state already matches,
// nothing repaints.
bool GKIListBox::SelectItem(int32_t index, int32_t how) {
    bool was = IsSelected(index);
    bool on = how == -1 ? !was : how != 0;
    if (was == on) return was;
    int32_t old = selected;
    selected = on ? index : -1;
    // The item that loses the selection changes too.
    InvalidateItem(index);
    InvalidateItem(old);
    // The item selected when this message began also repaints if it has since lost the selection.
    if (prevSelected != old) InvalidateItem(prevSelected);
    return was;
}

// Both ends clamp, and they swap if reversed: with count 5, from 7 and to 0 become 0 to 4.
// Selecting leaves only the last index selected. Deselecting clears only the item that holds the
// selection.
void GKIListBox::SelectRange(int32_t from, int32_t to, int32_t how) {
    if (!count || (from < 0 && to < 0)) return;
    from = std::clamp(from, 0, count - 1);
    to = std::clamp(to, 0, count - 1);
    if (from > to) std::swap(from, to);
    for (int32_t i = from; i <= to; ++i) SelectItem(i, how);
}

// Needs both range ends set by earlier clicks.
void GKIListBox::SelectShiftRange(int32_t how) {
    if (rangeStart >= 0 && rangeEnd >= 0) SelectRange(rangeStart, rangeEnd, how);
}

bool GKIListBox::SelectByPrefix(const char* text, int32_t on, int32_t after) {
    return SelectItem(FindPrefix(text, after), on);
}

// In this class SortItems does nothing, so only the stored order changes unless a derived class
// sorts.
int32_t GKIListBox::SetSortOrder(int32_t order) {
    if (order == -2) return sortOrder;
    int32_t old = std::exchange(sortOrder, order);
    if (style & GKLS_SORTED) SortItems(-2);
    return old;
}

// An index outside the array gives a zero-width column with no flags.
GKListColumn GKIListBox::GetColumn(int32_t i) const {
    return i >= 0 && i < columns.count ? columns.data[i] : GKListColumn{};
}

// A negative index or a failed growth returns 0 and changes nothing.
int32_t GKIListBox::SetColumn(int32_t i, int32_t width, uint32_t columnFlags) {
    if (i < 0 || (i >= columns.count && !columns.SetSize(i + 1))) return 0;
    GKListColumn& c = columns.data[i];
    int32_t old = c.width;
    c.width = width;
    c.flags = columnFlags == uint32_t(-1) ? 8 : columnFlags;
    RedrawFully();
    return old;
}

// Not clamped; Draw shifts items and separators left by this many pixels.
int32_t GKIListBox::SetHScroll(int32_t pixels) {
    int32_t old = std::exchange(hScroll, pixels);
    if (old != pixels) RedrawFully();
    return old;
}

// The index is ignored: one height serves every item in this class.
void GKIListBox::SetItemHeight(int32_t, int32_t height) {
    if (height == itemHeight) return;
    itemHeight = height;
    RedrawFully();
}

// Adds heights from top down to the item, or subtracts them for items above top. With height 20,
// top 3 and bounds y 100, item 5 gets y 140 and item 1 gets y 60.
bool GKIListBox::GetItemRect(int32_t index, GKRect* rect) {
    if (!Valid(index)) return false;
    int32_t at = Bounds().y;
    if (index >= top) {
        for (int32_t i = std::max(top, 0); i < index; ++i) at += GetItemHeight(i);
    } else {
        for (int32_t i = index; i < top; ++i) at -= GetItemHeight(i);
    }
    *rect = {Bounds().x, at, Bounds().w, GetItemHeight(index)};
    return true;
}

// Subtracts heights from the offset, starting at top, until the offset goes negative. With offset
// 45 and height 20, the walk gives 25, then 5, then -15, so the result is top + 2. Gives -1 below
// the last item.
int32_t GKIListBox::ItemFromPoint(int32_t px, int32_t py) {
    if (!Inside(Bounds(), px, py) || top < 0) return -1;
    int32_t left = py - Bounds().y;
    for (int32_t i = top; i < count; ++i) {
        left -= GetItemHeight(i);
        if (left < 0) return i;
    }
    return -1;
}

// Searches from after + 1 and wraps around. With count 5 and after 2, the order is 3, 4, 0, 1, 2.
// An after outside 0 to count-2 starts at item 0. Compares the first strlen(text) characters
// without case. Items without text are skipped, so this class alone never matches.
int32_t GKIListBox::FindPrefix(const char* text, int32_t after) {
    if (!count || !text) return -1;
    if (after < 0 || after > count - 2) after = -1;
    int32_t n = int32_t(std::strlen(text));
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = (after + 1 + k) % count;
        const char* item = GetItemText(i);
        if (item && GKStringCompareNNoCase(item, text, n) == 0) return i;
    }
    return -1;
}

// Same wrapping order as FindPrefix, comparing the whole string without case.
int32_t GKIListBox::FindExact(const char* text, int32_t after) {
    if (!count || !text) return -1;
    if (after < 0 || after > count - 2) after = -1;
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = (after + 1 + k) % count;
        const char* item = GetItemText(i);
        if (item && GKStringCompareNoCase(item, text) == 0) return i;
    }
    return -1;
}

// Only caret, anchor and selection are stored here. A cleared bit removes the caret or anchor only
// if this item holds it. Other bits in state are not kept by this class.
uint32_t GKIListBox::ActivateItem(int32_t index, uint32_t state) {
    uint32_t old = GetItemState(index);
    if (state & GKLIS_ANCHOR)
        SetAnchor(index);
    else if (anchor == index)
        SetAnchor(-1);
    if (state & GKLIS_CARET)
        SetCaret(index, false);
    else if (caret == index)
        SetCaret(-1, false);
    SelectItem(index, (state & GKLIS_SELECTED) ? 1 : 0);
    return old;
}

// Built from the index fields on every call; there is no per-item storage here.
uint32_t GKIListBox::GetItemState(int32_t index) {
    uint32_t s = 0;
    if (index == caret) s |= GKLIS_CARET;
    if (index == anchor) s |= GKLIS_ANCHOR;
    if (IsSelected(index)) s |= GKLIS_SELECTED;
    // While the selection, caret or anchor differs from the snapshot taken at the start of the
    // message, every item reports these bits. They fall inside the mask Draw tests, so all drawn
    // items repaint.
    if (selected != prevSelected || caret != prevCaret || anchor != prevAnchor) s |= 0x50;
    return s;
}

// Any other how returns the old state and changes nothing.
uint32_t GKIListBox::SetItemState(int32_t index, uint32_t bits, int32_t how) {
    uint32_t old = GetItemState(index);
    if (how == 1) return ActivateItem(index, old | bits);
    if (how == 0) return ActivateItem(index, old & ~bits);
    if (how == -1) return ActivateItem(index, old ^ bits);
    return old;
}

// Asks for a partial redraw only when none is pending or a partial one is being drawn. A full
// request such as RedrawFully's count of 1 is never lowered, and ALWAYSDRAW hotspots are left
// alone.
void GKIListBox::InvalidateItem(int32_t index) {
    if (!Valid(index)) return;
    SetItemState(index, GKLIS_CHANGED, 1);
    if ((redrawCount == 0 || redrawCount == kListPartialDrawing) && !(Flags() & GKHS_ALWAYSDRAW))
        redrawCount = kListPartialRedraw;
}

// Sorts only when the sorted bit turns on.
uint32_t GKIListBox::SetStyle(uint32_t newStyle) {
    uint32_t old = std::exchange(style, newStyle);
    if ((newStyle & GKLS_SORTED) && !(old & GKLS_SORTED)) SortItems(-2);
    if ((old & GKLS_MULTIPLE) && !(newStyle & GKLS_MULTIPLE)) {
        // One selection remains: the last one made.
        int32_t keep = selected;
        // SelectRange clamps count to the last index, clearing the selection before the kept item
        // is selected again.
        SelectRange(0, count, 0);
        SelectItem(keep, 1);
    }
    return old;
}

// SetStyle runs only when GKModifyBits reports a change, with the style it computed.
uint32_t GKIListBox::ModifyStyle(uint32_t bits, int32_t how) {
    uint32_t old = style, changed = 0;
    if (GKModifyBits(old, bits, how, &changed)) SetStyle(changed);
    return old;
}

void GKIListBox::ShowResizeCursor() {
    GKSetCustomCursor(platform::LoadStandardCursor(kResizeCursor), int32_t(Priority()));
}

// The x of column i's right boundary: bounds x - 4 plus the widths of columns 0 to i. With x 10
// and widths 50 and 60, column 1 gives 116.
int32_t GKIListBox::ColumnRight(int32_t i) const {
    int32_t at = Bounds().x - 4;
    for (int32_t j = 0; j <= i && j < columns.count; ++j) at += columns.data[j].width;
    return at;
}

// Has two phases. While a drag is active, the column follows the mouse until the button is
// released or the message reports the mouse lost. Otherwise it looks for a boundary near the mouse
// and starts a drag on a click.
bool GKIListBox::DragColumns(uint32_t message) {
    if (!(style & GKLS_RESIZECOLUMNS) || !columns.count) return false;
    int32_t mx = GKInputState.mouseX;
    uint32_t left = GKInputState.left;
    if (dragColumn_ >= 0) {
        // Capture is released only if this list holds it. Returning false lets HandleMessage treat
        // the message normally.
        if (!(left & GKButtonDown) || message == GKHM_LOST) {
            dragColumn_ = -1;
            if (GKCapturedHotspot == this) GKCapturedHotspot = nullptr;
            return false;
        }
        if (mx != dragX_) {
            GKListColumn& c = columns.data[dragColumn_];
            // Width runs from the column's left edge to the mouse, less the offset at the grab, so
            // the boundary does not jump. Start 60, offset 2 and mouse 150 give 88.
            int32_t start = dragColumn_ ? ColumnRight(dragColumn_ - 1) : Bounds().x - 4;
            int32_t width = mx - start - dragGrab_;
            // Past the right edge the overshoot counts twice: edge 300 and mouse 310 add 10 more.
            if (mx > Bounds().x + Bounds().w) width += mx - (Bounds().x + Bounds().w);
            width = std::max(width, 0);
            int32_t grown = width - c.width;
            c.width = width;
            // The next column gives or takes the difference; the last column's boundary moves alone.
            if (dragColumn_ + 1 < columns.count) {
                GKListColumn& n = columns.data[dragColumn_ + 1];
                // If the next column would go negative, the dragged column gives back the
                // shortfall. Grown 30 against a next width of 20 leaves the next at 0 and trims
                // the dragged one by 10.
                n.width -= grown;
                if (n.width < 0) {
                    c.width += n.width;
                    n.width = 0;
                }
            }
            dragX_ = mx;
            RedrawFully();
        }
        ShowResizeCursor();
        return true;
    }
    if (!(message & GKHM_INSIDE)) return false;
    int32_t grab = -1, grabOffset = 0;
    // The first non-fixed column within reach wins. A boundary scrolled past an edge is grabbed
    // from within reach of that edge, with no offset.
    for (int32_t i = 0; i < columns.count && grab < 0; ++i) {
        if (columns.data[i].flags & GKLC_FIXED) continue;
        int32_t b = ColumnRight(i);
        if (std::abs(mx - b) <= kGrabDistance) {
            grab = i;
            grabOffset = mx - b;
        } else if ((b > Bounds().x + Bounds().w && mx >= Bounds().x + Bounds().w - kGrabDistance) ||
                   (b < Bounds().x && mx <= Bounds().x + kGrabDistance)) {
            grab = i;
        }
    }
    if (grab < 0) return false;
    // A click starts a drag only when no hotspot holds capture; hovering alone still shows the
    // resize cursor.
    if ((left & kClicked) && !GKCapturedHotspot) {
        dragColumn_ = grab;
        dragX_ = mx;
        dragGrab_ = grabOffset;
        GKCapturedHotspot = this;
    }
    ShowResizeCursor();
    return true;
}

// The list is a tab stop only while it has items.
uint32_t GKIListBox::HandleMessage(uint32_t message) {
    uint32_t result = 0;
    if (count)
        AddFlags(GKHS_TABSTOP);
    else
        RemoveFlags(uint32_t(GKHS_TABSTOP));
    // These snapshots feed SelectItem, GetItemState and the change checks at the end of this
    // method.
    prevSelected = selected;
    prevCaret = caret;
    prevAnchor = anchor;
    frameDrawn = false;
    for (int32_t i = 0; i < count; ++i) SetItemState(i, GKLIS_FRAME, 0);

    // When the column drag takes the mouse, clicks do not reach the items.
    bool dragging = DragColumns(message);
    bool inside = (message & GKHM_INSIDE) && !dragging;
    uint32_t left = GKInputState.left;
    if (inside) {
        if (left & kClicked) result |= GKHR_NOTIFY;
        result |= GKHR_CONSUMED;
    }
    int32_t hover = -1, pressed = -1;
    if (count && inside) {
        int32_t item = -1;
        GKRect r;
        // Only items counted by the last Draw are hit-tested; before any draw, visible is 0 and
        // nothing can be hit.
        for (int32_t i = std::max(top, 0); i < top + visible && i < count && item < 0; ++i)
            if (GetItemRect(i, &r) && Inside(r, GKInputState.mouseX, GKInputState.mouseY)) item = i;
        if (item >= 0 && !(GetItemState(item) & GKLIS_DISABLED)) {
            hover = item;
            if (left & kClicked) {
                uint32_t mods = GKInputState.modifiers;
                bool ctrl = mods & GKModCtrl, shift = mods & GKModShift;
                if (!Multiple()) {
                    SelectItem(item, 1);
                } else if (ctrl && shift) {
                    rangeEnd = item;
                    SelectShiftRange(IsSelected(rangeStart) ? 1 : 0);
                } else if (shift) {
                    SelectRange(0, count - 1, 0);
                    rangeEnd = item;
                    SelectShiftRange(1);
                } else if (ctrl) {
                    SelectItem(item, -1);
                    rangeStart = item;
                } else {
                    SelectRange(0, count - 1, 0);
                    SelectItem(item, 1);
                    rangeStart = item;
                }
            }
            // The anchor stays set only while the button is held on the item that began the range.
            if ((left & GKButtonDown) && item == rangeStart) pressed = item;
        }
    }
    // The caret follows the mouse and goes to -1 off the items, replacing any caret the keys set.
    SetCaret(hover, false);
    SetAnchor(pressed);
    // Events play only when the caret or selection lands on a real item.
    if (caret != prevCaret && caret >= 0) PlayEvent(1);
    if (selected != prevSelected && selected >= 0) PlayEvent(2);
    if (caret >= 0) AddFlags(GKHS_PENDING);
    if ((style & GKLS_NOTIFY) && selected != prevSelected) result |= GKHR_NOTIFY;
    // Only the inside bit is forwarded to the scroll bar, and only for a consumed message.
    if (scrollBar && (result & GKHR_CONSUMED)) GKHotspotSendMessage(scrollBar->id, message & GKHM_INSIDE);
    return result;
}

uint32_t GKIListBox::HandleKey(uint32_t code) {
    if (code == GKKEY_FOCUS) {
        if (!count) return 0;
        auto shown = [this](int32_t i) { return i >= top && i < top + visible; };
        // Warps to the caret if it is shown, else the selection if it is shown, else the top item,
        // 16 pixels inside the right edge.
        int32_t target = shown(caret) ? caret : shown(selected) ? selected : top;
        GKRect r;
        int32_t dy = GetItemRect(target, &r) ? r.y - Bounds().y + r.h / 2 : kWarpCentre;
        GKWarpPointer(id, Bounds().w - 16, dy);
        return 1;
    }
    if (code != GKKEY_PRESSED) return 0;
    // Keys are ignored while another hotspot holds capture.
    if (GKCapturedHotspot && GKCapturedHotspot != this) return 0;
    int32_t key = GKInputState.virtualKey;
    if (key == platform::VK_TAB || key == 10 || key == platform::VK_LEFT || key == platform::VK_RIGHT)
        return 0;
    // In single selection the caret joins the moved selection and the pointer follows it. Every
    // key press that gets this far returns all bits set, whether or not GKListBoxKey acted.
    if (GKListBoxKey(id, key) == 1 && !Multiple()) {
        SetCaret(selected, false);
        HandleKey(GKKEY_FOCUS);
    }
    return uint32_t(-1);
}

void GKIListBox::Draw() {
    if (Flags() & GKHS_HIDDEN) return;
    // An ending partial redraw paints nothing and resets the count.
    if (redrawCount == kListPartialEnd) {
        fullRedraw = false;
        redrawCount = 0;
        return;
    }
    // Counts outside the partial range, such as RedrawFully's 1 or 0, force a full repaint.
    if (redrawCount < kListPartialEnd || redrawCount > kListPartialRedraw) fullRedraw = true;
    // frameDrawn is cleared by each HandleMessage, so later draws before the next message repaint
    // the frame again.
    if (fullRedraw || frameDrawn) {
        GKIButton::Draw();
        DrawItem(kListBackground, Bounds().x, Bounds().y, 0);
        if (style & GKLS_SEPARATORS) {
            // Separators sit at each column boundary shifted by hScroll, and are drawn only inside
            // the bounds.
            int32_t at = Bounds().x - hScroll - 4;
            for (int32_t i = 0; i < columns.count; ++i) {
                at += columns.data[i].width;
                if (at >= Bounds().x && at < Bounds().x + Bounds().w &&
                    !(columns.data[i].flags & GKLC_NOSEPARATOR))
                    DrawItem(kListSeparator, at, Bounds().y, 0);
            }
        }
        frameDrawn = true;
    }
    if (!count || !buffer) {
        fullRedraw = false;
        return;
    }
    GKRect clip;
    buffer->GetClipRect(&clip);
    // Items draw inside the intersection of the buffer clip and the bounds; an empty intersection
    // draws nothing.
    int32_t l = std::max(clip.x, Bounds().x), t = std::max(clip.y, Bounds().y);
    int32_t r = std::min(clip.x + clip.w, Bounds().x + Bounds().w),
            b = std::min(clip.y + clip.h, Bounds().y + Bounds().h);
    if (r <= l || b <= t) {
        fullRedraw = false;
        return;
    }
    buffer->SetClipRectXYWH(l, t, r - l, b - t);
    uint32_t mode = GKLD_ERASE;
    // A partial redraw erases each changed item. A full one draws whole items, erasing unless the
    // hotspot restores its background.
    if (fullRedraw) mode = (Flags() & GKHS_RESTOREBACK) ? GKLD_WHOLE : GKLD_WHOLE | GKLD_ERASE;
    int32_t at = Bounds().y, shown = 0, bottom = Bounds().y + Bounds().h;
    for (int32_t i = std::max(top, 0); i < count && at < bottom; ++i) {
        int32_t ih = GetItemHeight(i);
        // With whole items, drawing stops at the first item that would overflow the bottom.
        if ((style & GKLS_WHOLEITEMS) && at + ih > bottom) break;
        uint32_t state = GetItemState(i);
        if (state & 0x30) state |= 0x30;
        if (fullRedraw || (state & 0x70)) DrawItem(i, Bounds().x - hScroll, at, state | mode);
        ActivateItem(i, state & ~uint32_t(GKLIS_CHANGED));
        // Only items that fit wholly count. With height 100 and items of 30, four draw but three
        // count, so visible is 3.
        if (at + ih <= bottom) ++shown;
        at += ih;
    }
    buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
    visible = shown;
    fullRedraw = false;
}

// The base saves the enlarged rectangle, which is restored before the result is checked.
bool GKIListBox::Save(GKFile* file) {
    // The rectangle as authored, with the room given to the scroll bar.
    const GKRect shown = Bounds();
    SetRect({shown.x, shown.y, shown.w + shrinkW, shown.h + shrinkH});
    bool saved = GKIButton::Save(file);
    SetRect(shown);
    if (!saved) return false;
    std::vector<uint8_t> out;
    // Writes each value little-endian in the given number of bytes, matching the constructor's
    // reads.
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    put(kTailVersion, 4);
    put(style, 4);
    put(uint32_t(itemHeight), 4);
    put(uint32_t(sortOrder), 4);
    put(uint32_t(columns.count), 2);
    for (int32_t i = 0; i < columns.count; ++i) {
        put(uint32_t(columns.data[i].width), 4);
        put(columns.data[i].flags, 4);
    }
    file->Write(out.data(), out.size());
    // Success is judged by the last error after the write.
    return GKLastError != GKErrWrite;
}

int32_t GKListBoxKey(uint32_t id, int32_t key) {
    GKIListBox* list = FindList(id);
    if (!list || !list->count) return -1;
    bool multiple = list->style & GKLS_MULTIPLE;
    // The current item is the caret when multiple selection is on, else the selection; -1 counts
    // as 0.
    int32_t current = std::max(multiple ? list->caret : list->selected, 0);
    int32_t top = list->top, visible = list->visible, next = 0;
    switch (key) {
        case platform::VK_DOWN:
        case platform::VK_TAB:
            next = current + 1;
            break;
        case platform::VK_UP:
        case 10:
            next = current - 1;
            break;
        // Page Up first jumps to the top item, then a page up: top 10 and visible 5 take 12 to 10,
        // then 10 to 5. Page Down mirrors this below.
        case platform::VK_PRIOR:
            next = current > top ? top : current - visible;
            break;
        case platform::VK_NEXT:
            next = current < top + visible - 1 ? top + visible - 1 : current + visible;
            break;
        case platform::VK_END:
            next = list->count - 1;
            break;
        case platform::VK_HOME:
            next = 0;
            break;
        default:
            return 0;
    }
    next = std::clamp(next, 0, list->count - 1);
    if (multiple)
        list->SetCaret(next, false);
    else
        list->SelectItem(next, 1);
    // Scrolls just enough to show the item: next 19, top 10 and visible 5 give top 15.
    if (next >= top + visible)
        list->SetTopIndex(next - visible + 1);
    else if (next < top)
        list->SetTopIndex(next);
    return 1;
}

namespace {

// A by-id operation on a list box; -1 when hotspot id is not one.
template <class Operation>
int32_t OnList(uint32_t id, Operation op) {
    GKIListBox* list = FindList(id);
    return list ? op(*list) : -1;
}

}  // namespace

int32_t GKGetListTopIndex(uint32_t id) {
    return OnList(id, [](GKIListBox& l) { return l.top; });
}

int32_t GKSetListTopIndex(uint32_t id, int32_t index) {
    return OnList(id, [index](GKIListBox& l) { return l.SetTopIndex(index); });
}

int32_t GKScrollListBy(uint32_t id, int32_t delta) {
    // SetTopIndex clamps the result, and the old top is returned.
    return OnList(id, [delta](GKIListBox& l) { return l.SetTopIndex(l.top + delta); });
}

int32_t GKGetListHScroll(uint32_t id) {
    return OnList(id, [](GKIListBox& l) { return l.hScroll; });
}

int32_t GKSetListHScroll(uint32_t id, int32_t pixels) {
    return OnList(id, [pixels](GKIListBox& l) { return l.SetHScroll(pixels); });
}
