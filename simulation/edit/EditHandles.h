#pragma once
#include <cstdint>

#include "graphics/GKRect.h"

// The editor's handles round a selected part: which a part offers (its control bits), where their
// icons stand round the part's extent on screen, and the EditAction codes they give. Drawing and
// hit testing both place the icons through PlaceEditHandles, so what is hit is what was drawn.

// Control bits (GetPartControls).
constexpr uint32_t kControlResizeX = 0x1;
constexpr uint32_t kControlResizeY = 0x2;
constexpr uint32_t kControlMirrorX = 0x4;
constexpr uint32_t kControlMirrorY = 0x8;
constexpr uint32_t kControlFlips = kControlMirrorX | kControlMirrorY;  // both: the quarter turn
constexpr uint32_t kControlLock = 0x10;
constexpr uint32_t kControlInfo = 0x20;
constexpr uint32_t kControlToBin = 0x40;
constexpr uint32_t kControlProgram = 0x80;
constexpr uint32_t kControlPickUp = 0x100;
constexpr uint32_t kControlGoals = 0x200;
constexpr uint32_t kControlUnlock = 0x400;
constexpr uint32_t kControlProgramLow = 0x800;  // the programmable icon below-left, for resizable parts
constexpr uint32_t kControlInFront = 0x1000;
constexpr uint32_t kControlBehind = 0x2000;

// EditAction codes: the handle under the mouse or the edit in progress.
enum EditActionCode : int32_t {
    kEditMirrorX = 1,
    kEditMirrorY = 2,
    kEditResizeLeft = 3,
    kEditResizeRight = 4,
    kEditResizeTop = 5,
    kEditResizeBottom = 6,
    kEditPickUp = 7,
    kEditToBin = 8,
    kEditCarrying = 9,
    kEditRelease = 10,
    kEditLock = 11,
    kEditInfo = 12,
    kEditProgram = 13,
    kEditGoals = 14,
    kEditTurn = 15,
    kEditInFront = 16,
    kEditBehind = 17,
};
constexpr int32_t kEditResizing = 0x8000;  // added to a resize code while the resize is under way

constexpr int32_t kEditHandleSize = 36;
constexpr int32_t kNoHoveredHandle = 14;
constexpr int32_t kEditHandleIconCount = 13;
// The sequence of "handles.gka" that each icon's hover loop is, icons 0-12; its first frame is the
// icon at rest.
constexpr int32_t kEditHandleIconSequences[kEditHandleIconCount] = {25, 24, 23, 22, 20, 14, 13,
                                                                    2,  16, 18, 21, 26, 27};

// The fixed places of handle icons round a rectangle.
enum class HandleSlot {
    TopLeft,       // (x - 36, y - 36)
    TopRight,      // (x + w, y - 36)
    BottomRight,   // (x + w, y + h)
    BottomLeft,    // (x - 36, y + h)
    LeftMiddle,    // (x - 36, y + (h - 36) / 2)
    RightMiddle,   // (x + w, y + (h - 36) / 2)
    TopMiddle,     // (x + (w - 36) / 2, y - 36)
    BottomMiddle,  // (x + (w - 36) / 2, y + h)
    LowerLeft,     // (x - 20, y + h - 8)
};

// The 36 x 36 box of an icon in the slot.
GKRect EditHandleBox(HandleSlot slot, const GKRect& rect);

struct EditHandleIcon {
    int32_t icon = 0;  // 0-12
    GKRect box;
};

struct EditHandleLayout {
    int32_t count = 0;
    EditHandleIcon icons[kEditHandleIconCount];  // in drawing order; the lock icon, if any, last
    GKRect grown;  // rect grown by the handle size on each side where an icon stands
};

// The icons a control set puts round rect (on screen). The lock icon (0x10, or 0x400 showing the
// locked icon) stands top-right; a locked part's icon moves left of the part when it would pass the
// playfield's right edge less 18, and below when it would pass the playfield's top by more than 18.
EditHandleLayout PlaceEditHandles(uint32_t controls, const GKRect& rect, const GKRect& playfield);
