#pragma once
#include <cstdint>

class GKSpriteRuns;

// Header of every bitmap. Bitmap tables hand these out and keep arrays of them; a buffer's
// GetBitmap gives one as a view of its pixels. Drawing may convert the pixels (16-bit bitmaps)
// or the colour table (1-byte bitmaps) in place to the buffer's pixel format.
struct GKBitmap {
    int16_t width = 0;
    int16_t height = 0;
    int16_t bytesPerPixel = 0;       // 1 palette indices, 2 16-bit pixels, 3 bytes red, green, blue
    int16_t stride = 0;              // bytes from one row to the next
    uint8_t* pixels = nullptr;       // top row first; a GKRunBitmap for run-encoded kinds
    uint16_t* colorTable = nullptr;  // 1-byte bitmaps: 257 words (see GKColor.h), or null
    uint16_t flags = 0;
    GKSpriteRuns* runs = nullptr;  // the owner's cache of opaque runs for keyed draws, or null
};

enum : uint16_t {
    kGKBitmapKindMask = 0x3,  // 0 plain pixels; any other value run-encoded
    kGKBitmap565 = 0x4,       // the 16-bit pixels are 565, else 555
};

constexpr bool GKBitmapIsRunEncoded(const GKBitmap& bm) { return (bm.flags & kGKBitmapKindMask) != 0; }

// Converts a 16-bit bitmap's pixels in place to `format` (555 or 565) and sets or clears its
// 565 flag; any other format does nothing. The flag is not consulted: the caller knows the
// pixels are in the other layout.
void ConvertPixels555To565(GKBitmap* bm, int format);

// Brings a bitmap in place to a 16-bit buffer's format before it is drawn: a 2-byte bitmap's
// pixels, or a 1-byte bitmap's colour table. Drawing it again into a buffer of the same format
// converts nothing.
void GKAgreeBitmapFormat(GKBitmap* bm, uint32_t format);
