#include "simulation/physics/Riders.h"

#include "simulation/physics/Motion.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"

bool IsRider(const Part* carrier, const Part* part) {
    if (!IsCarrier(carrier->type)) return false;
    for (const Part* p = carrier->chainNext; p; p = p->chainNext)
        if (p == part) return true;
    return false;
}

namespace {

// Where the part stands, from its previous position: the middle of its box's bottom, or the feet
// of the two tall walkers.
void FootPoint(const Part* p, int32_t& x, int32_t& y) {
    if (p->type == kSmallRocket) {
        x = p->prevX + 42, y = p->prevY + 61;
    } else if (p->type == kRocket) {
        x = p->prevX + 47, y = p->prevY + 74;
    } else {
        x = p->prevX + p->boxW / 2, y = p->prevY + p->boxH;
    }
}

}  // namespace

void GatherRiders(SimWorld& world, Part* carrier) {
    if (!IsCarrier(carrier->type)) return;
    carrier->chainNext = nullptr;
    Part** tail = &carrier->chainNext;
    int32_t cx = carrier->prevX, cy = carrier->prevY;
    for (Part* o : Parts(world, kListMoving)) {
        if (o == carrier || (o->shapeFlags & kShapeHidden) || (o->playFlags & kPlayOutOfPlay) ||
            o->type == kLiftCarrier)
            continue;
        int32_t fx = 0, fy = 0;
        FootPoint(o, fx, fy);
        bool inX = fx >= cx + 5 && fx <= cx + 31;
        bool rides =
            o->contact == carrier && o->vy >= 1 ? inX : inX && fy >= cy + 21 && fy <= cy + carrier->boxH + 3;
        if (!rides) continue;
        *tail = o;
        o->chainNext = nullptr;
        tail = &o->chainNext;
        o->playFlags |= kPlayRiding;
        o->vx = carrier->vx;
        o->vy = carrier->vy;
        o->value = carrier->y + 20;
    }
}

void MoveRiders(SimWorld& world, Part* carrier) {
    int32_t dx = carrier->x - carrier->prevX, dy = carrier->y - carrier->prevY;
    if (dx == 0 && dy == 0) return;
    // A rider already made its own move this frame, with the carrier's velocity it was given:
    // it is put where it stood at the frame's start plus the carrier's motion, not moved twice.
    for (Part* r = carrier->chainNext; r; r = r->chainNext) {
        r->x = r->prevX + dx;
        r->y = r->prevY + dy;
        UpdateBounds(world, r);
        r->fixX = r->x << kFix9Shift;
        r->fixY = r->y << kFix9Shift;
    }
}
