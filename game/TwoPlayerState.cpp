/*
 * Enforces the two-player turn rules: each turn the player may place one part taken from the bin
 * and move one part already placed, and a part still held when the turn's time runs out is
 * settled. The bin code calls NoteTakenPart and NotePlacedPart, the editor asks CanTakePart and
 * CanTouchPartThisTurn before acting and calls RecordTurnMove, and the frame loop calls
 * ExpireHeldPart. All of them share the single TwoPlayerTurn below, and every rule checks InMatch
 * first, so in any other mode they change nothing.
 */
#include "game/TwoPlayerState.h"

#include "core/GKInputState.h"
#include "game/EditActions.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/PlayfieldEditing.h"
#include "platform/Clock.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/Hosts.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

// The only turn record; TwoPlayerState hands out this object, and ResetTwoPlayerState overwrites
// it with a fresh one, which also wipes names, scores and settings.
TwoPlayerTurn turn;

bool InMatch() { return Sim().context.gameMode == kModeTwoPlayer; }

// Types that cannot be left half placed when the turn ends: they go back to the bin.
bool GoesBackAtTurnEnd(const Part* part) {
    return part->type == kBelt || IsRopeType(part->type) || IsPairType(part->type);
}

}  // namespace

TwoPlayerTurn& TwoPlayerState() { return turn; }
void ResetTwoPlayerState() { turn = TwoPlayerTurn{}; }

void NoteTakenPart(Part* part) {
    // Only the first part taken is remembered, so a second take before placing does not replace
    // the pending one.
    if (InMatch() && !turn.pendingPart) turn.pendingPart = part;
}

void NotePlacedPart(Part* part) {
    // Only the part that was pending becomes the turn's new part, and only once: after that,
    // further placements are ignored until the record is reset.
    if (!InMatch() || turn.newPart || part != turn.pendingPart) return;
    turn.newPart = part;
    turn.pendingPart = nullptr;
}

// Once a new part has been placed, the bin stays closed for the rest of the turn.
bool CanTakePart() { return !InMatch() || !turn.newPart; }

bool CanTouchPartThisTurn() {
    // Until a move has been recorded, any part may be touched; after that only the moved part, the
    // new part, or the pair partner of either.
    if (!InMatch() || !turn.movedPart) return true;
    const Part* part = Sim().context.selectedPart;
    if (!part) return true;
    if (part == turn.movedPart || part == turn.newPart) return true;
    const Part* partner = PairPartner(part);
    return partner && (partner == turn.movedPart || partner == turn.newPart);
}

void RecordTurnMove() {
    Part* part = Sim().context.selectedPart;
    // The first part selected that is not the turn's new part becomes the moved part; later
    // selections do not replace it.
    if (InMatch() && !turn.movedPart && part != turn.newPart) turn.movedPart = part;
}

void ExpireHeldPart() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    // The deadline test uses a signed difference so that it survives the clock wrapping: with
    // deadline 0xFFFFFF00 and now 0x00000010 the difference is 0x110, which is positive, so the
    // turn has ended.
    if (!InMatch() || !part || int32_t(platform::TimeGetTime() - turn.deadline) < 0) return;
    const int32_t action = w.editAction;
    // A carried part that may stay half placed and overlaps nothing is put down where it is, as if
    // the player had clicked.
    if (action == kEditActionCarry && !GoesBackAtTurnEnd(part) && !PartsOverlap(w, part)) {
        // Dropped where it is: the frame counts as a click.
        GKInputState.left = GKButtonPressed;
        CarryHeldPart();
    } else if (action == kEditActionCarry) {
        // editAction is switched to kEditToBin only while the part goes back, its links are
        // detached and the bin is rebuilt, and is then restored to the carry action.
        w.editAction = kEditToBin;
        RemovePartToBin();
        DetachHeldPart(w);
        PartsBinRebuildStep(0);
        w.editAction = action;
    } else if (action & kEditResizing) {
        GKInputState.left = GKButtonPressed;
        ResizeByHandle();
    }
    // The selection is dropped whatever case applied, so nothing stays in the player's hand after
    // the turn.
    w.context.ClearSelection();
}
