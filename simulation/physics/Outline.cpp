/*
 * Geometric tests between parts' outlines, in playfield pixels. PartsOverlap filters the fixed and
 * moving lists by type pair and flags, rejects by bounding box, and only then runs the
 * edge-crossing test and the two centre-in-outline tests, any of which counts as overlap.
 * MayOverlap reads a table built at compile time from the pair list.
 */
#include "simulation/physics/Outline.h"

#include <array>

#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

Angle16 PartAngle(const Part* a, const Part* b) {
    // The y centre is half the height, except for two types that use a fixed offset of 19 or 16
    // below their top.
    auto centreY = [](const Part* p) {
        if (p->type == kBalloon) return p->y + 19;
        if (p->type == kLiftCarrier) return p->y + 16;
        return p->y + p->height / 2;
    };
    // The x difference is a's centre minus b's, but the y difference is b's minus a's.
    return VectorAngle((a->x + a->width / 2) - (b->x + b->width / 2), centreY(b) - centreY(a));
}

namespace {

constexpr int32_t kOverlapPairs[][2] = {{12, 42}, {12, 52}, {42, 52}, {42, 42}, {54, 54}, {54, 58}};
// Asked for every pair the collisions test: most types are in no pair, which one read tells.
constexpr std::array<bool, kPartTypeCount> kInOverlapPair = [] {
    std::array<bool, kPartTypeCount> in{};
    for (const auto& pair : kOverlapPairs) in[pair[0]] = in[pair[1]] = true;
    return in;
}();

}  // namespace

bool MayOverlap(int32_t typeA, int32_t typeB) {
    // Only typeA is range-checked, because typeB is only compared with pair entries. Order does
    // not matter: (42, 12) matches the pair {12, 42}.
    if (typeA < 0 || typeA >= kPartTypeCount || !kInOverlapPair[typeA]) return false;
    for (const auto& pair : kOverlapPairs)
        if ((pair[0] == typeA && pair[1] == typeB) || (pair[0] == typeB && pair[1] == typeA)) return true;
    return false;
}

bool PartsOverlap(SimWorld& world, const Part* part) {
    if (part->playFlags & kPlayScenery) return false;
    int32_t right = part->x + part->width, bottom = part->y + part->height;
    for (Part* other : Parts(world, kRunInFixed | kRunInMoving)) {
        if (other == part || MayOverlap(part->type, other->type)) continue;
        if (other->shapeFlags & kShapeHidden) continue;
        if (other->playFlags & (kPlayScenery | kPlayOutOfPlay)) continue;
        // Bounding boxes are tested first, with strict comparisons, so boxes that only touch along
        // an edge do not count.
        if (other->x < right && other->x + other->width > part->x && other->y < bottom &&
            other->y + other->height > part->y) {
            // The centre tests catch an outline lying wholly inside the other, where no edges
            // cross.
            if (OutlinesIntersect(part, other) || PointInOutline(part, other) || PointInOutline(other, part))
                return true;
        }
    }
    return false;
}

bool OutlinesIntersect(const Part* a, const Part* b) {
    if (!a->outline || !b->outline) return false;
    int32_t na = a->pointsPerFrame, nb = b->pointsPerFrame;
    for (int32_t i = 0; i < na; ++i) {
        const OutlinePoint& p = a->outline[i];
        // The last point joins back to the first, which closes the outline.
        const OutlinePoint& q = a->outline[i + 1 < na ? i + 1 : 0];
        int32_t ox = a->x + p.x, oy = a->y + p.y;
        IntSegment edgeA{0, 0, a->x + q.x - ox, a->y + q.y - oy};
        for (int32_t j = 0; j < nb; ++j) {
            const OutlinePoint& r = b->outline[j];
            const OutlinePoint& s = b->outline[j + 1 < nb ? j + 1 : 0];
            IntSegment edgeB{b->x + r.x - ox, b->y + r.y - oy, b->x + s.x - ox, b->y + s.y - oy};
            IntPoint at;
            // A crossing exactly at the end of a's edge is skipped, since that point starts a's
            // next edge and is tested there.
            if (SegmentIntersection(edgeB, edgeA, at) && !(at.x == edgeA.x2 && at.y == edgeA.y2)) return true;
        }
    }
    return false;
}

namespace {

bool Between(int32_t v, int32_t a, int32_t b) { return a <= b ? a <= v && v <= b : b <= v && v <= a; }

}  // namespace

bool PointInOutline(const Part* a, const Part* b) {
    if (!a->outline || a->pointsPerFrame == 0) return false;
    return PointInOutline(IntPoint{a->x + a->imageW / 2, a->y + a->imageH / 2}, b);
}

bool PointInOutline(IntPoint point, const Part* b) {
    if (!b->outline || b->pointsPerFrame == 0) return false;
    const int32_t px = point.x, py = point.y;
    bool left = false, right = false, above = false, below = false;
    int32_t n = b->pointsPerFrame;
    for (int32_t k = 0; k < n; ++k) {
        // Edge k runs from point k-1 to point k, and edge 0 closes the outline from the last point
        // to the first.
        const OutlinePoint& p0 = b->outline[k == 0 ? n - 1 : k - 1];
        const OutlinePoint& q0 = b->outline[k == 0 ? 0 : k];
        int64_t pX = b->x + p0.x, pY = b->y + p0.y, qX = b->x + q0.x, qY = b->y + q0.y;
        bool spansX = Between(px, int32_t(pX), int32_t(qX));
        bool spansY = Between(py, int32_t(pY), int32_t(qY));
        if (spansX && spansY) {
            int64_t dx = pX - qX, dy = pY - qY;
            if (dx != 0) {
                // This is the edge's y at px, using integer division. For the edge (0,0)-(10,10)
                // and the point (5,3), yAt is 5, so the edge is below the point; xAt is 3, so it
                // is left of it.
                int64_t yAt = dy * px / dx - dy * pX / dx + pY;
                (yAt < py ? above : below) = true;
            }
            if (dy != 0) {
                int64_t xAt = dx * py / dy - dx * pY / dy + pX;
                (xAt < px ? left : right) = true;
            }
        } else if (spansY) {
            (px < pX ? right : left) = true;
        } else if (spansX) {
            (py < pY ? below : above) = true;
        }
        // Once edges lie on all four sides, the point is inside and the loop stops early.
        if (left && right && above && below) return true;
    }
    return false;
}
