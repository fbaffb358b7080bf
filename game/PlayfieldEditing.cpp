/*
 * Runs the editing of parts on the puzzle playfield, one frame per call of UpdatePuzzleEditing.
 * That step resets the frame's placement and drag line, then calls UpdateEditing when the cursor
 * is over the playfield, or off it while a part is carried or resized. UpdateEditing picks the
 * hovered part, refuses parts placed by the puzzle and turns that may not touch parts, chooses an
 * action in Sim().editAction from the handles or a key, and RunEditAction carries it out. A carry
 * goes through CarryHeldPart, which sends belts, ropes and other parts to their drop routines;
 * DropPart places the part and drops it on a click. Sim().editAction, the selected part and the
 * hold and grab fields in Editor() outlive the frame, so an action chosen in one frame drives the
 * next.
 */
#include "game/PlayfieldEditing.h"

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "game/EditActions.h"
#include "game/EditorGrid.h"
#include "game/EditorState.h"
#include "game/KeyboardFocus.h"
#include "game/LayLinks.h"
#include "game/LoopSteps.h"
#include "game/ProgramLoop.h"
#include "game/TwoPlayerState.h"
#include "platform/Messages.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/edit/Hosts.h"
#include "simulation/edit/LinkEdits.h"
#include "simulation/edit/Picking.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"

namespace {

// Each '+', '=' or '-' key changes the carried part's width or height by this much, within its
// type's limits.
constexpr int32_t kSizeStep = 16;
constexpr int32_t kOffFieldPosition = -200;  // a carried part left of or above the buffer
constexpr uint32_t kRedrawAllHotspots = 64398;
constexpr int32_t kLoopCursorPriority = 1;

// A press and a double click both count as a click in this frame; a held button does not.
bool LeftPressed() { return GKInputState.left & (GKButtonPressed | GKButtonDoubleClicked); }
bool RightPressed() { return GKInputState.right & (GKButtonPressed | GKButtonDoubleClicked); }
// A carry and any resize (the kEditResizing bit) both mean a part is in the hand, so picking and
// the edit keys are skipped.
bool Carrying(int32_t action) { return action == kEditActionCarry || (action & kEditResizing); }
// Lower-case letters become upper case, so 'x' and 'X' act alike; other characters pass unchanged.
uint8_t UpperCharacter() {
    uint8_t c = GKInputState.character;
    return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
}

// The playfield cursor for a belt, a rope or a type 76 in the hand.
void SetLinkCursor(const Part* part) {
    // A part of any other type leaves the cursor as it was.
    if (part->type == kBelt) SetPlayfieldCursor(Sim(), 5);
    if (part->type == kRopeA) SetPlayfieldCursor(Sim(), 6);
    if (part->type == kRopeB) SetPlayfieldCursor(Sim(), 3);
}

// The editing keys of the frame: EditAction from Delete, X or Y on the hovered part. Returns
// whether a key chose the code.
bool HandleEditKeys(Part* part) {
    const int32_t key = GKInputState.virtualKey;
    // No edit key is taken in a frame with a click or while a text field has the keyboard, so
    // typing cannot edit parts.
    if (!key || LeftPressed() || TextFieldHasKeyboard()) return false;
    uint32_t& controls = Editor().partControls;
    // controls refers to Editor().partControls, so the thick-wall swap below changes the stored
    // copy too.
    controls = GetPartControls(Sim(), part);
    int32_t code = 0;
    if (key == platform::VK_DELETE && (controls & kControlToBin)) {
        code = kEditToBin;
    } else if (part->type == kThickWall) {
        // Standing upright, the thick wall's X and Y swap.
        if (part->width < part->height) controls ^= kControlFlips;
        if ((key == 'X' && (controls & kControlMirrorX)) || (key == 'Y' && (controls & kControlMirrorY)))
            code = kEditMirrorY;
    } else if (key == 'X' && (controls & kControlMirrorX)) {
        // A part that may mirror both ways is turned by X or Y; with one axis allowed, the key
        // mirrors on that axis.
        code = (controls & kControlMirrorY) ? kEditTurn : kEditMirrorX;
    } else if (key == 'Y' && (controls & kControlMirrorY)) {
        code = (controls & kControlMirrorX) ? kEditTurn : kEditMirrorY;
    }
    // When no key matched, editAction is left as the handle hit-test set it.
    if (code) Sim().editAction = code;
    return code != 0;
}

// The drawing order of the part among parts of its kind: in front or behind.
void MoveInDrawingOrder(Part* part, bool inFront) {
    // The part is unlinked first so it is not in its list twice, then put back into its own list
    // (fixed or moving) at the front or the back.
    Part& list = (part->runFlags & kRunBelongsFixed) ? FixedPartList(Sim()) : MovingPartList(Sim());
    UnlinkPart(Sim(), part);
    InsertPartSorted(Sim(), part, list, inFront ? 1 : 0);
}

void ToggleLock(Part* part) {
    part->playFlags ^= kPlayLocked;
    if (Part* partner = PairPartner(part)) partner->playFlags ^= kPlayLocked;
}

// Runs the action of EditAction; `clicked` is the frame's left click or a key that chose it.
void RunEditAction(Part* part, bool clicked) {
    SimWorld& w = Sim();
    // Each case sets the hovered handle even without a click, so hovering alone highlights it.
    int32_t& hovered = w.draw.hoveredHandle;
    // The resizing bit is masked off, so a resize in progress lands on its resize case.
    const int32_t code = w.editAction & ~kEditResizing;
    switch (code) {
        case kEditMirrorX:
        case kEditMirrorY:
        case kEditTurn:
            hovered = 4;
            // Hovering only highlights; the action runs on a click or on a key that chose it.
            if (!clicked) return;
            PlayEditSound(kSoundFlip);
            if (code == kEditMirrorX) FlipPartX();
            if (code == kEditMirrorY) FlipPartY();
            if (code == kEditTurn) RotatePart();
            RecordTurnMove();
            LoadSolveStates(w, part);
            return;
        case kEditResizeLeft:
        case kEditResizeRight:
        case kEditResizeTop:
        case kEditResizeBottom:
            // Handles 0 to 3 follow the four resize codes, which are taken as consecutive from
            // kEditResizeLeft.
            hovered = code - kEditResizeLeft;
            // A resize runs every frame it is active, with no click needed.
            ResizeByHandle();
            return;
        case kEditPickUp:
            if (!clicked) return;
            PlayEditSound(kSoundPickDrop);
            PickUpPart();
            RecordTurnMove();
            return;
        case kEditToBin:
            hovered = 7;
            if (!clicked) return;
            PlayEditSound(kSoundToBin);
            RecordTurnMove();
            RemovePartToBin();
            // The bin is rebuilt after the removal so the part shows up in it.
            PartsBinRebuildStep(0);
            return;
        case kEditCarrying:
            CarryHeldPart();
            return;
        case kEditRelease:
            if (clicked) w.context.ClearSelection();
            return;
        case kEditLock:
            // Handle 6 is shown for a locked part and 5 for an unlocked one.
            hovered = (part->playFlags & kPlayLocked) ? 6 : 5;
            if (!clicked) return;
            PlayEditSound(kSoundPickDrop);
            ToggleLock(part);
            return;
        case kEditInfo:
            hovered = 9;
            if (!clicked) return;
            PlayEditSound(kSoundPickDrop);
            InvalidateView(w, 1);
            PartInfoStep(part);
            return;
        case kEditProgram:
            hovered = 8;
            if (!clicked) return;
            PlayEditSound(kSoundProgram);
            ProgrammablePartStep(part);
            return;
        case kEditGoals:
            hovered = 10;
            if (!clicked) return;
            PlayEditSound(kSoundGoals);
            GoalEditorStep();
            return;
        case kEditInFront:
        case kEditBehind:
            hovered = code == kEditInFront ? 11 : 12;
            if (clicked) MoveInDrawingOrder(part, code == kEditInFront);
            return;
        default:
            return;
    }
}

// Follows the mouse off the playfield (over the bin or the frame), in buffer pixels.
int32_t OffFieldPosition(int32_t v) {
    // The low 16 bits are read as signed, and any negative position parks the part at -200: 0xFFF6
    // gives -10 and then -200, while 300 stays 300.
    int32_t p = int16_t(uint16_t(v));
    return p < 0 ? kOffFieldPosition : p;
}

// The hold to drop: a release after holding the button long enough counts as a click.
void ApplyHoldToDrop() {
    // A fresh press cancels any hold. While held, the timer starts on the first held frame and
    // arms the drop once its time is used up. A full release with the drop armed rewrites left to
    // GKButtonPressed, so the rest of the frame sees a click.
    EditorState& e = Editor();
    uint32_t& left = GKInputState.left;
    if (left & (GKButtonPressed | GKButtonDoubleClicked)) {
        e.holdStarted = e.dropOnRelease = false;
    } else if (left & GKButtonHeld) {
        if (!e.holdStarted) e.holdTimer.SetElapsed(0);
        e.holdStarted = true;
        if (e.holdTimer.Remaining(0) == 0) e.dropOnRelease = true;
    } else if (left == 0 && e.dropOnRelease) {
        left = GKButtonPressed;
        e.holdStarted = e.dropOnRelease = false;
    }
}

void CarryOffField(Part* part) {
    SimWorld& w = Sim();
    // A click off the playfield throws the carried part into the bin. If the two-player state held
    // it as its pending part, that pointer is cleared first. editAction is kEditToBin only during
    // RemovePartToBin and is cleared afterwards.
    if (LeftPressed()) {
        PlayEditSound(kSoundToBin);
        if (TwoPlayerState().pendingPart == part) TwoPlayerState().pendingPart = nullptr;
        w.editAction = kEditToBin;
        RemovePartToBin();
        w.editAction = 0;
        PartsBinRebuildStep(0);
    } else {
        SetLinkCursor(part);
    }
    // The selection is read again after the bin step; with nothing held, nothing is moved or
    // redrawn.
    Part* held = w.context.selectedPart;
    if (!held) return;
    // Only a plain carry follows the mouse; a resize off the field leaves the part in place but
    // still redraws it.
    if (w.editAction == kEditActionCarry) {
        held->x = OffFieldPosition(GKInputState.mouseX + w.context.scrollX);
        held->y = OffFieldPosition(GKInputState.mouseY + w.context.scrollY);
        UpdateBounds(w, held);
        InvalidateAttachments(w, held, 3);
    }
    InvalidatePart(w, held, 3);
}

// A dropped 22 or 55 brings its partner into the hand at the same place.
bool TakePartnerIntoHand(Part* part) {
    // Only a pair type whose link 1 holds no partner yet gets a new one.
    if (!IsPairType(part->type) || part->link[1].AsPart()) return false;
    Part* partner = CreatePart(Sim(), PairPartnerType(part->type));
    if (!partner) return false;
    // Both link 1 and its start copy point at the other part, so a return to the start keeps the
    // pair joined.
    auto name = [](Part* p, Part* to) {
        p->link[1].kind = PartLink::Kind::Part;
        p->link[1].part = to;
        p->startLink[1] = p->link[1];
    };
    name(part, partner);
    name(partner, part);
    // The partner starts in the bin list at the dropped part's place, then becomes the selected,
    // carried part.
    InsertPartSorted(Sim(), partner, BinPartList(Sim()), 0);
    partner->x = partner->startX = part->x;
    partner->y = partner->startY = part->y;
    UpdateBounds(Sim(), partner);
    SimWorld& w = Sim();
    w.context.SelectPart(partner);
    w.editAction = kEditActionCarry;
    w.context.SetHeldPartPlacement(1);
    return true;
}

void SetLoopCursor(const SimWorld& w) {
    const Part* part = w.context.selectedPart;
    if (w.editAction == kEditActionCarry && part) {
        // Carrying gives shape 5 over the playfield, 1 off it, and 2, 3 or 4 for the ropes and the
        // belt. Resizing gives 8 for left and right handles and 7 for top and bottom.
        int32_t shape = 5;
        if (!CursorOverPlayfield(w))
            shape = 1;
        else if (part->type == kRopeA)
            shape = 2;
        else if (part->type == kRopeB)
            shape = 3;
        else if (part->type == kBelt)
            shape = 4;
        GKSetCursorShape(shape, kLoopCursorPriority);
    } else if (w.editAction & kEditResizing) {
        int32_t code = w.editAction & ~kEditResizing;
        GKSetCursorShape(code == kEditResizeLeft || code == kEditResizeRight ? 8 : 7, kLoopCursorPriority);
    }
}

}  // namespace

void UpdateEditing() {
    SimWorld& w = Sim();
    // Cleared each frame so no old highlight is drawn when nothing is hovered.
    w.draw.hoveredHandle = kNoHoveredHandle;
    bool carrying = Carrying(w.editAction);
    // A right click while the left button is neither down nor pressed duplicates the hovered part.
    // On success the copy is already in the hand and picking is skipped.
    if (!carrying && RightPressed() && !(GKInputState.left & (GKButtonDown | GKButtonPressed)) &&
        DuplicatePart())
        carrying = true;
    if (!carrying) {
        Part* part = PickPartAtCursor(w, w.context.selectedPart);
        w.context.SelectPart(part);
        // Parts placed by the puzzle cannot be edited; clearing editAction also stops any earlier
        // action.
        if (!part || (part->runFlags & kRunPlacedByPuzzle)) {
            w.context.ClearSelection();
            w.editAction = 0;
            return;
        }
        // When parts may not be touched this turn, a click plays the refusal sound and shows
        // message 3.
        if (!CanTouchPartThisTurn()) {
            w.context.ClearSelection();
            if (LeftPressed()) {
                PlayEditSound(kSoundRefused);
                ShowEditMessage(3, 0);
            }
            w.editAction = 0;
            return;
        }
        if (part->playFlags & kPlayGuest) AttachHeldPartToHost(w);
    }
    Part* part = w.context.selectedPart;
    if (!part) return;
    // The placement is reset to 0 unless a part is being carried.
    if (w.editAction != kEditActionCarry) w.context.SetHeldPartPlacement(0);
    // Handles are hit-tested only when nothing is carried, so a carry or a resize keeps its action
    // between frames.
    if (!carrying) w.editAction = HitTestEditHandles(w, part);
    if (w.editAction == kEditActionCarry) SetLinkCursor(part);
    // Any click except a release marks the puzzle changed and updates the refresh button.
    if (LeftPressed() && w.editAction != kEditRelease) {
        PuzzleModified = true;
        w.draw.playfield.UpdateRefreshButton(w, 0);
    }
    // Keys are skipped while carrying; ResizeWhileCarrying reads them then.
    bool keyChose = !carrying && HandleEditKeys(part);
    const int32_t code = w.editAction;
    // A code in this set that a key chose counts as a click, so Delete bins the hovered part
    // without the mouse.
    bool keyCounts =
        keyChose && IsTypeOneOf(code, {kEditMirrorX, kEditMirrorY, kEditToBin, kEditInfo, kEditTurn});
    RunEditAction(part, LeftPressed() || keyCounts);
}

void CarryHeldPart() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    if (!part) return;
    ApplyHoldToDrop();
    if (!CursorOverPlayfield(w)) {
        CarryOffField(part);
        return;
    }
    part->x = part->y = -1;
    if (part->type == kBelt) {
        DropBelt();
    } else if (IsRopeType(part->type)) {
        DropRope();
    } else {
        if (part->type == kColourBlock) w.pickFixedPartsOnly = true;
        DropPart();
    }
}

void ResizeWhileCarrying() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    const uint8_t c = UpperCharacter();
    if (!part || !c || TextFieldHasKeyboard()) return;
    if (c == '+' || c == '=' || c == '-') {
        const PartTypeRecord& t = PartType(w, part->type);
        // A part taller than wide, and not of a stretching type, changes height; others change
        // width. With '+', a 32x96 part becomes 32x112.
        const bool tall = part->height > part->width && !HasTrait(part->type, kTraitStretches);
        int32_t& size = tall ? part->height : part->width;
        const int32_t grab = tall ? Editor().grabOffsetY : Editor().grabOffsetX;
        int32_t next = size + (c == '-' ? -kSizeStep : kSizeStep);
        if (c != '-' && next > (tall ? t.maxH : t.maxW)) return;
        // Shrinking stops at the type's minimum, or when the new size would not exceed the grab
        // offset. With a grab offset of 40, 64 shrinks to 48, but 48 does not shrink to 32.
        if (c == '-' && (next < (tall ? t.minH : t.minW) || grab >= next)) return;
        size = next;
        // The type's Resized hook is optional and runs before the bounds are updated.
        if (auto fn = t.Resized) fn(w, part);
        UpdateBounds(w, part);
        UpdateAttachments(w, part, 2);
        InvalidateAttachments(w, part, 3);
        return;
    }
    if (c != 'X' && c != 'Y') return;
    // An upright thick wall flips only with X, through FlipPartY, as in HandleEditKeys.
    if (part->type == kThickWall && part->width < part->height) {
        if (c == 'Y') return;
        PlayEditSound(kSoundFlip);
        FlipPartY();
        return;
    }
    const bool mayX = part->runFlags & kRunMayMirrorX, mayY = part->runFlags & kRunMayMirrorY;
    if ((c == 'X' && !mayX) || (c == 'Y' && !mayY)) return;
    PlayEditSound(kSoundFlip);
    // With both axes allowed, the type's Flip hook turns the part. The start shape flags are
    // copied so the turn survives a return to the start.
    if (mayX && mayY) {
        if (auto fn = PartType(w, part->type).Flip) fn(w, part, kFlipTurn);
        part->startShapeFlags = part->shapeFlags;
        UpdateBounds(w, part);
    } else if (c == 'X') {
        FlipPartX();
    } else {
        FlipPartY();
    }
}

void DropPart() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    ResizeWhileCarrying();
    InvalidatePart(w, part, 0);
    const SimContext& c = w.context;
    const EditorState& e = Editor();
    // The drop point is mouse plus scroll minus grab offset. Scroll 100, grab 10 and mouse 50 give
    // 140 before EditorDropPlace places it within the level's size.
    const EditorDropPoint at = EditorDropPlace(part, c.scrollX - e.grabOffsetX + GKInputState.mouseX,
                                               c.scrollY - e.grabOffsetY + GKInputState.mouseY,
                                               c.levelHeader.width, c.levelHeader.height);
    part->x = at.x;
    part->y = at.y;
    UpdateBounds(w, part);
    OrientPulleys(w, part);
    // Reach is checked at the new position; the belt is only discarded if the click actually drops
    // the part.
    const bool beltOutOfReach = part->belt && !BeltInReach(w, part->belt);
    if (part->playFlags & kPlayGuest) AttachHeldPartToHost(w);
    if (part->playFlags & kPlayHost) DetachFromHost(w, part);
    const bool clicked = LeftPressed();
    // An overlapping part gets placement 2 and is not dropped, even on a click.
    if (PartsOverlap(w, part)) {
        w.context.SetHeldPartPlacement(2);
    } else if (clicked) {
        PlayEditSound(kSoundPickDrop);
        InvalidateAttachments(w, part, 3);
        if (beltOutOfReach) {
            Part* beltPart = part->belt->beltPart;
            DetachBelt(w, beltPart);
            DiscardPart(w, beltPart);
        }
        UpdateAttachments(w, part, 2);
        // The start position follows the drop, so a return to the start puts the part here.
        part->startX = part->x;
        part->startY = part->y;
        NotePlacedPart(part);
        MovePartToList(w, part);
        // Clearing editAction ends the carry, unless a partner has just been put in the hand.
        if (!TakePartnerIntoHand(part)) w.editAction = 0;
        PartsBinRebuildStep(0);
        GKHotspotDrawAll(kRedrawAllHotspots, 0);
    } else {
        w.context.SetHeldPartPlacement(1);
    }
    // A part not dropped is marked moved and redrawn at its new place.
    if (!clicked) {
        MarkPartMoved(w, part);
        InvalidatePart(w, part, 0);
    }
}

void UpdatePuzzleEditing() {
    SimWorld& w = Sim();
    EditorState& e = Editor();
    Part* before = w.context.selectedPart;
    // Each frame starts with placement -1 and the drag line hidden; the steps below set them
    // again.
    w.context.SetHeldPartPlacement(-1);
    w.context.HideDragLine();
    // The bin's hot keys work only while the hand is empty.
    if (!Carrying(w.editAction)) PartsBinHotKeysStep();
    const bool editingHint = HintMarkerEditingStep();
    if (CursorOverPlayfield(w)) {
        if (!editingHint) {
            UpdateEditing();
            e.leftPlayfield = false;
        }
    } else if (!editingHint) {
        if (Carrying(w.editAction)) UpdateEditing();
        Part* part = w.context.selectedPart;
        // leftPlayfield makes the redraw on leaving happen once; it is cleared on return. The
        // selection is dropped unless a part is carried.
        if (part && !e.leftPlayfield) {
            InvalidatePart(w, part, 3);
            InvalidateAttachments(w, part, 3);
            e.leftPlayfield = true;
            if (!Carrying(w.editAction)) w.context.ClearSelection();
        }
    }
    Part* part = w.context.selectedPart;
    // If the previous or the current selection joins walls, the joins are worked out again for all
    // walls, then for the current part.
    if ((before && (before->playFlags & kPlayJoiningWall)) ||
        (part && (part->playFlags & kPlayJoiningWall))) {
        JoinWalls(w, nullptr);
        if (part) JoinWalls(w, part);
    }
    if (part) InvalidatePart(w, part, 0);
    ExpireHeldPart();
    TwoPlayerTurnTimerStep();
    // The cursor is set last so it shows the editAction the frame ended with.
    SetLoopCursor(w);
}
