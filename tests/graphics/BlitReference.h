#pragma once
#include <cstdint>
#include <vector>

// A per-pixel model of bitmap drawing and fills, written for plainness, not speed: for every
// buffer pixel inside the clip rectangle it finds the source pixel the draw shows there (if any)
// and applies the draw-mode rule. The differential tests compare the real loops against it.
namespace blitref {

enum class Kind { Plain, Scaled, Rotated, RotatedScaled, Fill };

struct Image {
    int width = 0, height = 0, bytesPerPixel = 1;  // 1, 2
    int format = 555;                              // of a 16-bit buffer, or of a 2-byte bitmap
    std::vector<uint16_t> pixels;                  // width * height values, row by row
    std::vector<uint16_t> colorTable;              // 257 words, or empty
};

struct Draw {
    Kind kind = Kind::Plain;
    int x = 0, y = 0, w = 0, h = 0;  // w, h for the scaled kinds and the fill
    int orient = 0;
    uint32_t flags = 0;  // the buffer's draw flags
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    uint32_t color = 0;  // the buffer's stored colour (fills)
};

// Applies the draw to `buffer` (an 8-bit or 16-bit image) as the drawing rules say, including
// the 555/565 agreement of the bitmap with the buffer.
void Apply(Image& buffer, const Image& bitmap, const Draw& draw, const uint8_t remap[256]);

}  // namespace blitref
