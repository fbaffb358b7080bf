#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "simulation/world/FixTrigTables.h"

// The simulation's integer arithmetic. Positions and velocities are Fix9 (512 units per pixel).
// Angles are Angle16: 65536 units per turn, measured from +y (down the screen): (0, +1) is 0,
// (-1, 0) is 0x4000, (0, -1) is 0x8000, (+1, 0) is 0xC000. Sines and cosines carry 14 fraction
// bits (16384 = 1.0). Outlines are wound clockwise on screen, so the direction stored for an edge
// is that of a motion running into its face: top 0, right 0xC000, bottom 0x8000, left 0x4000.
using Fix9 = int32_t;
using Angle16 = uint16_t;

constexpr int32_t kFix9Shift = 9;

// 16-bit views for the compares that wrap: the angle arithmetic is modulo 65536.
constexpr int16_t s16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
constexpr uint16_t u16(int64_t v) { return static_cast<uint16_t>(v); }

// Inline: the contacts look them up several hundred times a frame.
inline int32_t FixCos(int32_t angle) {
    const int32_t i = (angle & 0xFFFF) >> 4;
    return i < 2048 ? CosTable[i] : CosTable[4096 - i];
}
inline int32_t FixSin(int32_t angle) { return FixCos(angle - 0x4000); }
int32_t FixMul(int32_t a, int32_t b);
// An angle's cosine and sine as a rotation reads them (16-bit), looked up once for several points.
struct Rotation {
    int64_t c, s;
};
inline Rotation RotationOf(int32_t angle) {
    return {static_cast<int16_t>(FixCos(angle)), static_cast<int16_t>(FixSin(angle))};
}
// Rotates (x, y) by the angle: x' = (x c - y s) >> 14, y' = (y c + x s) >> 14.
inline void RotatePoint(int32_t& x, int32_t& y, const Rotation& r) {
    const int64_t nx = (x * r.c - y * r.s) >> 14;
    const int64_t ny = (y * r.c + x * r.s) >> 14;
    x = static_cast<int32_t>(nx);
    y = static_cast<int32_t>(ny);
}
inline void RotatePoint(int32_t& x, int32_t& y, int32_t angle) { RotatePoint(x, y, RotationOf(angle)); }
// The angle of the vector (dx, dy). Inline: the collisions ask it of every motion they walk.
inline Angle16 VectorAngle(int32_t dx, int32_t dy) {
    int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    auto atan = [](int64_t index) { return index >= 512 ? 0 : (AtanTable[index] & 0xFFFF); };
    int32_t t;
    if (dx == 0)
        t = 1024;
    else if (dy == 0)
        t = 0;
    else if (ax == ay)
        t = 512;
    else if (ay > ax)
        t = 1024 - atan((ax << 9) / ay);
    else
        t = atan((ay << 9) / ax);
    if (dx < 0) t = 2048 - t;
    return dy >= 0 ? u16((t - 1024) << 4) : u16((3072 - t) << 4);
}
// v between a and b inclusive, either order, as unsigned 16-bit differences.
inline bool InRange16(int32_t v, int32_t a, int32_t b) {
    if (a <= b) return u16(b - a) >= u16(v - a);
    return u16(a - b) >= u16(v - b);
}

struct IntSegment {
    int32_t x1, y1, x2, y2;
};
struct IntPoint {
    int32_t x, y;
};

// Intersects A with B (the collision sweeps and the outline test pass B as the segment from
// (0, 0)). The point is written in every case; true when it lies within both segments' ranges.
// Parallel segments give (0, 0) unless A.x1 Bdy + A.y1 Bdx is 0, which gives A's end. Inline: the
// collision walks call it for every corner whose path's ranges meet an edge's, with B from (0, 0).
inline bool SegmentIntersection(const IntSegment& a, const IntSegment& b, IntPoint& out) {
    // Products in 64 bits: the third-order terms overflow 32 bits for coordinates in the thousands.
    int64_t adx = int64_t(a.x1) - a.x2, ady = int64_t(a.y1) - a.y2;
    int64_t bdx = int64_t(b.x2) - b.x1, bdy = int64_t(b.y2) - b.y1;
    int64_t d = bdy * adx - bdx * ady;
    int64_t cA = a.x2 * ady - a.y2 * adx;
    int64_t cB = b.x1 * bdy - b.y1 * bdx;
    if (d != 0) {
        out.x = static_cast<int32_t>((cB * adx - bdx * cA) / d);
        out.y = static_cast<int32_t>((cB * ady - bdy * cA) / d);
    } else if (a.x1 * bdy + a.y1 * bdx != 0) {
        out = {0, 0};
    } else {
        out = {a.x2, a.y2};
    }
    return InRange16(out.x, a.x1, a.x2) && InRange16(out.x, b.x1, b.x2) && InRange16(out.y, a.y1, a.y2) &&
           InRange16(out.y, b.y1, b.y2);
}
// The ranges [min, max] of two coordinate pairs, each a span of the 16-bit circle as InRange16
// reads it, share a value exactly when one range's start lies within the other range.
inline bool RangesMeet16(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
    int64_t a = std::min(a1, a2), b = std::min(b1, b2);
    return u16(b - a) <= u16(std::max(a1, a2) - a) || u16(a - b) <= u16(std::max(b1, b2) - b);
}
// False when the segments' ranges in x or in y, read as InRange16 reads them, share no value:
// SegmentIntersection is false then too. A cheap test to make before it, with no division. The
// collision walks make it for every corner near an edge: it is inline.
inline bool SegmentRangesMeet(const IntSegment& a, const IntSegment& b) {
    return RangesMeet16(a.x1, a.x2, b.x1, b.x2) && RangesMeet16(a.y1, a.y2, b.y1, b.y2);
}
// Moves the end one pixel further along each axis in which the segment moves.
inline void ExtendSegmentEnd(IntSegment& s) {
    if (s.x2 > s.x1) ++s.x2;
    if (s.x2 < s.x1) --s.x2;
    if (s.y2 > s.y1) ++s.y2;
    if (s.y2 < s.y1) --s.y2;
}
