/*
 * Sets redraw codes on a part and on its belt and rope parts. MarkMovedParts runs over the fixed
 * and moving lists and sends each shown, in-play part that moved or changed frame through
 * MarkPartMoved. MarkPartMoved then marks the attachments and invalidates them and the part.
 */
#include "simulation/draw/Attachments.h"

#include "simulation/physics/Links.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

// The low six bits of redrawCode count the pending redraws.
constexpr int32_t kPendingBits = 0x3F;

}  // namespace

bool BeltDrawnInReach(SimWorld& world, const BeltLink* belt) {
    return BeltInReachWith(world, belt, world.hooks.freeWheelAtCursor);
}

void UpdateAttachments(SimWorld& world, Part* part, int32_t code) {
    // Nothing is marked during a trial flip.
    if (world.trialFlip) return;
    if (part->type != kRopeEnd) part->redrawCode = code;
    if (part->type != kPulley && part->belt && part->belt->beltPart) {
        // Outside the stopped state the belt is only marked. While stopped, its geometry is
        // rebuilt first and it is marked only when drawn in reach.
        if (world.runState != kRunStateStopped) {
            part->belt->beltPart->redrawCode = code;
        } else {
            UpdateBeltGeometry(part->belt);
            if (BeltDrawnInReach(world, part->belt)) part->belt->beltPart->redrawCode = code;
        }
    }
    // A pulley too: its second slot holds the rope that runs over it, whose points and (while
    // editing) rest lengths follow the pulley; its own link has no ends and stays as it is.
    for (RopeLink* rope : part->rope) {
        if (!rope || !rope->ropePart) continue;
        // While running, a rope whose redraw is still pending keeps its count and is not rebuilt.
        if (world.runState == kRunStateRunning && (rope->ropePart->redrawCode & kPendingBits)) continue;
        rope->ropePart->redrawCode = code;
        UpdateRopeGeometry(world, rope);
    }
    if (part->type == kPulley && part->rope[1] && part->rope[1]->ropePart)
        part->rope[1]->ropePart->redrawCode = code;
}

void MarkPartMoved(SimWorld& world, Part* part) {
    UpdateAttachments(world, part, 1);
    InvalidateAttachments(world, part, 1);
    if (part->type != kRopeEnd) InvalidatePart(world, part, 1);
}

void MarkMovedParts(SimWorld& world) {
    for (Part* p : Parts(world, kListFixed | kListMoving)) {
        if (IsHidden(p) || (p->playFlags & (kPlayScenery | kPlayOutOfPlay))) continue;
        // Position and frame are compared with their previous values, so a part that only changed
        // frame still counts as moved.
        if (p->x != p->prevX || p->y != p->prevY || p->frame != p->prevFrame) MarkPartMoved(world, p);
    }
    CheckSimWorld(world);
}
