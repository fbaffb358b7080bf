/*
 * Checks GKIntSqrt against an exact floor root. Below 65536 the result is the root of the last
 * value in the input's table bucket. Above that it is the floor or one more, and inputs from 65535
 * squared up give 65534.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/GKMath.h"

namespace {

uint32_t ExactFloorSqrt(uint32_t n) {
    // Corrects the double estimate both ways; a 64-bit r keeps (r + 1) squared from overflowing
    // near 65535.
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return static_cast<uint32_t>(r);
}

// The last value of n's table bucket below 65536.
uint32_t BucketEnd(uint32_t n) {
    struct Range {
        uint32_t first, end, width;
    };
    const Range ranges[] = {
        {0, 256, 1}, {256, 1024, 16}, {1024, 4096, 32}, {4096, 16384, 64}, {16384, 65536, 128}};
    for (const Range& r : ranges)
        if (n < r.end) return r.first + ((n - r.first) / r.width + 1) * r.width - 1;
    return n;
}

TEST(GKIntSqrt, NamedValues) {
    struct Case {
        uint32_t n, root;
    };
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {3, 1},
        {4, 2},
        {255, 15},
        {256, 16},
        {300, 17},
        {65535, 255},
        {65536, 256},
        {65537, 256},
        {4294836224u, 65534},
        {4294836225u, 65534},
        {0xFFFFFFFFu, 65534},
    };
    for (const Case& c : cases) EXPECT_EQ(GKIntSqrt(c.n), c.root) << c.n;
}

TEST(GKIntSqrt, TablesBelow65536) {
    for (uint32_t n = 4; n < 65536; ++n) {
        const uint32_t r = GKIntSqrt(n);
        ASSERT_EQ(r, ExactFloorSqrt(BucketEnd(n))) << n;
        ASSERT_GE(r, ExactFloorSqrt(n)) << n;
    }
}

// Within one root interval k*k .. (k+1)*(k+1)-1 the search result can only change where its
// comparisons do, so every square, its neighbours and a dense stride cover the whole range.
TEST(GKIntSqrt, WholeRangeIsTheFloorOrOneMore) {
    auto check = [](uint32_t n) {
        const uint32_t r = GKIntSqrt(n);
        if (n >= 4294836225u) return r == 65534u;
        const uint32_t f = ExactFloorSqrt(n);
        return r == f || r == f + 1;
    };
    for (uint32_t k = 256; k <= 65535; ++k) {
        const uint32_t square = k * k;
        ASSERT_TRUE(check(square - 1)) << square - 1;
        ASSERT_TRUE(check(square)) << square;
        ASSERT_EQ(GKIntSqrt(square), k == 65535 ? 65534u : k);  // exact squares are found
        if (k < 65535) {
            ASSERT_TRUE(check(square + 1)) << square + 1;
        }
    }
    // A stride of 4093 samples the rest of the range above 65536.
    for (uint64_t n = 65536; n <= 0xFFFFFFFFu; n += 4093) ASSERT_TRUE(check(static_cast<uint32_t>(n))) << n;
    // The last 1001 values up to 0xFFFFFFFF; the loop ends when n wraps to 0.
    for (uint32_t n = 0xFFFFFFFFu - 1000; n != 0; ++n) ASSERT_TRUE(check(n)) << n;
}

}  // namespace
