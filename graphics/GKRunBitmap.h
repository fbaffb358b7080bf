#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/GKBitmap.h"

class GKBuffer;

// A run-encoded image, the unpacked form of one record of a compiled bitmap table. Offsets are
// bytes from the image's start, numbers little-endian:
//   0  u32 total size       12 u32 width     16 u32 height     24 u32 kind (3 image, 2 shape)
//   28 u32 offset of the opaque run list     32 u32 offset of the translucent run list
// Bytes 4-11 are not interpreted (written as 0); 20-23 are written as 0, cleared by the loader,
// and mark a drawn image whose translucent runs were rewritten.
// A run list is a u32 count and that many runs, packed: u16 row, u16 first column, u16 last
// column (inclusive), then the run's data:
//   image: opaque n x u16 pixel (555); translucent n x {u16 pixel, u8 alpha} (the first draw
//          rewrites these in place as n x u16 pixel, then n x u8 alpha, and marks bytes 20-23,
//          when the two lists lie past the header and apart from each other)
//   shape: opaque nothing;             translucent n x u8 alpha
// A shape is drawn in the buffer's shape colour. The GKBitmap carrying an image has 2 bytes per
// pixel, the image's size, the kind in its flags and the image in its pixel pointer.
struct GKRunBitmap {
    static constexpr uint32_t kKindShape = 2;
    static constexpr uint32_t kKindImage = 3;
    static constexpr size_t kHeaderSize = 36;
    static constexpr size_t kRunHeaderSize = 6;

    uint32_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t kind = 0;
    uint32_t opaqueOffset = 0;
    uint32_t alphaOffset = 0;

    // Reads the header fields; false when the image is shorter than the header.
    [[nodiscard]] static bool ReadHeader(const uint8_t* image, size_t size, GKRunBitmap* out);
    // Bytes of data per pixel of a run of the given list (opaque or translucent) of a kind.
    static int DataBytes(uint32_t kind, bool translucent);
};

// Checks an unpacked image before it is used: the header is complete, the kind is 2 or 3, width
// and height are at most 32767, and both run lists and all their runs' data lie within the `size`
// bytes, every run on a row below the height with first <= last < width. Records that fail are
// refused at load: drawing trusts what passed.
bool GKRunBitmapValidate(const uint8_t* image, size_t size);

// Builds a run-encoded image from a picture of width x height: alpha 255 gives opaque runs,
// 1..254 translucent runs, 0 nothing. With pixels (555, row by row) it is an image (kind 3);
// with pixels null, a shape (kind 2). The total size field holds the image's size.
std::vector<uint8_t> GKRunBitmapBuild(int width, int height, const uint16_t* pixels555, const uint8_t* alpha);

// A bitmap header for a built or loaded image (the image must outlive it and be validated); an
// empty header (no pixels) when the image is not of kind 2 or 3.
GKBitmap GKRunBitmapHeader(std::vector<uint8_t>& image);

// Draws a validated run-encoded bitmap into a 16-bit buffer at (x, y) with the buffer's blend
// set and pixel format, at the given opacity; orient bits 0 (mirror X) and 1 (mirror Y) count.
void GKDrawRunBitmap16(GKBuffer* buffer, const GKBitmap* bm, int x, int y, float opacity, int orient);
