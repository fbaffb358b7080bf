#include "graphics/GKFillRow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every length from none to well past the short-run limit, from an even and an odd pixel (a
// 4-byte aligned start and one that is not): exactly the n pixels change, with both bytes of the
// colour in place.
TEST(GKFillRow16, FillsExactlyTheRunAtEveryLengthAndAlignment) {
    constexpr uint16_t kGuard = 0xdead, kColor = 0x12f7;
    for (size_t start = 0; start < 2; ++start)
        for (size_t n = 0; n <= 100; ++n) {
            std::vector<uint16_t> row(n + 8, kGuard);
            GKFillRow16(row.data() + 2 + start, n, kColor);
            for (size_t i = 0; i < row.size(); ++i) {
                const bool inside = i >= 2 + start && i < 2 + start + n;
                ASSERT_EQ(row[i], inside ? kColor : kGuard) << "start " << start << " n " << n << " at " << i;
            }
        }
}

}  // namespace
