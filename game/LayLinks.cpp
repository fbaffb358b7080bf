/*
 * Lays the belt or rope that is the selected part, one mouse click at a time. Between clicks it
 * draws a drag line from the last fixed point to the cursor, coloured by whether a click there
 * would join. A belt takes two wheels in turn. A rope takes a first end, then any number of
 * pulleys, each becoming the rope tip kept in the editor state, then a last end. Links are written
 * to both the live and the start slots, and the finished part is filed and the selection cleared.
 */
#include "game/LayLinks.h"

#include "core/GKInputState.h"
#include "game/EditActions.h"
#include "game/EditorState.h"
#include "game/TwoPlayerState.h"
#include "simulation/draw/Attachments.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/edit/LinkEdits.h"
#include "simulation/edit/Picking.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// True when the left button's state holds either a press or a double click.
bool LeftPressed() { return GKInputState.left & (GKButtonPressed | GKButtonDoubleClicked); }

void SetPartLink(PartLink& slot, PartLink& start, Part* to) {
    // The slot is cleared first, so a null target leaves it empty, and the start slot gets the
    // same value.
    slot = PartLink{};
    if (to) {
        slot.kind = PartLink::Kind::Part;
        slot.part = to;
    }
    start = slot;
}
void Name(Part* part, int32_t slot, Part* to) { SetPartLink(part->link[slot], part->startLink[slot], to); }

// The last laid wheel under the mouse: a wheel without a belt.
Part* WheelAtCursor(Part* held) {
    SimWorld& w = Sim();
    const int32_t saved = w.attachFilter;
    // The filter is swapped only for this pick and then restored, so later picks see the caller's
    // value.
    w.attachFilter = 2;
    Part* part = PickPartAtCursor(w, held);
    w.attachFilter = saved;
    // A wheel already on a belt is refused, so wheelA can never be picked again as wheelB.
    return part && (part->shapeFlags & kShapeWheel) && !part->belt ? part : nullptr;
}

void ShowDragLine(IntPoint from, bool canJoin) {
    Sim().context.SetDragLine(canJoin ? kDragLineCanJoin : kDragLineCannotJoin, from,
                              CursorInPlayfield(Sim()));
}

void Placed(Part* linkPart) {
    SimWorld& w = Sim();
    NotePlacedPart(linkPart);
    MovePartToList(w, linkPart);
    // A laid link ends the carry: the edit action goes back to 0 and the selection is cleared.
    w.editAction = 0;
    w.context.ClearSelection();
}

// The part under the mouse that the rope may go to next, with the anchor it would take.
Part* RopeCandidate(Part* rope, const RopeLink* link, int32_t* anchor) {
    Part* tip = Editor().ropeTip;
    Part* candidate = PickFreeAnchorAtCursor(Sim(), anchor, rope);
    // Refused: nothing free under the cursor, the first end again, or the tip itself once the rope
    // has begun.
    if (!candidate || candidate == link->endA || (link->endA && candidate == tip)) return nullptr;
    // This is the rope held by the candidate's other anchor; anchor 0 looks at slot 1, and anchor
    // 1 at slot 0.
    const RopeLink* other = candidate->rope[1 - *anchor];
    // Both anchors of one part on the same rope would make a loop.
    if (link->endA && other && (other->endA == link->endA || other->endB == link->endA)) return nullptr;
    return candidate;
}

// The tip's anchor point, where the drag line starts.
IntPoint TipAnchor(const Part* tip, const RopeLink* link) {
    return AnchorPoint(tip, IsPulley(tip) ? 1 : link->anchorA);
}

// A click on the pulley at the tip takes it off again.
void TakeBackPulley(Part* rope, RopeLink* link) {
    Part* pulley = Editor().ropeTip;
    // A pulley's slot 1 links back to the part before it, so the tip steps back one part.
    Part* previous = pulley->link[1].AsPart();
    Editor().ropeTip = previous;
    Name(pulley, 1, nullptr);
    pulley->rope[1] = nullptr;
    if (previous) {
        // The forward link is slot 0 on a pulley and the first anchor on the first end; it is
        // cleared only if it still names this pulley.
        int32_t slot = IsPulley(previous) ? 0 : link->anchorA;
        if (previous->link[slot].AsPart() == pulley) Name(previous, slot, nullptr);
    }
    OrientPulleys(Sim(), rope);
    UpdateRopeGeometry(Sim(), link);
    UpdateAttachments(Sim(), rope, 2);
}

// The rope goes on from the tip to the candidate: a pulley becomes the new tip, any other part
// ends the rope.
void ExtendRope(Part* rope, RopeLink* link, Part* candidate, int32_t anchor) {
    // This is a reference, so assigning to tip moves the editor's rope tip.
    Part*& tip = Editor().ropeTip;
    // The tip's forward link names the candidate, in slot 0 on a pulley or the first anchor on the
    // first end.
    Name(tip, IsPulley(tip) ? 0 : link->anchorA, candidate);
    if (IsPulley(candidate)) {
        Name(candidate, 1, tip);
        candidate->rope[1] = link;
        if (IsPulley(tip)) OrientPulley(tip, CursorInPlayfield(Sim()));
        tip = candidate;
        UpdateRopeGeometry(Sim(), link);
        UpdateAttachments(Sim(), rope, 2);
        return;
    }
    Name(candidate, anchor, tip);
    candidate->rope[anchor] = link;
    // The live and saved end fields are both set, as for the first end.
    link->endB = link->savedEndB = candidate;
    link->anchorB = link->savedAnchorB = int8_t(anchor);
    if (IsPulley(tip)) OrientPulley(tip, CursorInPlayfield(Sim()));
    UpdateRopeGeometry(Sim(), link);
    UpdateAttachments(Sim(), rope, 2);
    // Only an end that is not a pulley finishes the rope and leaves carrying.
    Placed(rope);
}

}  // namespace

void DropBelt() {
    SimWorld& w = Sim();
    Part* beltPart = w.context.selectedPart;
    BeltLink* belt = beltPart ? beltPart->belt : nullptr;
    if (!belt) return;
    if (!LeftPressed()) {
        // Before a click, the line runs from the first wheel's centre; with no wheel yet, nothing
        // is drawn.
        if (Part* a = belt->wheelA)
            ShowDragLine({a->x + a->wheelCentreX, a->y + a->wheelCentreY}, BeltInReach(w, belt));
        return;
    }
    // The sound plays on every click, even one that lays nothing.
    PlayEditSound(kSoundPickDrop);
    if (!BeltInReach(w, belt)) return;
    Part* wheel = WheelAtCursor(beltPart);
    if (!wheel) return;
    wheel->shapeFlags |= kShapeHasBelt;
    wheel->startShapeFlags |= kShapeHasBelt;
    wheel->belt = belt;
    // The first wheel only fills wheelA, and the belt stays carried for the second.
    if (!belt->wheelA) {
        belt->wheelA = wheel;
        return;
    }
    belt->wheelB = wheel;
    UpdateBeltGeometry(belt);
    UpdateAttachments(w, beltPart, 2);
    Placed(beltPart);
}

void DropRope() {
    SimWorld& w = Sim();
    Part* rope = w.context.selectedPart;
    RopeLink* link = rope ? rope->rope[0] : nullptr;
    if (!link) return;
    Part* tip = Editor().ropeTip;
    int32_t anchor = 0;
    const bool clicked = LeftPressed();
    // A click on the pulley at the tip undoes it, whether it is found by its free anchor or as a
    // part; k is not used.
    if (clicked && link->endA && IsPulley(tip)) {
        int32_t k = 0;
        if (PickFreeAnchorAtCursor(w, &k, rope) == tip || PickPartAtCursor(w, rope) == tip) {
            PlayEditSound(kSoundPickDrop);
            TakeBackPulley(rope, link);
            return;
        }
    }
    // The candidate is picked before the click test, so the drag line can show whether a join is
    // possible.
    Part* candidate = RopeCandidate(rope, link, &anchor);
    if (!clicked) {
        // No line is drawn until the rope has its first end.
        if (!link->endA || !tip) return;
        if (IsPulley(tip)) {
            const int32_t frame = tip->frame;
            const int8_t ax = tip->anchorX[1], ay = tip->anchorY[1];
            OrientPulley(tip, CursorInPlayfield(w));
            // The part is redrawn only if turning changed its frame or its second anchor; a pulley
            // left as it was is not redrawn.
            if (tip->frame != frame || tip->anchorX[1] != ax || tip->anchorY[1] != ay)
                InvalidatePart(w, tip, 3);
        }
        ShowDragLine(TipAnchor(tip, link), candidate != nullptr);
        return;
    }
    PlayEditSound(kSoundPickDrop);
    if (!candidate) return;
    if (!link->endA) {
        // A pulley cannot be the first end, so the click does nothing.
        if (IsPulley(candidate)) return;
        candidate->rope[anchor] = link;
        link->endA = link->savedEndA = candidate;
        link->anchorA = link->savedAnchorA = int8_t(anchor);
        Editor().ropeTip = candidate;
    } else {
        ExtendRope(rope, link, candidate, anchor);
    }
    // This runs whether the click began the rope or extended it; the shape is refreshed only if
    // the type has a hook.
    if (auto fn = PartType(w, candidate->type).RefreshShape) fn(w, candidate);
    InvalidatePart(w, candidate, 3);
    UpdateAttachments(w, candidate, 2);
}
