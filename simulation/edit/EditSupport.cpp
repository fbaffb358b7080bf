/*
 * Answers the editor's questions about a selected part: which control handles it offers, where its
 * extent lies on screen, which handle is under the mouse, and which free rope anchor the mouse is
 * over. It also keeps track of the playfield cursor. GetPartControls builds the control mask from
 * the part's flags and the world's mode. It tries any flip on the part through TrialFlips, so a
 * flip is offered only when a result fits. HitTestEditHandles passes that mask and
 * GetExtentOnScreen's rectangle to HitHandle, then sets the matching cursor. The lock's hit box
 * comes from where DrawEditHandles last drew it.
 */
#include "simulation/edit/EditSupport.h"

#include <cstdlib>

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "simulation/edit/Picking.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// Bit in playFlags that earns a program handle.
constexpr uint32_t kPlayProgrammable = 0x400;
constexpr uint32_t kPlayTakesGoals = 0x8000;
// Priority passed to GKSetCursorShape for playfield shapes.
constexpr int32_t kPlayfieldCursorPriority = 1;
// The plain shape: HandleCursorShape gives it over no handle, and RememberPlayfieldCursor never
// stores it.
constexpr int32_t kPlainPlayfieldCursor = 1;
// Side of the square info hit box, which starts at the extent's bottom-right corner and lies
// outside it.
constexpr int32_t kInfoBoxSize = 40;

bool IsLinkPart(const Part* p) { return HasTrait(p->type, kTraitLink); }

// Does the part, as it now stands, overlap nothing and keep its belt in reach?
bool FitsHere(SimWorld& world, const Part* part) {
    // A part without a belt need only overlap nothing; the short circuit means BeltInReach is
    // asked only with a non-null belt.
    return !PartsOverlap(world, part) && (!part->belt || BeltInReach(world, part->belt));
}

// Flips for trying: the trial-flip flag is set and startShapeFlags (and the start frame of a type
// whose turn sets it) follow each flip while the object lives; afterwards all are as they were.
class TrialFlips {
public:
    // Saves the world's previous trialFlip rather than assuming false, so the destructor puts back
    // whatever value was there; flip_ is the type's flip function, which FlipControls checks is
    // non-null first.
    TrialFlips(SimWorld& world, Part* part)
        : world_(world),
          part_(part),
          flip_(PartType(world, part->type).Flip),
          savedStart_(part->startShapeFlags),
          savedStartFrame_(part->startFrame),
          savedTrial_(world.trialFlip) {
        world_.trialFlip = true;
    }
    // Only the start values and the flag are restored here: SomeTurnFits writes frame and
    // shapeFlags back itself, and MirrorFits flips with the same code a second time.
    ~TrialFlips() {
        part_->startShapeFlags = savedStart_;
        part_->startFrame = savedStartFrame_;
        world_.trialFlip = savedTrial_;
    }
    TrialFlips(const TrialFlips&) = delete;
    TrialFlips& operator=(const TrialFlips&) = delete;

    void Flip(int32_t code) {
        flip_(world_, part_, code);
        // Copying each new shape into startShapeFlags means code that reads the start flags during
        // a trial sees the flipped shape.
        part_->startShapeFlags = part_->shapeFlags;
    }
    // Mirrors, looks and mirrors back.
    bool MirrorFits(int32_t code) {
        Flip(code);
        // The fit is judged between the two flips, while the mirrored shape stands.
        bool fits = FitsHere(world_, part_);
        Flip(code);
        return fits;
    }
    // Turns until a turn fits or the turns come round to the start (or the trials run out); then
    // the start frame and flags are put back and the shape refreshed.
    bool SomeTurnFits() {
        // Kept to detect coming round: with four distinct turns, the fourth brings back this frame
        // and these flags, and the loop stops without testing the start again.
        int32_t frame = part_->frame;
        uint32_t shape = part_->shapeFlags;
        bool fits = false;
        // kMaxTurnTrials (16) bounds the loop for a type whose turns never return exactly to the
        // start.
        for (int32_t k = 0; k < kMaxTurnTrials && !fits; ++k) {
            Flip(kFlipTurn);
            // The break comes before FitsHere, so the unturned start is never counted as a fitting
            // turn.
            if (part_->frame == frame && part_->shapeFlags == shape) break;
            fits = FitsHere(world_, part_);
        }
        part_->frame = frame;
        part_->shapeFlags = shape;
        // After frame and flags are written back directly, code 0 goes through the type's flip
        // function and copies the restored flags into startShapeFlags.
        Flip(0);
        return fits;
    }

private:
    SimWorld& world_;
    Part* part_;
    PartFlipFn flip_;
    uint32_t savedStart_;
    int32_t savedStartFrame_;
    bool savedTrial_;
};

// Maps the mirror permissions in runFlags to one control: X only gives mirror X, Y only gives
// mirror Y, and both give kControlFlips, which is tried by turning. No control is given without a
// permission or a flip function.
uint32_t FlipControls(SimWorld& world, Part* part) {
    uint32_t may = part->runFlags & (kRunMayMirrorX | kRunMayMirrorY);
    if (!may || !PartType(world, part->type).Flip) return 0;
    uint32_t bits = may == kRunMayMirrorX   ? kControlMirrorX
                    : may == kRunMayMirrorY ? kControlMirrorY
                                            : kControlFlips;
    // While the part is being carried no trial is made, and the bits are returned as they stand.
    if (world.editAction == kEditCarrying) return bits;
    // The trial's destructor runs on return and restores the start values and the trial flag.
    TrialFlips trial(world, part);
    bool fits = bits == kControlFlips ? trial.SomeTurnFits()
                                      : trial.MirrorFits(bits == kControlMirrorX ? kFlipX : kFlipY);
    return fits ? bits : 0;
}

bool Contains(const GKRect& r, int32_t x, int32_t y) {
    // Half-open: r = {10, 10, 5, 5} contains x and y from 10 to 14.
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The resize handles answer in a band through the icon's middle, 9 pixels before it and 8 after:
// across a side handle's height, or across a top or bottom handle's width.
GKRect SideBand(HandleSlot slot, const GKRect& extent) {
    GKRect icon = EditHandleBox(slot, extent);
    // For an icon box at (40, 100), the band covers the icon's width and y from 109 to 126.
    return {icon.x, icon.y + 9, icon.w, 18};
}
GKRect EndBand(HandleSlot slot, const GKRect& extent) {
    GKRect icon = EditHandleBox(slot, extent);
    return {icon.x + 9, icon.y, 18, icon.h};
}

// Uses the same mapping as FlipControls, but returns edit action codes; it returns 0 when runFlags
// allow no mirroring.
int32_t FlipCode(const Part* part) {
    uint32_t may = part->runFlags & (kRunMayMirrorX | kRunMayMirrorY);
    if (may == kRunMayMirrorX) return kEditMirrorX;
    if (may == kRunMayMirrorY) return kEditMirrorY;
    return may ? kEditTurn : 0;
}

// Here c is the control mask and e the screen extent. The first test that matches wins: lock,
// corner icons, resize bands, flip, info, goals, program, pick-up. Over none of them the result is
// kEditRelease.
int32_t HitHandle(SimWorld& world, Part* part, uint32_t c, const GKRect& e, int32_t mx, int32_t my) {
    auto at = [&](HandleSlot slot) { return Contains(EditHandleBox(slot, e), mx, my); };
    // The lock's box is read from its last drawn position, not worked out from e.
    const DrawState& lock = world.draw;  // where the lock icon was last drawn
    if ((c & (kControlLock | kControlUnlock)) &&
        Contains({lock.lastIconX, lock.lastIconY, kEditHandleSize, kEditHandleSize}, mx, my))
        return kEditLock;
    if ((c & kControlToBin) && at(HandleSlot::TopLeft)) return kEditToBin;
    if ((c & kControlInFront) && at(HandleSlot::TopRight)) return kEditInFront;
    if ((c & kControlBehind) && at(HandleSlot::BottomRight)) return kEditBehind;
    if (c & kControlResizeX) {
        if (Contains(SideBand(HandleSlot::LeftMiddle, e), mx, my)) return kEditResizeLeft;
        if (Contains(SideBand(HandleSlot::RightMiddle, e), mx, my)) return kEditResizeRight;
    }
    if (c & kControlResizeY) {
        if (Contains(EndBand(HandleSlot::TopMiddle, e), mx, my)) return kEditResizeTop;
        if (Contains(EndBand(HandleSlot::BottomMiddle, e), mx, my)) return kEditResizeBottom;
    }
    // When FlipCode is 0, the bottom-left corner falls through to the later tests.
    if ((c & kControlFlips) && at(HandleSlot::BottomLeft) && FlipCode(part)) return FlipCode(part);
    if ((c & kControlInfo) && Contains({e.x + e.w, e.y + e.h, kInfoBoxSize, kInfoBoxSize}, mx, my))
        return kEditInfo;
    if ((c & kControlGoals) && at(HandleSlot::TopMiddle)) return kEditGoals;
    if ((c & kControlProgram) && at(HandleSlot::RightMiddle)) return kEditProgram;
    if ((c & kControlProgramLow) && at(HandleSlot::LowerLeft)) return kEditProgram;
    // Pick-up needs the mouse inside the extent and this part to be the one last picked under the
    // cursor.
    if ((c & kControlPickUp) && Contains(e, mx, my) && world.pickHover == part) {
        bool scenery = part->playFlags & kPlayScenery;
        // Scenery and link parts answer anywhere in their extent; other parts answer only inside
        // their outline, so an empty corner of the box does not pick them up.
        if (scenery || IsLinkPart(part) || CursorInOutline(world, part)) return kEditPickUp;
    }
    return kEditRelease;
}

// The cursor each handle shows: the resize shapes the editor keeps while resizing, the carrying
// shape over the part itself, and one shape for every clickable icon.
int32_t HandleCursorShape(int32_t code) {
    switch (code) {
        case kEditResizeLeft:
        case kEditResizeRight:
            return 8;
        case kEditResizeTop:
        case kEditResizeBottom:
            return 7;
        case kEditPickUp:
            return 5;
        case kEditRelease:
            return kPlainPlayfieldCursor;
        default:
            return 2;
    }
}

}  // namespace

// Scenery gets in-front and behind; other parts get lock or unlock in builder mode, and info when
// the context offers it. A locked part stops there, and a link part stops after pick-up and bin.
// Only then are resize, flips, program and goals added.
uint32_t GetPartControls(SimWorld& world, Part* part) {
    bool builder = world.context.InBuilderMode();
    bool scenery = part->playFlags & kPlayScenery;
    bool locked = part->playFlags & kPlayLocked;
    uint32_t bits = 0;
    if (builder && !scenery) bits |= locked ? kControlUnlock : kControlLock;
    if (scenery) {
        bits |= kControlInFront | kControlBehind;
    } else if (world.context.OffersPartInfo()) {
        bits |= kControlInfo;
    }
    if (locked) return bits;
    bits |= kControlPickUp | kControlToBin;
    if (IsLinkPart(part)) return bits;
    if (part->shapeFlags & kShapeResizeX) bits |= kControlResizeX;
    if (part->shapeFlags & kShapeResizeY) bits |= kControlResizeY;
    // The flip bits may come from a trial that changes the part for a moment, which is why the
    // part is not const.
    bits |= FlipControls(world, part);
    if (part->playFlags & kPlayProgrammable)
        bits |= bits & kControlResizeX ? kControlProgramLow : kControlProgram;
    if (builder && (part->playFlags & kPlayTakesGoals)) bits |= kControlGoals;
    return bits;
}

// The part's own extent is used unless a belt has a second wheel or a rope has a second end.
// Example for a belt whose wheel is at x 100 with wheelCentreX 20 and radius 10: x = 110 and w =
// 21, before scrolling.
void GetExtentOnScreen(SimWorld& world, const Part* part, GKRect* rect) {
    const SimContext& c = world.context;
    GKRect r{part->extentX, part->extentY, part->extentW, part->extentH};
    const BeltLink* belt = part->type == kBelt ? part->belt : nullptr;
    const RopeLink* rope = IsRopeType(part->type) ? part->rope[0] : nullptr;
    if (belt && belt->wheelB) {
        const Part* wheel = belt->wheelB;
        int32_t radius = wheel->wheelRadius;
        r = {wheel->x + wheel->wheelCentreX - radius, wheel->y + wheel->wheelCentreY - radius, 2 * radius + 1,
             2 * radius + 1};
    } else if (rope && rope->endB) {
        const Part* end = rope->endB;
        // A non-zero anchorB selects anchor 1; zero selects anchor 0.
        int32_t k = rope->anchorB ? 1 : 0;
        r = {end->boxX + end->anchorX[k] - 8, end->boxY + end->anchorY[k] - 7, 16, 14};
    }
    // Playfield coordinates become screen coordinates by subtracting the scroll.
    r.x -= c.scrollX;
    r.y -= c.scrollY;
    *rect = r;
}

int32_t HitTestEditHandles(SimWorld& world, Part* part) {
    GKRect extent;
    GetExtentOnScreen(world, part, &extent);
    // The mask is built again on each call, so flip trials run on every hit test.
    int32_t code = HitHandle(world, part, GetPartControls(world, part), extent, GKInputState.mouseX,
                             GKInputState.mouseY);
    SetPlayfieldCursor(world, HandleCursorShape(code));
    return code;
}

Part* PickFreeAnchorAtCursor(SimWorld& world, int32_t* anchor, Part* held) {
    *anchor = 0;
    // The filter is put back before the null check, so it is restored on every path.
    int32_t savedFilter = world.attachFilter;
    world.attachFilter = 1;
    Part* part = PickPartAtCursor(world, held);
    world.attachFilter = savedFilter;
    if (!part) return nullptr;
    int32_t k = 0;
    if (part->shapeFlags & kShapeSecondAnchor) {
        // The mouse is moved into playfield coordinates by adding the scroll, as GetExtentOnScreen
        // subtracts it.
        int32_t cx = GKInputState.mouseX + world.context.scrollX,
                cy = GKInputState.mouseY + world.context.scrollY;
        IntPoint a0 = AnchorPoint(part, 0), a1 = AnchorPoint(part, 1);
        int32_t d0 = std::abs(a0.x - cx) + std::abs(a0.y - cy),
                d1 = std::abs(a1.x - cx) + std::abs(a1.y - cy);
        // Example: cursor at (30, 20), a0 at (25, 20) gives d0 = 5, a1 at (40, 22) gives d1 = 12,
        // so anchor 0 is chosen.
        k = d1 <= d0 ? 1 : 0;
    }
    // A pulley's first rope slot holds its own link record: it is free while no neighbour is set.
    bool taken =
        part->type == kPulley ? part->link[0].kind != PartLink::Kind::Empty : part->rope[k] != nullptr;
    // A refused part returns null with *anchor still 0.
    if (taken) return nullptr;
    *anchor = k;
    return part;
}

void SetStandardCursor() { GKSetCursorShape(GKCursorWait, -1); }

void SetPlayfieldCursor(SimWorld& world, int32_t shape) {
    // The wanted shape is stored so RememberPlayfieldCursor can copy it later.
    world.playfieldCursor.wanted = shape;
    GKSetCursorShape(shape, kPlayfieldCursorPriority);
}

void RememberPlayfieldCursor(SimWorld& world) {
    PlayfieldCursorState& c = world.playfieldCursor;
    // Skipping the plain shape leaves remembered holding the last shape that was not plain.
    if (c.wanted != kPlainPlayfieldCursor) c.remembered = c.wanted;
}
