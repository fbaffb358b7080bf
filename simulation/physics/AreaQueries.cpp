/*
 * Answers which placed parts lie in a rectangle, near a part, across a segment, or with a sensor
 * point in an area. Each query builds a Chain on the asker, which clears the asker's chainNext and
 * pushes each find at the head, so finds come out in the reverse of list order and an earlier
 * result on the same asker is lost. FindPartsNear and FindPartsInRelRect only work out a rectangle
 * for FindPartsInRect.
 */
#include "simulation/physics/AreaQueries.h"

#include <cstdlib>

#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartLists.h"

namespace {

// Masks are cut to the fixed and moving lists, so no other list is walked.
constexpr uint32_t kPlacedLists = kListFixed | kListMoving;

struct Box {
    int32_t x, y, w, h;
};

Box SizeBox(const Part* p) { return {p->x, p->y, p->width, p->height}; }
Box FrameBox(const Part* p) { return {p->boxX, p->boxY, p->boxW, p->boxH}; }

// The signed distance to the nearer side: towards the far side (positive) when the near edge is
// closer, else towards the near side (negative); never 0.
int32_t OverlapSign(int32_t nearEdge, int32_t farEdge) {
    // With the area at x 0, w 10: a part at x 12, w 5 has left 2, right 17 and gets 2; one at x -8
    // gets -3; an overlapping one at x 8, w 10 gets 1.
    if (std::abs(nearEdge) < std::abs(farEdge)) return nearEdge > 0 ? nearEdge : 1;
    return farEdge < 0 ? farEdge : -1;
}

// Starts the asker's chain afresh; Push puts a part at its head.
class Chain {
public:
    explicit Chain(Part* asker) : asker_(asker) { asker_->chainNext = nullptr; }
    void Push(Part* p) {
        p->chainNext = asker_->chainNext;
        asker_->chainNext = p;
    }
    Part* Head() const { return asker_->chainNext; }

private:
    Part* asker_;
};

bool CrossesOutline(const Part* q, int32_t dx, int32_t dy, const IntSegment& segment) {
    int32_t n = q->pointsPerFrame;
    // Edges run from each point to the next, the last back to point 0; dx and dy place q's points
    // relative to the asker.
    if (!q->outline || n <= 0) return false;
    for (int32_t i = 0; i < n; ++i) {
        const OutlinePoint& a = q->outline[i];
        const OutlinePoint& b = q->outline[i + 1 < n ? i + 1 : 0];
        IntSegment edge{a.x + dx, a.y + dy, b.x + dx, b.y + dy};
        IntPoint at;
        if (SegmentIntersection(edge, segment, at)) return true;
    }
    return false;
}

}  // namespace

bool UsesSizeBox(SimWorld& world, const Part* part) {
    // A type without a test measures by its frame box.
    PartSizeBoxFn test = PartAreaRow(part->type).UsesSizeBox;
    return test && test(world, part);
}

Part* FindPartsInRect(SimWorld& world, Part* asker, uint32_t mask, int32_t x, int32_t y, int32_t w, int32_t h,
                      const QueryLimits& limits) {
    Chain chain(asker);
    bool strict = limits == kStrictOverlap;
    for (Part* p : Parts(world, mask & kPlacedLists)) {
        if (p == asker || (p->shapeFlags & kShapeHidden)) continue;
        if (p->playFlags & (kPlayScenery | kPlayOutOfPlay)) continue;
        Box b = strict || UsesSizeBox(world, p) ? SizeBox(p) : FrameBox(p);
        int32_t right = b.x + b.w - x, left = b.x - (x + w);
        int32_t bottom = b.y + b.h - y, top = b.y - (y + h);
        // With the default limits a part must reach at least one pixel into the area on each axis;
        // one that only touches is skipped.
        if (right < limits.minRight || left > limits.maxLeft) continue;
        if (bottom < limits.minBottom || top > limits.maxTop) continue;
        p->overlapX = OverlapSign(left, right);
        p->overlapY = OverlapSign(top, bottom);
        chain.Push(p);
    }
    return chain.Head();
}

Part* FindPartsNear(SimWorld& world, Part* part, uint32_t mask, const QueryLimits& limits) {
    Box b = UsesSizeBox(world, part) ? SizeBox(part) : FrameBox(part);
    return FindPartsInRect(world, part, mask, b.x, b.y, b.w, b.h, limits);
}

Part* FindPartsInRelRect(SimWorld& world, Part* part, uint32_t mask, int32_t x1, int32_t x2, int32_t y1,
                         int32_t y2) {
    // The offsets count from x and y, not the frame box.
    return FindPartsInRect(world, part, mask, part->x + x1, part->y + y1, x2 - x1, y2 - y1, kStrictOverlap);
}

Part* FindOverlappingOutlines(SimWorld& world, Part* part, uint32_t mask, const IntSegment& segment) {
    Chain chain(part);
    for (Part* q : Parts(world, mask & kPlacedLists)) {
        // The asker never goes on its own chain: the chain would point at itself.
        if (q == part) continue;
        if (CrossesOutline(q, q->x - part->x, q->y - part->y, segment)) chain.Push(q);
    }
    return chain.Head();
}

Part* FindSensorsInRect(SimWorld& world, Part* part, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    Chain chain(part);
    for (Part* q : Parts(world, kPlacedLists)) {
        if (q == part || !(q->playFlags & kPlaySensorLive)) continue;
        if ((q->shapeFlags & kShapeHidden) || (q->playFlags & kPlayOutOfPlay)) continue;
        int32_t sx = q->x + q->sensorX, sy = q->y + q->sensorY;
        // Unlike the rectangle queries, all four bounds are inclusive.
        if (sx < part->x + x1 || sx > part->x + x2 || sy < part->y + y1 || sy > part->y + y2) continue;
        chain.Push(q);
    }
    return chain.Head();
}
