// RGB565 pixels widened to 32-bit words, one at a time and a row at a time.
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
    WidenRgb565Row(pixels.data(), words.data(), int(pixels.size()));
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(words[i], WidenRgb565(pixels[i])) << i;
    for (int offset = 0; offset < 8; ++offset) {
        for (int n = 0; n <= 27; ++n) {
            std::vector<uint32_t> row(40, 0x12345678);
            WidenRgb565Row(pixels.data() + offset, row.data() + 1, n);
            EXPECT_EQ(row[0], 0x12345678u);
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(row[size_t(x) + 1], WidenRgb565(pixels[size_t(offset + x)]));
            EXPECT_EQ(row[size_t(n) + 1], 0x12345678u) << n;
        }
    }
}
