#pragma once
#include <cstdint>

#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Which parts lie in an area. Every query empties the asking part's chain and then chains what it
// finds through chainNext: the asker's chainNext is the head, each found part's the next. Each
// query also returns the head (null when nothing was found). Masks name lists as in PartLists.h;
// the parts bin is never searched.

// How far a part may reach past the query rectangle, by its edges measured from the rectangle's
// edges: R = its right edge - the area's left, L = its left edge - the area's right, B and T the
// same vertically. A part is taken when R >= minRight, L <= maxLeft, B >= minBottom, T <= maxTop.
struct QueryLimits {
    int32_t minRight = 1;
    int32_t minBottom = 1;
    int32_t maxLeft = -1;
    int32_t maxTop = -1;

    bool operator==(const QueryLimits&) const = default;
};

// Strict overlap: at least one pixel in common. These limits also measure every part by its size
// rectangle.
constexpr QueryLimits kStrictOverlap{};
// Parts whose edges come within `reach` pixels of the rectangle (touching and overlapping ones too).
constexpr QueryLimits Within(int32_t reach) { return {-reach, -reach, reach, reach}; }

// Does the type measure its parts by the size rectangle (x, y, width, height) rather than the frame
// box? The type's own answer for 6, 12 and 42; no for the others.
bool UsesSizeBox(SimWorld& world, const Part* part);

// Parts of the mask in the limits round (x, y, w, h), but the asker, hidden parts and parts of the
// puzzle scenery or out of play. Each found part gets overlapX and overlapY: the nearer of its far
// edges' distances, signed (positive: it lies towards the right or bottom).
Part* FindPartsInRect(SimWorld& world, Part* asker, uint32_t mask, int32_t x, int32_t y, int32_t w, int32_t h,
                      const QueryLimits& limits);
// FindPartsInRect round the part's own rectangle (its size rectangle when UsesSizeBox, else its
// frame box). FindPartsNear(part, mask, Within(8)) finds the parts within 8 pixels.
Part* FindPartsNear(SimWorld& world, Part* part, uint32_t mask, const QueryLimits& limits);
// Strict overlap with (x + x1, y + y1) to (x + x2, y + y2), the far edges exclusive.
Part* FindPartsInRelRect(SimWorld& world, Part* part, uint32_t mask, int32_t x1, int32_t x2, int32_t y1,
                         int32_t y2);
// Parts of the mask (hidden and out-of-play ones too, never the asker) with an outline edge that
// crosses the segment, given relative to the part's position. Each part is chained once.
Part* FindOverlappingOutlines(SimWorld& world, Part* part, uint32_t mask, const IntSegment& segment);
// Other placed parts with a live sensor (playFlags 0x4), neither hidden nor out of play, whose
// sensor point lies in x + x1 .. x + x2 by y + y1 .. y + y2 (inclusive).
Part* FindSensorsInRect(SimWorld& world, Part* part, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
