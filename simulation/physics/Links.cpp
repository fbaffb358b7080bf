/*
 * Keeps the link records of ropes, belts and pulleys: the set-ups allocate them, JoinBelt and
 * JoinRope wire parts to them and set the start copies, and RehangLinks and SnapshotLinks keep
 * them in step with ResetMachine and SnapshotPart. Rope geometry reads the anchors of the end
 * parts and pulleys, so those anchors must be current before UpdateRopeGeometry runs. OrientPulley
 * and RestoreStart are what set them. The rest lengths in the rope part's value and value2 are
 * measured from the stored points only while the world is not running. RopeSlack compares them
 * with the live end segment.
 */
#include "simulation/physics/Links.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "simulation/physics/Motion.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// Compared with the squared distance between wheel centres, so no square root is taken: 140 × 140
// = 19600.
constexpr int32_t kBeltReachSquared = 19600;  // 140 pixels

RopeLink* NewRopeLink(Part* owner) {
    // nothrow: a failed allocation yields null, which RopeSetUp turns into a return of 0.
    RopeLink* link = new (std::nothrow) RopeLink;
    if (link) link->ropePart = owner;
    return link;
}

// A pulley's own rope point that faces the neighbour (point A for its first slot).
IntPoint FacingPoint(const Part* pulley, const Part* neighbour, bool previous) {
    const RopeLink* own = pulley->rope[0];
    // A pulley without its own link record gives its position instead.
    if (!own) return {pulley->x, pulley->y};
    // True when the pulley's first link slot names the neighbour, so that side uses point A.
    bool first = SlotIndexOf(neighbour, pulley) == 0;
    if (previous) return first ? own->prevPointA : own->prevPointB;
    return first ? own->pointA : own->pointB;
}

int32_t AnchorOf(const RopeLink* link, const Part* part) {
    return part == link->endA ? link->anchorA : link->anchorB;
}

// The rope point after `from` on the way from the end: the first pulley's facing point, or the
// other end's point.
IntPoint NextRopePoint(const RopeLink* link, const Part* end, bool previous) {
    // The end's link slot for its anchor names the next part along the rope.
    const Part* next = end->link[AnchorOf(link, end)].AsPart();
    // A pulley that is itself the other end is taken as an end here, not as a pulley.
    if (IsPulley(next) && next != OtherEnd(end, link)) return FacingPoint(next, end, previous);
    bool a = end == link->endB;  // the far end is A
    if (previous) return a ? link->prevPointA : link->prevPointB;
    return a ? link->pointA : link->pointB;
}

void SetLink(Part* part, int32_t slot, Part* to) {
    PartLink l;
    if (to) {
        l.kind = PartLink::Kind::Part;
        l.part = to;
    }
    // Writing startLink too means RestoreStart's copy of startLink keeps this wiring after a
    // reset; a null `to` stores a default PartLink.
    part->link[slot] = part->startLink[slot] = l;
}

}  // namespace

bool IsRopeType(int32_t type) { return type == kRopeA || type == kRopeB; }

int32_t RopeSetUp(SimWorld&, Part* part) {
    // A null part is the type-wide call: it succeeds with nothing to allocate.
    if (!part) return 1;
    part->rope[0] = NewRopeLink(part);
    return part->rope[0] ? 1 : 0;
}

int32_t PulleySetUp(SimWorld& world, Part* part) {
    if (!part) return 1;
    // Sets the pulley's anchors before its rope record is made; OrientPulley replaces them once
    // the pulley sits on a rope.
    part->anchorX[0] = 0, part->anchorY[0] = 8;
    part->anchorX[1] = 15, part->anchorY[1] = 8;
    return RopeSetUp(world, part);
}

int32_t RopeEndSetUp(SimWorld&, Part* part) {
    if (!part) return 1;
    part->anchorX[0] = part->anchorY[0] = 0;
    return 1;
}

int32_t BeltSetUp(SimWorld&, Part* part) {
    if (!part) return 1;
    part->belt = new (std::nothrow) BeltLink;
    if (!part->belt) return 0;
    part->belt->beltPart = part;
    return 1;
}

int32_t SlotIndexOf(const Part* a, const Part* b) {
    if (!b) return -1;
    if (b->link[0].AsPart() == a) return 0;
    if (b->link[1].AsPart() == a) return 1;
    return -1;
}

Part* OtherEnd(const Part* part, const RopeLink* link) {
    if (!link) return nullptr;
    return part == link->endA ? link->endB : link->endA;
}

Part* OtherWheel(const Part* wheel) {
    const BeltLink* belt = wheel->belt;
    if (!belt) return nullptr;
    return wheel == belt->wheelA ? belt->wheelB : belt->wheelA;
}

IntPoint AnchorPoint(const Part* part, int32_t anchor) {
    // Any nonzero anchor selects the second anchor offset.
    int32_t k = anchor ? 1 : 0;
    return {part->x + part->anchorX[k], part->y + part->anchorY[k]};
}

int32_t RopeLength(int32_t dx, int32_t dy) {
    // An integer estimate of the length: max plus 3/8 of min. For (8, 16): a = 16 and b = 8,
    // giving 16 + 1 + 2 = 19, where the true length is about 17.9.
    int32_t a = std::max(std::abs(dx), std::abs(dy)), b = std::min(std::abs(dx), std::abs(dy));
    return a + (b >> 3) + (b >> 2);
}

int32_t RopeSideLength(const RopeLink* link, int32_t mode, int32_t side) {
    // Modes 1 and 2 read the points SnapshotLinks saved; any other mode reads the current ones.
    bool previous = mode == 1 || mode == 2;
    IntPoint a = previous ? link->prevPointA : link->pointA, b = previous ? link->prevPointB : link->pointB;
    std::vector<Part*> pulleys = RopePulleys(link);
    IntPoint from = side == 0 ? a : b, to = side == 0 ? b : a;
    // Without pulleys the side spans the whole rope, from one end's stored point to the other's.
    // With pulleys it stops at the facing point of the pulley nearest that end.
    if (!pulleys.empty()) {
        const Part* pulley = side == 0 ? pulleys.front() : pulleys.back();
        to = FacingPoint(pulley, side == 0 ? link->endA : link->endB, previous);
    }
    return RopeLength(to.x - from.x, to.y - from.y);
}

int32_t EndSegmentLength(const RopeLink* link, const Part* part, int32_t& dx, int32_t& dy) {
    IntPoint anchor = AnchorPoint(part, AnchorOf(link, part));
    IntPoint next = NextRopePoint(link, part, false);
    const Part* neighbour = part->link[AnchorOf(link, part)].AsPart();
    // With no pulley next, the far end's live anchor replaces its stored point, so the measure
    // follows both ends as they move.
    if (!IsPulley(neighbour)) {
        const Part* other = OtherEnd(part, link);
        if (other) next = AnchorPoint(other, AnchorOf(link, other));
    }
    // dx and dy point from the next rope point to this part's anchor.
    dx = anchor.x - next.x;
    dy = anchor.y - next.y;
    return RopeLength(dx, dy);
}

int32_t RopeSlack(const Part* part, const RopeLink* link, int32_t mode) {
    const Part* rope = link->ropePart;
    bool previous = mode == 1 || mode == 2, a = part == link->endA;
    // End A's rest is value and end B's is value2, the lengths UpdateRopeGeometry stores while the
    // world is not running.
    int32_t rest =
        a ? (previous ? rope->prevValue : rope->value) : (previous ? rope->prevValue2 : rope->value2);
    int32_t dx = 0, dy = 0;
    // Positive when the segment is shorter than its rest, negative when stretched: a rest of 100
    // with a segment of 120 gives -20.
    return rest - EndSegmentLength(link, part, dx, dy);
}

void SetVelocityPolar(Part* part, int32_t angle, int32_t speed) {
    part->vx = static_cast<int32_t>((int64_t(speed) * FixSin(angle)) >> 14);
    part->vy = static_cast<int32_t>((int64_t(speed) * FixCos(angle)) >> 14);
}

void VelocityFromMotion(SimWorld& world, Part* part, int32_t shiftX, int32_t shiftY, int32_t axes) {
    // IntegratePosition adds vx to fixX and takes x as fixX >> kFix9Shift. So with a shift of 0, a
    // move of d pixels becomes the velocity that covers d in one step, and each unit of shift
    // halves it. A shift must not exceed kFix9Shift.
    if (axes & 1) part->vx = (part->x - part->prevX) * (1 << (kFix9Shift - shiftX));
    if (axes & 2) part->vy = (part->y - part->prevY) * (1 << (kFix9Shift - shiftY));
    ClampVelocity(world, part);
}

void UpdateBeltGeometry(BeltLink* belt) {
    // Needs a first wheel; a missing second wheel is replaced by the first, which gives lines of
    // zero length.
    if (!belt || !belt->wheelA) return;
    struct Wheel {
        int32_t left, top, right, bottom, cx, cy;
    };
    auto wheel = [](const Part* w) {
        int32_t r = w->wheelRadius;
        int32_t left = w->x + w->wheelCentreX - r, top = w->y + w->wheelCentreY - r;
        return Wheel{left, top, left + 2 * r, top + 2 * r, left + r, top + r};
    };
    Wheel a = wheel(belt->wheelA), b = wheel(belt->wheelB ? belt->wheelB : belt->wheelA);
    // Wheels further apart vertically than horizontally get belt lines down their left and right
    // sides; otherwise the lines run along their tops and bottoms. Each line sits one pixel
    // outside the wheel box. Lefts 0 and 10 with tops 0 and 50: 10 < 50, so the side lines are
    // used.
    if (std::abs(a.left - b.left) < std::abs(a.top - b.top)) {
        belt->line1 = {a.left - 1, a.cy, b.left - 1, b.cy};
        belt->line2 = {a.right + 1, a.cy, b.right + 1, b.cy};
    } else {
        belt->line1 = {a.cx, a.top - 1, b.cx, b.top - 1};
        belt->line2 = {a.cx, a.bottom + 1, b.cx, b.bottom + 1};
    }
}

void UpdateRopeGeometry(SimWorld& world, RopeLink* link) {
    // A rope not yet joined has no ends and keeps its old points.
    if (!link || !link->endA || !link->endB) return;
    link->pointA = AnchorPoint(link->endA, link->anchorA);
    link->pointB = AnchorPoint(link->endB, link->anchorB);
    // Each pulley's own record gets its two anchor points, which FacingPoint later reads.
    for (Part* p : RopePulleys(link)) {
        if (!p->rope[0]) continue;
        p->rope[0]->pointA = AnchorPoint(p, 0);
        p->rope[0]->pointB = AnchorPoint(p, 1);
    }
    // While running, the rest lengths stay as they were last set. RehangLinks forces the stopped
    // state so that they are measured again.
    if (world.runState == kRunStateRunning || !link->ropePart) return;
    link->ropePart->value = RopeSideLength(link, 0, 0);
    link->ropePart->value2 = RopeSideLength(link, 0, 1);
}

bool WheelsInReach(const Part* a, const Part* b) {
    // The differences are taken in 64 bits so the squares cannot overflow. The test is strict, so
    // centres exactly 140 apart are out of reach.
    int64_t dx = int64_t(a->x + a->wheelCentreX) - (b->x + b->wheelCentreX);
    int64_t dy = int64_t(a->y + a->wheelCentreY) - (b->y + b->wheelCentreY);
    return dx * dx + dy * dy < kBeltReachSquared;
}

bool FreeWheel(const Part* p) { return p && (p->shapeFlags & kShapeWheel) && !p->belt; }

bool BeltInReachWith(SimWorld& world, const BeltLink* belt, Part* (*freeWheelAtCursor)(SimWorld& world)) {
    if (!belt) return false;
    // A belt with both wheels ignores the cursor; the callback is asked only while a wheel is
    // missing.
    if (belt->wheelA && belt->wheelB) return WheelsInReach(belt->wheelA, belt->wheelB);
    Part* under = freeWheelAtCursor ? freeWheelAtCursor(world) : nullptr;
    return under && (!belt->wheelA || WheelsInReach(belt->wheelA, under));
}

Angle16 AngleToAnchor(const Part* pulley, const Part* neighbour, IntPoint freeEnd) {
    IntPoint point = freeEnd;
    // A pulley neighbour is aimed at by its position, not an anchor; any other part by the anchor
    // whose link slot names this pulley.
    if (IsPulley(neighbour)) {
        point = {neighbour->x, neighbour->y};
    } else if (neighbour) {
        int32_t anchor = neighbour->link[1].AsPart() == pulley ? 1 : 0;
        point = AnchorPoint(neighbour, anchor);
    }
    // The vector runs from the chosen point to the pulley.
    return VectorAngle(pulley->x - point.x, pulley->y - point.y);
}

void OrientPulley(Part* pulley, IntPoint freeEnd) {
    const Part* second = pulley->link[1].AsPart();
    // Without a second neighbour the pulley keeps its frame and anchors.
    if (!second) return;
    uint16_t a1 = u16(AngleToAnchor(pulley, second, freeEnd) + 0x2000);
    uint16_t a0 = u16(AngleToAnchor(pulley, pulley->link[0].AsPart(), freeEnd) + 0x2000);
    // d is the turn from a1 to a0, modulo 2^16. Below 0x8000 the midpoint is a1 + d/2, else a0 +
    // (a1 − a0)/2, so m bisects the shorter arc. With a1 = 0x1000 and a0 = 0x3000: d = 0x2000, m =
    // 0x2000, q = 0, forward. Swapped: d = 0xE000, m = 0x1000 + 0x1000 = 0x2000, q = 0, backward.
    uint16_t d = u16(a0 - a1);
    uint16_t m = d < 0x8000 ? u16(a1 + d / 2) : u16(a0 + u16(a1 - a0) / 2);
    // The top two bits of m pick one of four quarters, used both as the frame and as the row of
    // the anchor table.
    int32_t q = m >> 14;
    bool forward = d < 0x8000;
    // startFrame is set along with frame so RestoreStart keeps this orientation.
    pulley->frame = pulley->startFrame = q;
    // clang-format off
    struct Row { int8_t x0, x1, y0, y1; };
    static constexpr Row kForward[4] = {{0, 17, 4, 4}, {16, 16, 2, 19}, {17, 0, 17, 17}, {4, 4, 19, 2}};
    static constexpr Row kBackward[4] = {{17, 0, 4, 4}, {16, 16, 19, 2}, {0, 17, 17, 17}, {4, 4, 2, 19}};
    // clang-format on
    const Row& r = (forward ? kForward : kBackward)[q];
    pulley->anchorX[0] = r.x0, pulley->anchorX[1] = r.x1;
    pulley->anchorY[0] = r.y0, pulley->anchorY[1] = r.y1;
}

bool JoinBelt(Part* beltPart, Part* wheelA, Part* wheelB) {
    BeltLink* belt = beltPart ? beltPart->belt : nullptr;
    // Every check comes before any change, so a false return leaves the parts as they were.
    if (!belt || !FreeWheel(wheelA) || !FreeWheel(wheelB) || wheelA == wheelB) return false;
    belt->wheelA = wheelA;
    belt->wheelB = wheelB;
    for (Part* w : {wheelA, wheelB}) {
        w->belt = belt;
        w->shapeFlags |= kShapeHasBelt;
        // Setting the start flags too keeps kShapeHasBelt through RestoreStart, which copies
        // startShapeFlags back.
        w->startShapeFlags = w->shapeFlags;
    }
    UpdateBeltGeometry(belt);
    return true;
}

bool JoinRope(SimWorld& world, Part* ropePart, Part* endA, int32_t anchorA, const std::vector<Part*>& pulleys,
              Part* endB, int32_t anchorB) {
    RopeLink* link = ropePart ? ropePart->rope[0] : nullptr;
    // An end must be a part other than a pulley, with anchor index 0 or 1, the shape bit for that
    // anchor, and no rope already on it.
    auto anchorFree = [](const Part* p, int32_t k) {
        uint32_t bit = k == 0 ? kShapeAnchor : kShapeSecondAnchor;
        return p && !IsPulley(p) && (k == 0 || k == 1) && (p->shapeFlags & bit) && !p->rope[k];
    };
    // A link with endA set is already joined. Nothing is changed until every check has passed.
    if (!link || link->endA || !anchorFree(endA, anchorA) || !anchorFree(endB, anchorB) || endA == endB)
        return false;
    for (const Part* p : pulleys)
        if (!IsPulley(p) || p->rope[1] || std::count(pulleys.begin(), pulleys.end(), p) != 1) return false;
    link->endA = link->savedEndA = endA;
    link->endB = link->savedEndB = endB;
    link->anchorA = link->savedAnchorA = static_cast<int8_t>(anchorA);
    link->anchorB = link->savedAnchorB = static_cast<int8_t>(anchorB);
    endA->rope[anchorA] = link;
    endB->rope[anchorB] = link;
    Part* previous = endA;
    // Chains endA, the pulleys and endB. Each previous part's slot (endA's anchor slot, or a
    // pulley's first slot) names the next part. The next part names it back through a pulley's
    // second slot or endB's anchor slot. With one pulley P: endA.link[anchorA] = P, P.link[1] =
    // endA, P.link[0] = endB, endB.link[anchorB] = P.
    for (size_t i = 0; i <= pulleys.size(); ++i) {
        Part* next = i < pulleys.size() ? pulleys[i] : endB;
        SetLink(previous, previous == endA ? anchorA : 0, next);
        if (IsPulley(next)) {
            SetLink(next, 1, previous);
            next->rope[1] = link;
        } else {
            SetLink(next, anchorB, previous);
        }
        previous = next;
    }
    // Both ends are joined, so every pulley has two neighbours and no free end.
    for (Part* p : pulleys) OrientPulley(p, IntPoint{});
    // Runs after the orientations because the geometry reads the anchors OrientPulley set.
    UpdateRopeGeometry(world, link);
    return true;
}

void RehangLinks(SimWorld& world, Part* part) {
    if (part->type == kBelt) UpdateBeltGeometry(part->belt);
    RopeLink* link = part->rope[0];
    if (!IsRopeType(part->type) || !link) return;
    // The saved ends and anchors are the ones JoinRope set; the current ones are reset from them.
    link->endA = link->savedEndA;
    link->endB = link->savedEndB;
    link->anchorA = link->savedAnchorA;
    link->anchorB = link->savedAnchorB;
    // A rope that was never joined stops here.
    if (!link->endA || !link->endB) return;
    link->endA->rope[link->anchorA] = link;
    link->endB->rope[link->anchorB] = link;
    for (Part* p : RopePulleys(link)) p->rope[1] = link;
    // The run state is forced to stopped for the geometry call so the rest lengths are measured
    // again, then put back.
    int32_t state = world.runState;
    world.runState = kRunStateStopped;
    UpdateRopeGeometry(world, link);
    world.runState = state;
    // The previous rests equal the fresh ones and both run values start at 0, so previous and
    // current agree at the start.
    part->prevValue = part->value;
    part->prevValue2 = part->value2;
    link->runValue = link->prevRunValue = 0;
}

void SnapshotLinks(SimWorld& world, Part* part) {
    // Previous belt lines are taken only while the world is stopped.
    if (part->type == kBelt && part->belt && world.runState == kRunStateStopped) {
        part->belt->prevLine1 = part->belt->line1;
        part->belt->prevLine2 = part->belt->line2;
    }
    RopeLink* own = part->rope[0];
    // Only the record the part owns, whose ropePart is the part itself, is copied.
    if ((IsRopeType(part->type) || IsPulley(part)) && own && own->ropePart == part) {
        own->prevRunValue = own->runValue;
        own->prevPointA = own->pointA;
        own->prevPointB = own->pointB;
    }
}
