#include "simulation/physics/Ropes.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/physics/Collision.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr uint32_t kPullH16 = 16;
// The other end's point lies above the pulley next to it: the rope draws that end down.
constexpr uint32_t kPullDown = 4;

// The rest length of one side, kept in the rope part: value for end A, value2 for end B.
int32_t& Rest(RopeLink* link, int32_t side) {
    return side == 0 ? link->ropePart->value : link->ropePart->value2;
}

int32_t SegmentLength(const RopeLink* link, const Part* end) {
    int32_t dx = 0, dy = 0;
    return EndSegmentLength(link, end, dx, dy);
}

bool IsSeesaw(int32_t type) { return type == kSeesaw || type == kSeesawB; }

// A point of a link by side: 0 point A, 1 point B.
IntPoint PointOf(const RopeLink* link, int32_t side) { return side == 0 ? link->pointA : link->pointB; }

// The rope comes off the pulley next to the rope end: the end and the pulley's far neighbour name
// each other, the pulley is left empty. Nor does it keep the rope in its rope slot: the rope's
// release no longer finds it along the chain (a reset hangs it again).
void TakeOffPulley(SimWorld& world, RopeLink* link, Part* end, int32_t endAnchor) {
    Part* pulley = end->link[endAnchor].AsPart();
    if (!pulley || pulley->type != kPulley) return;
    int32_t nearSlot = SlotIndexOf(end, pulley);
    Part* far = pulley->link[nearSlot == 0 ? 1 : 0].AsPart();
    world.draw.playfield.EraseRopePath(world, link->ropePart);
    end->link[endAnchor] = pulley->link[nearSlot == 0 ? 1 : 0];
    if (far) {
        int32_t slot = SlotIndexOf(pulley, far);
        if (slot >= 0) far->link[slot] = pulley->link[nearSlot];
    }
    pulley->link[0] = pulley->link[1] = PartLink{};
    if (pulley->rope[1] == link) pulley->rope[1] = nullptr;
}

}  // namespace

uint32_t RopePullDirection(const RopeLink* link, int32_t s, int32_t moving) {
    std::vector<Part*> pulleys = RopePulleys(link);
    const RopeLink* p = link;
    const RopeLink* q = link;
    if (!pulleys.empty()) {
        Part* nearThis = s == 0 ? pulleys.front() : pulleys.back();
        Part* nearOther = s == 0 ? pulleys.back() : pulleys.front();
        if (nearThis->rope[0]) p = nearThis->rope[0];
        if (nearOther->rope[0]) q = nearOther->rope[0];
    }
    IntPoint self = PointOf(link, s), other = PointOf(link, 1 - s);
    IntPoint pPoint = PointOf(p, 1 - s), qPoint = PointOf(q, s);
    uint32_t h = other.x <= qPoint.x ? kPullH16 : 8;
    if (!moving) {
        if (self.y > pPoint.y) return 1;
        return other.y < qPoint.y ? h + 4 : h + 2;
    }
    if (self.y < pPoint.y) return 1;
    return other.y <= qPoint.y ? h + 4 : h + 2;
}

int32_t PropagateRopePull(SimWorld& world, Part* part) {
    RopeLink* link = part->rope[0];
    Part* other = OtherEnd(part, link);
    if (!link || !other || !link->ropePart) return 0;
    int32_t side = part == link->endA ? 0 : 1, otherSide = 1 - side;
    int32_t dirY = part->y > part->prevY ? 1 : part->y < part->prevY ? 0 : -1;
    int32_t dx = 0, dy = 0;
    int32_t myLen = EndSegmentLength(link, part, dx, dy);
    int32_t otherLen = SegmentLength(link, other);
    int32_t stretch = myLen - Rest(link, side);
    bool madeTaut = false;
    if (part->type != kRopeEnd) {
        if (stretch < 1) return 0;
        int32_t slack = otherLen - Rest(link, otherSide);
        if (slack < 0) {
            stretch += slack;
            int32_t remaining = 0;
            if (stretch < 1) {
                remaining = stretch;  // what the stretch did not take stays slack (0 or below)
                stretch = 0;
            } else {
                madeTaut = true;
            }
            Rest(link, side) = myLen - stretch;
            Rest(link, otherSide) = otherLen - remaining;
        }
    }
    bool movingOther = other->runFlags & kRunInMoving;
    if (stretch > 0 && movingOther && part->type != kRopeEnd && other->type != kRopeEnd &&
        part->mass > other->mass) {
        int64_t mass = DivisorMass(part->mass);
        int32_t room = std::abs(madeTaut ? otherLen : Rest(link, otherSide));
        if (room > 0) {
            int64_t pull = (int64_t(stretch) * (mass - other->mass) + mass) / mass;
            pull = std::clamp<int64_t>(pull, 1, room);
            Rest(link, otherSide) -= static_cast<int32_t>(pull);
            // The other end is pulled through its first rope slot; tied by its second anchor, it
            // has none, and is not pulled on.
            if (other->rope[0]) {
                PropagateRopePull(world, other);
                other->runFlags &= ~0xFu;
                CollidePart(world, other);
            }
            int32_t gap = SegmentLength(link, other) - Rest(link, otherSide);
            Rest(link, otherSide) += gap;
            pull -= gap;
            Rest(link, side) += static_cast<int32_t>(pull);
            stretch = myLen - Rest(link, side);
        }
    }
    if (stretch > 0 && other->type == kRopeEnd && part->type != kRopeEnd) {
        const Part* first = part->link[0].AsPart();
        if (!first || first->type != kPulley) return 0;
        Rest(link, otherSide) -= stretch;
        int32_t gain = stretch;
        if (Rest(link, otherSide) < 0) {
            int32_t shortfall = -Rest(link, otherSide);
            TakeOffPulley(world, link, other, otherSide == 0 ? link->anchorA : link->anchorB);
            Rest(link, otherSide) = RopeSideLength(link, 3, otherSide);
            gain -= shortfall;
        }
        Rest(link, side) += gain;
        return 0;
    }
    int32_t rest = Rest(link, side);
    int32_t oldX = part->x;
    // A segment of length 0 (a rope end on its pulley point) has no direction to move along.
    if (myLen != 0) {
        part->x += static_cast<int32_t>(int64_t(dx) * rest / myLen - dx);
        part->y += static_cast<int32_t>(int64_t(dy) * rest / myLen - dy);
    }
    part->fixX = part->x << kFix9Shift;
    part->fixY = part->y << kFix9Shift;
    UpdateBounds(world, part);
    VelocityFromMotion(world, part, 0, 0, 1);
    // Held by the rope: no vertical speed when it hangs straight (x kept) or the rope holds it at
    // its height or above; a part that sways would otherwise gather gravity to its terminal speed
    // while it hangs still, and with it a momentum the pull rules weigh.
    if (part->x == oldX || part->y <= part->prevY) part->vy = 0;
    if (part->type == kRopeEnd || dirY == -1) return 1;
    uint32_t bits = RopePullDirection(link, side, dirY == 1 ? 1 : 0);
    if (!IsSeesaw(other->type)) {
        PartType(world, other->type).Pulled(world, part, other, 0, bits, part->mass, part->momentum);
        return 1;
    }
    if (QueuePush(world, part, other)) {
        bool a = side == 0;
        int32_t activation = 0;
        if (bits & kPullDown) {
            if (a && other->frame > 0) activation = -1;
            if (!a && other->frame < 2) activation = 1;
        } else {
            if (a && other->frame < 2) activation = 1;
            if (!a && other->frame > 0) activation = -1;
        }
        other->activation = activation;
        other->momentum = part->momentum;
    }
    return 1;
}
