#pragma once
#include <cstdint>
#include <vector>

#include "graphics/GKPalette.h"

class GKFile;

// A Windows bitmap file read into memory: the picture a bitmap table of the third format holds.
// Accepted: an optional 14-byte "BM" file header, an info header of 40 bytes or more (or the old
// 12-byte core header), one plane, 8, 16 (555) or 24 bits, no compression, 0 < width <= 32767 and
// 0 < |height| <= 32767 (a negative height is a top-down picture), rows that fit a 16-bit stride,
// at most 256 colours, and pixel data that lies inside the file at the file header's offset (or
// directly behind the colours without a file header). 24-bit pictures become 16-bit 555 pixels
// (blue >> 3 | (green & 0xf8) << 2 | (red & 0xf8) << 7).
struct GKWinBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;  // 1 or 2
    int32_t stride = 0;         // bytes per row, bytesPerPixel x width rounded up to 4
    int32_t colourCount = 0;    // colour entries read, 1-byte pictures only
    GKPalette::Entry colours[256] = {};
    std::vector<uint8_t> pixels;  // height x stride bytes, top row first
};

// Reads a bitmap from the file's current position. On any refusal: false with GKLastError 2, a
// report naming the byte, and an empty picture.
bool GKReadWinBitmap(GKFile* file, GKWinBitmap* out);

// Writes an uncompressed bottom-up bitmap with both headers: bitsPerPixel 8 takes palette indices
// and 256 colours (null: all black), 24 takes red, green, blue bytes per pixel. Rows top first,
// `stride` bytes apart. False for other depths, sizes outside 1..32767 or a write failure.
bool GKWriteWinBitmap(const char* fileName, int width, int height, int bitsPerPixel, const uint8_t* pixels,
                      int stride, const GKPalette::Entry* colours);
