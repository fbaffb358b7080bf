#include "graphics/GKFillRow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every length from none to well past the short and middling runs' limits, from an even and an odd pixel (a
// 4-byte aligned start and one that is not): exactly the n pixels change, with both bytes of the
// colour in place.
TEST(GKFillRow16, FillsExactlyTheRunAtEveryLengthAndAlignment) {
    constexpr uint16_t kGuard = 0xdead, kColor = 0x12f7;
    for (size_t start = 0; start < 2; ++start)
        for (size_t n = 0; n <= 600; ++n) {
            std::vector<uint16_t> row(n + 8, kGuard);
            GKFillRow16(row.data() + 2 + start, n, kColor);
            for (size_t i = 0; i < row.size(); ++i) {
                const bool inside = i >= 2 + start && i < 2 + start + n;
                ASSERT_EQ(row[i], inside ? kColor : kGuard) << "start " << start << " n " << n << " at " << i;
            }
        }
}

// Every width through the three kinds of run, a few heights, rows with a gap between them and
// two alignments: exactly the w x h pixels change, the gaps keep their guard.
TEST(GKFillRect16, FillsExactlyTheBlockAtEveryWidth) {
    constexpr uint16_t kGuard = 0xbeef, kColor = 0x7c1f;
    for (size_t start = 0; start < 2; ++start)
        for (size_t h : {size_t(0), size_t(1), size_t(3)})
            for (size_t w = 0; w <= 300; ++w) {
                const size_t stride = w + 5;  // pixels
                std::vector<uint16_t> pixels(stride * (h + 1) + 8, kGuard);
                GKFillRect16(reinterpret_cast<uint8_t*>(pixels.data() + 2 + start), int64_t(stride * 2), w, h,
                             kColor);
                for (size_t i = 0; i < pixels.size(); ++i) {
                    const size_t at = i - 2 - start;
                    const bool inside = i >= 2 + start && at / stride < h && at % stride < w;
                    ASSERT_EQ(pixels[i], inside ? kColor : kGuard)
                        << "start " << start << " w " << w << " h " << h << " at " << i;
                }
            }
}

}  // namespace
