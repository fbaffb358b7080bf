#include "simulation/world/FixMath.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/world/FixTrigTables.h"

int32_t FixCos(int32_t angle) {
    int32_t i = (angle & 0xFFFF) >> 4;
    return i < 2048 ? CosTable[i] : CosTable[4096 - i];
}

int32_t FixSin(int32_t angle) { return FixCos(angle - 0x4000); }

int32_t FixMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

Angle16 VectorAngle(int32_t dx, int32_t dy) {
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

bool SegmentIntersection(const IntSegment& a, const IntSegment& b, IntPoint& out) {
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
