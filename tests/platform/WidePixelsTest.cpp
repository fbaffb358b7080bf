// RGB565 pixels widened to 32-bit words, one at a time and a rectangle at a time.
#include "platform/WidePixels.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

TEST(WidePixels, EachChannelRepeatsItsTopBits) {
    const struct {
        uint16_t pixel;
        uint32_t word;
    } kCases[] = {
        {0x0000, 0xff000000}, {0xffff, 0xffffffff}, {0xf800, 0xffff0000}, {0x07e0, 0xff00ff00},
        {0x001f, 0xff0000ff}, {0x8410, 0xff848284}, {0x0821, 0xff080408},
    };
    for (const auto& c : kCases) EXPECT_EQ(WidenRgb565(c.pixel), c.word) << std::hex << c.pixel;
}

// Every pixel value, in rows of every length up to three vector steps and a tail, starting at
// every offset of a step: the row gives each pixel's word and writes nothing past its end.
TEST(WidePixels, ARowGivesEachPixelsWordAtEveryLengthAndOffset) {
    std::vector<uint16_t> pixels(65536 + 32);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(i * 40503u);
    std::vector<uint32_t> words(pixels.size());
    WidenRgb565Rect(pixels.data(), 0, words.data(), 0, int(pixels.size()), 1);
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(words[i], WidenRgb565(pixels[i])) << i;
    for (int offset = 0; offset < 8; ++offset) {
        for (int n = 0; n <= 27; ++n) {
            std::vector<uint32_t> row(40, 0x12345678);
            WidenRgb565Rect(pixels.data() + offset, 0, row.data() + 1, 0, n, 1);
            EXPECT_EQ(row[0], 0x12345678u);
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(row[size_t(x) + 1], WidenRgb565(pixels[size_t(offset + x)]));
            EXPECT_EQ(row[size_t(n) + 1], 0x12345678u) << n;
        }
    }
}

// Rectangles of every width up to three vector steps and a tail, three rows of a wider picture
// into rows with a gap between them: each row gives its own pixels' words (the source's stride and
// the destination's pitch followed), and the words beside and between the rows keep their values.
TEST(WidePixels, ARectangleFollowsBothStridesAndWritesOnlyItsWords) {
    constexpr int kStride = 37, kPitchWords = 33, kRows = 3;
    std::vector<uint16_t> pixels(kStride * kRows);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(i * 40503u + 7);
    for (int w = 0; w <= 27; ++w) {
        std::vector<uint32_t> words(kPitchWords * kRows + 2, 0x12345678);
        WidenRgb565Rect(pixels.data() + 3, kStride, words.data() + 1, kPitchWords * 4, w, kRows);
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kPitchWords; ++x) {
                const uint32_t word = words[size_t(y * kPitchWords + x + 1)];
                if (x < w)
                    ASSERT_EQ(word, WidenRgb565(pixels[size_t(y * kStride + 3 + x)]))
                        << w << " " << y << " " << x;
                else
                    ASSERT_EQ(word, 0x12345678u) << w << " " << y << " " << x;
            }
        }
        EXPECT_EQ(words[0], 0x12345678u);
    }
}
