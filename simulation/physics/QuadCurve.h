#pragma once
#include <cstdint>

#include "simulation/world/FixMath.h"

// A quadratic curve stepped by forward differences: 2^level steps in fixed point with 2 level
// fraction bits. The drawing and the erase rectangles of sagging ropes walk it the same way.
template <typename Segment>
void WalkQuadCurve(int32_t level, IntPoint p0, IntPoint p1, IntPoint p2, Segment&& segment) {
    const int32_t shift = 2 * level;
    const int32_t ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
    int32_t a = p0.x * (1 << shift), b = p0.y * (1 << shift);
    int32_t da = ax + (p1.x - p0.x) * (1 << (level + 1)), db = ay + (p1.y - p0.y) * (1 << (level + 1));
    IntPoint previous{a >> shift, b >> shift};
    for (int32_t k = 0; k <= (1 << level); ++k) {
        IntPoint point{a >> shift, b >> shift};
        if (point.x != previous.x || point.y != previous.y) segment(previous, point);
        previous = point;
        a += da, b += db;
        da += 2 * ax, db += 2 * ay;
    }
}

// The control point of a rope sagging by `sag` below the middle of p1 p2.
inline IntPoint SagControlPoint(IntPoint p1, IntPoint p2, int32_t sag) {
    return {(p1.x + p2.x) >> 1, ((p1.y + p2.y) >> 1) + sag};
}

constexpr int32_t kSagCurveLevel = 4;
constexpr int32_t kStraightSag = 5;  // below this slack a rope is a straight line
