/*
 * Multiplies with 32-bit wraparound and keeps the product's low bits unshifted.
 */
#include "simulation/world/FixMath.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/world/FixTrigTables.h"

int32_t FixMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
