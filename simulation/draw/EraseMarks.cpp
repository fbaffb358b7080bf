// Which parts are drawn again: those under the rectangles falling due and those behind a front.
#include <algorithm>
#include <cassert>
#include <climits>
#include <vector>

#include "core/GKPackedBoxes.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/WallJoins.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kUnderEraseCode = 65;

struct Box {
    int32_t left, top, right, bottom;  // screen pixels, inclusive
};

// The rectangles due in the coming pass, as their chain packs them (always the erase list's own),
// and the box around them taken at the start of a marking round, which tells most parts apart in
// one comparison. Marking that adds a rectangle (the draw state's redraw flag) makes the box stale:
// the rest of the round asks the chain as it then is.
class DueNodes {
public:
    explicit DueNodes(SimWorld& world) : world_(world), chain_(DueEraseChain(world)) {
        if (!chain_) return;
        for (size_t i = 0, n = chain_->nodes.size(); i < n; ++i) {
            around_.x1 = std::min(around_.x1, chain_->x1[i]),
            around_.y1 = std::min(around_.y1, chain_->y1[i]);
            around_.x2 = std::max(around_.x2, chain_->x2[i]),
            around_.y2 = std::max(around_.y2, chain_->y2[i]);
        }
    }

    // A node due meets the box.
    bool Meets(const Box& b) const {
        if (Stale()) return AnyIn(DueEraseChain(world_), b);
        if (!chain_ || around_.x1 > b.right || around_.x2 < b.left || around_.y1 > b.bottom ||
            around_.y2 < b.top)
            return false;
        return AnyIn(chain_, b);
    }

    // A joining wall's corners lie outside its box: a node due over one draws the wall again.
    bool JoinsMeet(const Part* p) const {
        if (!(p->playFlags & kPlayJoiningWall) || (!p->value && !p->value2)) return false;
        if (!Stale() && (!chain_ || !WallJoinsMeetRect(world_, p, &around_))) return false;
        for (const EraseRect* n = world_.draw.eraseList; n; n = n->next)
            if (n->count == 1 && WallJoinsMeetRect(world_, p, n)) return true;
        return false;
    }

private:
    bool Stale() const { return world_.draw.redrawFlag; }

    static bool AnyIn(const EraseChain* chain, const Box& b) {
        return chain &&
               GKAnyPackedMeets(chain->x1.data(), chain->y1.data(), chain->x2.data(), chain->y2.data(),
                                chain->nodes.size(), b.left, b.top, b.right, b.bottom);
    }

    SimWorld& world_;
    const EraseChain* chain_;
    EraseRect around_{nullptr, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 0, 1};
};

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
bool SegmentMeetsDueNode(SimWorld& world, const DueNodes& due, IntPoint a, IntPoint b, int32_t slack) {
    Box box = ScreenBox(world, a.x, a.y, b.x, b.y);
    if (slack > 0) box.bottom += slack >> 1;
    if (box.bottom - box.top > box.right - box.left) {
        --box.left, ++box.right;
    } else {
        --box.top, ++box.bottom;
    }
    return due.Meets(box);
}

bool RopeUnderErase(SimWorld& world, const DueNodes& due, const Part* rope) {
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
        if (SegmentMeetsDueNode(world, due, a, b, slack)) return true;
        if (atEnd) break;
        a = RopePoint(next, 1);
        from = next;
        next = next->link[0].AsPart();
        first = false;
    }
    return false;
}

bool BeltUnderErase(SimWorld& world, const DueNodes& due, const Part* belt) {
    const BeltLink* b = belt->belt;
    if (!b || !BeltDrawnInReach(world, b)) return false;
    // A wheel carried off the playfield takes its belt out of the picture until it comes back.
    auto overPlayfield = world.hooks.cursorOverPlayfield;
    if (world.editAction == kEditActionCarry && overPlayfield &&
        (b->wheelA == world.context.selectedPart || b->wheelB == world.context.selectedPart) &&
        !overPlayfield(world))
        return false;
    int32_t x1 = b->line1.x1 < b->line1.x2 ? b->line1.x1 : b->line1.x2;
    int32_t x2 = b->line1.x1 < b->line1.x2 ? b->line2.x2 : b->line2.x1;
    int32_t y1 = b->line1.y1 < b->line1.y2 ? b->line1.y1 : b->line1.y2;
    int32_t y2 = b->line1.y1 < b->line1.y2 ? b->line2.y2 : b->line2.y1;
    return due.Meets(ScreenBox(world, x1, y1, x2, y2));
}

// True when the part was marked.
bool MarkIfUnderErase(SimWorld& world, const DueNodes& due, Part* p) {
    if (p->redrawCode == kEraseTwin) p->redrawCode = 0;
    if (p->redrawCode || (p->shapeFlags & kShapeHidden) || (p->playFlags & kPlayOutOfPlay) ||
        p->type == kRopeEnd)
        return false;
    if (IsRopeType(p->type)) {
        if (!RopeUnderErase(world, due, p)) return false;
        UpdateAttachments(world, p, 1);
        return true;
    }
    bool hit = p->type == kBelt
                   ? BeltUnderErase(world, due, p)
                   : due.Meets(ScreenBox(world, p->boxX, p->boxY, p->boxX + p->boxW, p->boxY + p->boxH)) ||
                         due.JoinsMeet(p);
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
        const DueNodes due(world);
        for (Part* p : Parts(world, kListFixed)) MarkIfUnderErase(world, due, p);
        for (Part* p : Parts(world, kListMoving)) MarkIfUnderErase(world, due, p);
        ++rounds;
        assert(rounds <= world.poolSize + 4 && "erase marking does not settle");
    } while (world.draw.redrawFlag && rounds <= world.poolSize + 4);
}

void MarkPartsBehindFront(SimWorld& world) {
    auto isFront = [](int32_t type) { return HasTrait(type, kTraitDrawnInFront); };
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
