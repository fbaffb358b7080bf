// Which parts are drawn again: those under the rectangles falling due and those behind a front.
#include <algorithm>
#include <cassert>

#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kUnderEraseCode = 65;

struct Box {
    int32_t left, top, right, bottom;  // screen pixels, inclusive
};

// Whether `meets` holds for a node due in the coming pass.
template <typename Meets>
bool AnyDueNode(SimWorld& world, const Meets& meets) {
    for (const EraseRect* n = world.draw.eraseList; n; n = n->next)
        if (n->count == 1 && meets(*n)) return true;
    return false;
}

// A node due in the coming pass meets the box.
bool MeetsDueNode(SimWorld& world, const Box& b) {
    return AnyDueNode(world, [&b](const EraseRect& n) {
        return n.x1 <= b.right && n.x2 >= b.left && n.y1 <= b.bottom && n.y2 >= b.top;
    });
}

// A joining wall's corners lie outside its box: a node due over one draws the wall again.
bool JoinsMeetDueNode(SimWorld& world, const Part* p) {
    if (!(p->playFlags & kPlayJoiningWall) || (!p->value && !p->value2)) return false;
    return AnyDueNode(world,
                      [&world, p](const EraseRect& n) { return WallJoinsMeetRect(world, p, &n) != 0; });
}

Box ScreenBox(SimWorld& world, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const SimContext& c = world.context;
    return {std::min(x1, x2) - c.scrollX, std::min(y1, y2) - c.scrollY, std::max(x1, x2) - c.scrollX,
            std::max(y1, y2) - c.scrollY};
}

IntPoint RopePoint(const Part* part, int32_t anchor) {
    int32_t k = anchor ? 1 : 0;
    return {part->boxX + part->anchorX[k], part->boxY + part->anchorY[k]};
}

// One segment of a rope's path, its box lowered by half a positive slack and widened across.
bool SegmentMeetsDueNode(SimWorld& world, IntPoint a, IntPoint b, int32_t slack) {
    Box box = ScreenBox(world, a.x, a.y, b.x, b.y);
    if (slack > 0) box.bottom += slack >> 1;
    if (box.bottom - box.top > box.right - box.left) {
        --box.left, ++box.right;
    } else {
        --box.top, ++box.bottom;
    }
    return MeetsDueNode(world, box);
}

bool RopeUnderErase(SimWorld& world, const Part* rope) {
    const RopeLink* link = rope->rope[0];
    if (!link || !link->endA || !link->endA->link[link->anchorA ? 1 : 0].AsPart()) return false;
    const Part* from = link->endA;
    IntPoint a = RopePoint(from, link->anchorA);
    Part* next = from->link[link->anchorA ? 1 : 0].AsPart();
    int32_t limit = world.poolSize + 2;
    bool first = true;
    while (next && limit-- > 0) {
        bool atEnd = next->type != kPulley;
        IntPoint b = RopePoint(next, atEnd ? link->anchorB : 0);
        int32_t slack = first ? RopeSlack(link->endA, link, 3) : atEnd ? RopeSlack(from, link, 3) : 0;
        if (SegmentMeetsDueNode(world, a, b, slack)) return true;
        if (atEnd) break;
        a = RopePoint(next, 1);
        from = next;
        next = next->link[0].AsPart();
        first = false;
    }
    return false;
}

bool BeltUnderErase(SimWorld& world, const Part* belt) {
    const BeltLink* b = belt->belt;
    if (!b || !BeltInReach(world, b)) return false;
    if (world.editAction == kEditActionCarry &&
        (b->wheelA == world.context.selectedPart || b->wheelB == world.context.selectedPart) &&
        !world.draw.playfield.ContainsMouse())
        return false;
    int32_t x1 = b->line1.x1 < b->line1.x2 ? b->line1.x1 : b->line1.x2;
    int32_t x2 = b->line1.x1 < b->line1.x2 ? b->line2.x2 : b->line2.x1;
    int32_t y1 = b->line1.y1 < b->line1.y2 ? b->line1.y1 : b->line1.y2;
    int32_t y2 = b->line1.y1 < b->line1.y2 ? b->line2.y2 : b->line2.y1;
    return MeetsDueNode(world, ScreenBox(world, x1, y1, x2, y2));
}

// True when the part was marked.
bool MarkIfUnderErase(SimWorld& world, Part* p) {
    if (p->redrawCode == kEraseTwin) p->redrawCode = 0;
    if (p->redrawCode || (p->shapeFlags & kShapeHidden) || (p->playFlags & kPlayOutOfPlay) ||
        p->type == kRopeEnd)
        return false;
    if (IsRopeType(p->type)) {
        if (!RopeUnderErase(world, p)) return false;
        UpdateAttachments(world, p, 1);
        return true;
    }
    bool hit =
        p->type == kBelt
            ? BeltUnderErase(world, p)
            : MeetsDueNode(world, ScreenBox(world, p->boxX, p->boxY, p->boxX + p->boxW, p->boxY + p->boxH)) ||
                  JoinsMeetDueNode(world, p);
    if (hit) UpdateAttachments(world, p, kUnderEraseCode);
    return hit;
}

}  // namespace

void MarkPartsUnderErase(SimWorld& world) {
    // Marking can add rectangles (a rope following its part); the walk starts again until none
    // came, and a cap keeps a marking that always adds one from hanging the frame.
    world.draw.redrawFlag = false;
    int32_t rounds = 0;
    do {
        world.draw.redrawFlag = false;
        for (Part* p : Parts(world, kListFixed)) MarkIfUnderErase(world, p);
        for (Part* p : Parts(world, kListMoving)) MarkIfUnderErase(world, p);
        ++rounds;
        assert(rounds <= world.poolSize + 4 && "erase marking does not settle");
    } while (world.draw.redrawFlag && rounds <= world.poolSize + 4);
}

void MarkPartsBehindFront(SimWorld& world) {
    static constexpr int32_t kFrontTypes[] = {kLiftCarrier, kBasket,       kElbowPipe, kTwoLayerScenery,
                                              kOneWayPipe,  kStraightPipe, kCrossPipe, kSupplyCarrier};
    auto isFront = [](int32_t type) {
        return std::find(std::begin(kFrontTypes), std::end(kFrontTypes), type) != std::end(kFrontTypes);
    };
    auto overlaps = [](const Part* a, const Part* b) {
        return a->boxX < b->boxX + b->boxW && b->boxX < a->boxX + a->boxW && a->boxY < b->boxY + b->boxH &&
               b->boxY < a->boxY + a->boxH;
    };
    auto markBehind = [&](Part* front) {
        for (Part* m : Parts(world, kListMoving)) {
            if (m == front || (m->shapeFlags & kShapeHidden) || (m->playFlags & kPlayOutOfPlay)) continue;
            if (overlaps(front, m)) InvalidatePart(world, m, 4);
        }
    };
    for (Part* p : Parts(world, kListMoving))
        if (isFront(p->type)) markBehind(p);
    for (Part* p : Parts(world, kListFixed))
        if (isFront(p->type)) markBehind(p);
}
