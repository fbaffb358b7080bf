#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/gk/Image.h"

namespace {

using gkimage::PixelLayout;

// Two rows of two pixels, 8 bytes apart (the bytes between are 0xaa); each case names the RGB of
// the first and the last pixel.
struct Case {
    PixelLayout layout;
    std::vector<uint8_t> bytes;  // two rows of 8 bytes
    uint8_t first[3], last[3];
};

TEST(ImageFromPixels, WidensEachLayoutAndHonoursTheStride) {
    const std::vector<uint8_t> palette = [] {
        std::vector<uint8_t> p(256 * 4, 0);
        p[7 * 4] = 1, p[7 * 4 + 1] = 2, p[7 * 4 + 2] = 3, p[7 * 4 + 3] = 99;
        p[255 * 4] = 250, p[255 * 4 + 1] = 251, p[255 * 4 + 2] = 252;
        return p;
    }();
    const Case cases[] = {
        // 565: full red then one step of each field (5-bit 1 -> 8, 6-bit 1 -> 4).
        {PixelLayout::Rgb565,
         {0x00, 0xf8, 0, 0, 0xaa, 0xaa, 0xaa, 0xaa, 0, 0, 0x21, 0x08, 0, 0, 0, 0},
         {255, 0, 0},
         {8, 4, 8}},
        // 555: full green then one step of each field; bit 15 is ignored.
        {PixelLayout::Rgb555,
         {0xe0, 0x83, 0, 0, 0xaa, 0xaa, 0xaa, 0xaa, 0, 0, 0x21, 0x04, 0, 0, 0, 0},
         {0, 255, 0},
         {8, 8, 8}},
        {PixelLayout::Indexed8,
         {7, 0, 0, 0, 0xaa, 0xaa, 0xaa, 0xaa, 0, 255, 0, 0, 0, 0, 0, 0},
         {1, 2, 3},
         {250, 251, 252}},
    };
    for (const Case& c : cases) {
        const int bpp = c.layout == PixelLayout::Indexed8 ? 1 : 2;
        const gkimage::Image image = gkimage::FromPixels({c.bytes.data(), 2, 2, 8, c.layout, palette.data()});
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 2);
        ASSERT_EQ(image.rgba.size(), 16u);
        const std::vector<uint8_t> first(image.rgba.begin(), image.rgba.begin() + 4);
        const std::vector<uint8_t> last(image.rgba.end() - 4, image.rgba.end());
        EXPECT_EQ(first, std::vector<uint8_t>({c.first[0], c.first[1], c.first[2], 255})) << bpp;
        EXPECT_EQ(last, std::vector<uint8_t>({c.last[0], c.last[1], c.last[2], 255})) << bpp;
        // The padding after the first row is skipped: the second row starts with a black pixel.
        EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin() + 8, image.rgba.begin() + 12),
                  std::vector<uint8_t>({0, 0, 0, 255}))
            << bpp;
    }
}

TEST(ImageFromPixels, NoPaletteIsBlackAndNoPixelsIsAllZero) {
    const uint8_t pixels[4] = {7, 200, 0, 0};
    const gkimage::Image black = gkimage::FromPixels({pixels, 2, 1, 4, PixelLayout::Indexed8, nullptr});
    EXPECT_EQ(black.rgba, std::vector<uint8_t>({0, 0, 0, 255, 0, 0, 0, 255}));
    const gkimage::Image none = gkimage::FromPixels({nullptr, 3, 2, 8, PixelLayout::Rgb565, nullptr});
    EXPECT_EQ(none.width, 3);
    EXPECT_EQ(none.height, 2);
    EXPECT_EQ(none.rgba, std::vector<uint8_t>(24, 0));
}

}  // namespace
