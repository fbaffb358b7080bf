#pragma once
#include <cstdint>

// Layout of 16-bit pixels, by its decimal name. Blue is always bits 0 to 4.
enum GKPixelFormat : uint32_t {
    GKPixelFormat555 = 555,  // red in bits 10 to 14, green in 5 to 9
    GKPixelFormat565 = 565,  // red in bits 11 to 15, six bits of green in 5 to 10
};

// Argument of GKBuffer::SetColor:
//   0 to 255     a palette index
//   0x01bbggrr   an RGB colour (top byte 1, red in the low byte)
//   0x0001pppp   a 16-bit pixel value pppp, marked by bit 16
using GKColor = uint32_t;

constexpr uint32_t kColorPixelMark = 0x10000;

constexpr GKColor GKRGB(uint32_t red, uint32_t green, uint32_t blue) {
    return 0x01000000u | ((blue & 0xff) << 16) | ((green & 0xff) << 8) | (red & 0xff);
}
constexpr GKColor GKPixelColor(uint16_t pixel) { return kColorPixelMark | pixel; }
constexpr bool GKColorIsRGB(GKColor c) { return (c >> 24) == 1; }
constexpr bool GKColorIsPixel(GKColor c) { return (c >> 16) == 1; }

// The top five bits of each channel (six of green in 565) packed as a pixel of the format.
constexpr uint16_t GKPackPixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t format) {
    if (format == GKPixelFormat565)
        return uint16_t(((red & 0xf8) << 8) | ((green & 0xfc) << 3) | ((blue & 0xff) >> 3));
    return uint16_t(((red & 0xf8) << 7) | ((green & 0xf8) << 2) | ((blue & 0xff) >> 3));
}

// One pixel between the layouts: red and the top five bits of green move, blue stays; going to
// 565 green's extra low bit is 0, going to 555 it is lost.
constexpr uint16_t GKConvert565To555(uint16_t w) { return uint16_t(((w >> 1) & 0x7fe0) | (w & 0x1f)); }
constexpr uint16_t GKConvert555To565(uint16_t w) { return uint16_t(((w & 0x7fe0) << 1) | (w & 0x1f)); }

// A colour table is 257 words: the pixel of each index, then its GKPixelFormat in word 256.
constexpr int kColorTableFormatWord = 256;

// Brings a colour table in place to `format`. Words are converted only between 555 and 565; any
// other recorded format (0 for a table not built yet) is just relabelled. Nothing happens when
// the table already says `format`.
void GKAgreeColorTable(uint16_t* table, uint32_t format);
