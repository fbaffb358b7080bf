/*
 * Lays out the editor's handle icons round a part's rectangle on screen. PlaceEditHandles walks
 * the control bits in a fixed order and adds each icon in its slot to a Layout. Layout stores each
 * icon with its box from EditHandleBox and notes the sides used. Finish grows the rectangle by the
 * handle size on those sides. The lock icon is placed by hand and added last.
 */
#include "simulation/edit/EditHandles.h"

namespace {

constexpr int32_t kS = kEditHandleSize;
constexpr int32_t kLockShift = 18;  // how far a moved lock icon overlaps the part

// Sides as bits, so one mask records every side that has an icon.
enum Side : uint32_t { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

// clang-format off
uint32_t SidesOf(HandleSlot slot) {
    switch (slot) {
    case HandleSlot::TopLeft: return kLeft | kTop;
    case HandleSlot::TopRight: return kRight | kTop;
    case HandleSlot::BottomRight: return kRight | kBottom;
    case HandleSlot::BottomLeft: return kLeft | kBottom;
    case HandleSlot::LeftMiddle: return kLeft;
    case HandleSlot::RightMiddle: return kRight;
    case HandleSlot::TopMiddle: return kTop;
    case HandleSlot::BottomMiddle: return kBottom;
    case HandleSlot::LowerLeft: return kLeft | kBottom;
    }
    return 0;
}
// clang-format on

class Layout {
public:
    explicit Layout(const GKRect& rect) : rect_(rect) {}
    // `extraSides` lets an icon grow a side its slot does not touch, as the program icon grows the
    // bottom.
    void Add(int32_t icon, HandleSlot slot, uint32_t extraSides = 0) {
        Put(icon, EditHandleBox(slot, rect_), SidesOf(slot) | extraSides);
    }
    void Put(int32_t icon, const GKRect& box, uint32_t sides) {
        // The additions in PlaceEditHandles come to at most 13, the size of the icon array.
        out_.icons[out_.count++] = {icon, box};
        sides_ |= sides;
    }
    EditHandleLayout Finish() {
        GKRect& g = out_.grown;
        g = rect_;
        // With left and top used, rect (100, 100, 50, 50) grows to (64, 64, 86, 86).
        if (sides_ & kLeft) g.x -= kS, g.w += kS;
        if (sides_ & kTop) g.y -= kS, g.h += kS;
        if (sides_ & kRight) g.w += kS;
        if (sides_ & kBottom) g.h += kS;
        return out_;
    }

private:
    GKRect rect_;
    EditHandleLayout out_;
    uint32_t sides_ = 0;
};

}  // namespace

// clang-format off
GKRect EditHandleBox(HandleSlot slot, const GKRect& r) {
    // A 100-wide rectangle centres a middle icon at x + 32.
    int32_t midX = r.x + (r.w - kS) / 2, midY = r.y + (r.h - kS) / 2;
    switch (slot) {
    case HandleSlot::TopLeft: return {r.x - kS, r.y - kS, kS, kS};
    case HandleSlot::TopRight: return {r.x + r.w, r.y - kS, kS, kS};
    case HandleSlot::BottomRight: return {r.x + r.w, r.y + r.h, kS, kS};
    case HandleSlot::BottomLeft: return {r.x - kS, r.y + r.h, kS, kS};
    case HandleSlot::LeftMiddle: return {r.x - kS, midY, kS, kS};
    case HandleSlot::RightMiddle: return {r.x + r.w, midY, kS, kS};
    case HandleSlot::TopMiddle: return {midX, r.y - kS, kS, kS};
    case HandleSlot::BottomMiddle: return {midX, r.y + r.h, kS, kS};
    // LowerLeft is off the grid: 20 pixels left and 8 up from the bottom, so it overlaps the part.
    case HandleSlot::LowerLeft: return {r.x - 20, r.y + r.h - 8, kS, kS};
    }
    return {};
}
// clang-format on

EditHandleLayout PlaceEditHandles(uint32_t controls, const GKRect& rect, const GKRect& playfield) {
    Layout layout(rect);
    if (controls & kControlToBin) layout.Add(7, HandleSlot::TopLeft);
    // Either layering bit shows both icons.
    if (controls & (kControlInFront | kControlBehind)) {
        layout.Add(11, HandleSlot::TopRight);
        layout.Add(12, HandleSlot::BottomRight);
    }
    if (controls & kControlResizeX) {
        layout.Add(0, HandleSlot::LeftMiddle);
        layout.Add(1, HandleSlot::RightMiddle);
    }
    if (controls & kControlResizeY) {
        layout.Add(2, HandleSlot::TopMiddle);
        layout.Add(3, HandleSlot::BottomMiddle);
    }
    if (controls & kControlFlips) layout.Add(4, HandleSlot::BottomLeft);
    // Info shares BottomRight with the layering icon, and Goals shares TopMiddle with vertical
    // resize. Both icons are kept.
    if (controls & kControlInfo) layout.Add(9, HandleSlot::BottomRight);
    if (controls & kControlGoals) layout.Add(10, HandleSlot::TopMiddle);
    if (controls & kControlProgram) layout.Add(8, HandleSlot::RightMiddle, kBottom);
    if (controls & kControlProgramLow) layout.Add(8, HandleSlot::LowerLeft);
    if (controls & (kControlLock | kControlUnlock)) {
        // The unlock bit marks a locked part, which shows icon 6.
        bool locked = controls & kControlUnlock;
        GKRect box = EditHandleBox(HandleSlot::TopRight, rect);
        uint32_t sides = kRight | kTop;
        // Only a locked icon moves. With the playfield's right edge at 640 and a rect at x 600, 30
        // wide, the box at 630 ends at 666, past 622, so it moves to 582 and grows the left side.
        if (locked && box.x + kS > playfield.x + playfield.w - kLockShift) {
            box.x = rect.x - kLockShift;
            sides = (sides & ~kRight) | kLeft;
        }
        // The icon moves below when the part's top is within 18 pixels of the playfield's top,
        // landing 18 above the part's bottom.
        if (locked && box.y < playfield.y - kLockShift) {
            box.y = rect.y + rect.h - kLockShift;
            sides = (sides & ~kTop) | kBottom;
        }
        layout.Put(locked ? 6 : 5, box, sides);
    }
    return layout.Finish();
}
