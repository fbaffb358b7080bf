/*
 * Copies each part's current position, box, frames and values into its previous fields, puts the
 * machine back to its start state, and makes copies of parts. ResetMachine first frees the parts
 * marked as made in the run and restores every other part. Only then does it rehang ropes and
 * belts, because rope geometry reads the anchors of other parts, which must already be back at
 * their start.
 */
#include "simulation/physics/MachineReset.h"

#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

void SnapshotPart(SimWorld& world, Part* part) {
    part->prevX = part->x;
    part->prevY = part->y;
    part->prevBoxX = part->boxX;
    part->prevBoxY = part->boxY;
    part->prevBoxW = part->boxW;
    part->prevBoxH = part->boxH;
    // olderFrame takes prevFrame before prevFrame is overwritten, which keeps two frames of
    // history.
    part->olderFrame = part->prevFrame;
    part->prevFrame = part->frame;
    part->prevValue = part->value;
    part->prevValue2 = part->value2;
    SnapshotLinks(world, part);
}

void SnapshotParts(SimWorld& world) {
    Part* selected = world.context.selectedPart;
    // Skipped in the loop so the selected part is not snapshotted twice.
    if (selected) SnapshotPart(world, selected);
    for (Part* p : Parts(world, kListFixed | kListMoving))
        if (p != selected) SnapshotPart(world, p);
}

namespace {

void RestoreStart(SimWorld& world, Part* p) {
    p->shapeFlags = p->startShapeFlags;
    // Clears out-of-play and riding, and also the low four run bits, the same bits MoveAndCollide
    // clears before colliding.
    p->playFlags &= ~(kPlayOutOfPlay | kPlayRiding);
    p->runFlags &= ~0xFu;
    p->x = p->prevX = p->startX;
    p->y = p->prevY = p->startY;
    // The fixed-point position is rebuilt from the start pixels, since IntegratePosition takes x
    // and y from fixX and fixY.
    p->fixX = p->x << kFix9Shift;
    p->fixY = p->y << kFix9Shift;
    p->frame = p->prevFrame = p->olderFrame = p->startFrame;
    // A nonzero startW marks a size changed during the run. The start size comes back and the type
    // hears of the resize. startW is cleared so a second reset does nothing.
    if (p->startW != 0) {
        p->width = p->startW;
        p->height = p->startH;
        p->startW = p->startH = 0;
        PartType(world, p->type).Resized(world, p);
    }
    // Bounds are taken after size and position are restored, then copied as the previous box.
    UpdateBounds(world, p);
    p->prevBoxX = p->boxX;
    p->prevBoxY = p->boxY;
    p->prevBoxW = p->boxW;
    p->prevBoxH = p->boxH;
    // A kProgBall keeps its mass; every other part gets its type's mass.
    if (p->type != kProgBall) p->mass = PartType(world, p->type).mass;
    p->contact = nullptr;
    p->activation = p->startActivation;
    p->vx = p->vy = 0;
    if (!HasTrait(p->type, kTraitKeepsValue)) p->value = 0;
    p->prevValue = p->value;
    p->value2 = p->prevValue2 = 0;
    // Gear types keep their links; all other parts get their start links back.
    if (!HasTrait(p->type, kTraitGear)) {
        p->link[0] = p->startLink[0];
        p->link[1] = p->startLink[1];
    }
    PartType(world, p->type).RefreshShape(world, p);
    // Taken after RefreshShape so any frame it chose becomes the start frame.
    p->startFrame = p->frame;
}

}  // namespace

void ResetMachine(SimWorld& world) {
    for (Part* p : Parts(world, kListFixed | kListMoving)) {
        if (p->runFlags & kRunMadeInRun) {
            // Unlinked before it is freed, and then skipped.
            UnlinkPart(world, p);
            FreePart(world, p);
            continue;
        }
        RestoreStart(world, p);
    }
    for (Part* p : Parts(world, kListFixed | kListMoving)) RehangLinks(world, p);
}

Part* ClonePart(SimWorld& world, const Part* part) {
    Part* c = NewPart(world);
    if (!c) return nullptr;
    c->type = part->type;
    c->runFlags = part->runFlags;
    c->shapeFlags = part->shapeFlags;
    c->playFlags = part->playFlags;
    c->frame = part->frame;
    c->prevFrame = part->prevFrame;
    c->olderFrame = part->olderFrame;
    c->activation = part->activation;
    c->imageW = part->imageW;
    c->imageH = part->imageH;
    c->boxW = part->boxW;
    c->boxH = part->boxH;
    c->width = part->width;
    c->height = part->height;
    c->wheelCentreX = part->wheelCentreX;
    c->wheelCentreY = part->wheelCentreY;
    c->wheelRadius = part->wheelRadius;
    for (int i = 0; i < 2; ++i) {
        c->anchorX[i] = part->anchorX[i];
        c->anchorY[i] = part->anchorY[i];
    }
    c->pointsPerFrame = part->pointsPerFrame;
    c->outline = part->outline;
    // An outline held in the part's own array is copied into the clone's array, so the clone does
    // not point at the source's storage. An outline held elsewhere is shared.
    if (part->outline == part->ownOutline) {
        for (int32_t i = 0; i < kOwnOutlinePoints; ++i) c->ownOutline[i] = part->ownOutline[i];
        c->outline = c->ownOutline;
    }
    c->startFrame = part->startFrame;
    c->startActivation = part->startActivation;
    c->startShapeFlags = part->startShapeFlags;
    if (part->link[0].kind == PartLink::Kind::Properties) {
        c->link[0].kind = PartLink::Kind::Properties;
        // The properties block is copied, so the clone's block can change on its own.
        c->link[0].properties = new PartPropertyBlock(*part->link[0].properties);
    }
    bool made = true;
    // Belts and ropes get fresh, unjoined link records. A failed allocation frees the clone and
    // returns null. Position, velocity and other links are left as NewPart gives them.
    if (part->type == kBelt) made = BeltSetUp(world, c);
    if (IsRopeType(part->type) || part->type == kPulley) made = RopeSetUp(world, c);
    if (!made) {
        FreePart(world, c);
        return nullptr;
    }
    PartType(world, c->type).RefreshShape(world, c);
    return c;
}
