#include "simulation/world/FixMath.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/world/FixTrigTables.h"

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
