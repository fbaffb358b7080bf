#pragma once
#include <cstdint>

#include "simulation/world/FixMath.h"
#include "simulation/world/OutlineEdges.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Angle from b's centre to a's centre; types 79 and 11 measure their centre lower.
Angle16 PartAngle(const Part* a, const Part* b);
// Pairs of types that never block each other.
bool MayOverlap(int32_t typeA, int32_t typeB);
// Does the part overlap a placed part of the fixed or moving list?
bool PartsOverlap(SimWorld& world, const Part* part);
// Does an edge of a cross an edge of b, other than at the end of a's edge?
bool OutlinesIntersect(const Part* a, const Part* b);
// Is a's image centre inside b's outline? Four-direction test, exact for convex outlines.
bool PointInOutline(const Part* a, const Part* b);
// Is the point (playfield pixels) inside b's outline? The same test.
bool PointInOutline(IntPoint point, const Part* b);
