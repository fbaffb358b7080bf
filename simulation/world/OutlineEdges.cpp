/*
 * Writes into each outline point the direction of the edge from it to the next point, with the
 * last point's edge closing back to point 0.
 */
#include "simulation/world/OutlineEdges.h"

#include "simulation/world/FixMath.h"

void RefreshOutlinePoints(OutlinePoint* points, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const OutlinePoint& q = points[i + 1 < n ? i + 1 : 0];
        IntSegment edge{points[i].x, points[i].y, q.x, q.y};
        ExtendSegmentEnd(edge);
        uint16_t direction = u16(0xC000 - VectorAngle(edge.x2 - edge.x1, edge.y2 - edge.y1));
        // Only the low 16 bits are replaced; the upper half of direction is kept.
        points[i].direction = (points[i].direction & 0xFFFF0000u) | direction;
    }
}

void RefreshOutline(Part* part) {
    if (part->outline) RefreshOutlinePoints(part->outline, part->pointsPerFrame);
}
