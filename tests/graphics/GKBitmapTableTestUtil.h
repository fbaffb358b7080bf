#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GKBitmap.h"

// Cels for the bitmap-table tests: pixels owned beside their headers.
namespace tabletest {

struct Cel {
    std::vector<uint8_t> pixels;
    GKBitmap bm;

    Cel() = default;
    Cel(const Cel& other) : pixels(other.pixels), bm(other.bm) { bm.pixels = pixels.data(); }
    Cel& operator=(const Cel& other) {
        pixels = other.pixels;
        bm = other.bm;
        bm.pixels = pixels.data();
        return *this;
    }
};

// A w x h cel of bytesPerPixel with a pattern that differs per cel (seed), never 0 so that
// drawing shows every pixel; rows `stride` apart (0: tight).
inline Cel MakeCel(int w, int h, int bytesPerPixel, int seed, int stride = 0) {
    Cel c;
    if (stride == 0) stride = w * bytesPerPixel;
    c.pixels.assign(size_t(stride) * size_t(h), 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = c.pixels.data() + size_t(y) * size_t(stride) + size_t(x) * size_t(bytesPerPixel);
            const uint32_t v = uint32_t(1 + (x * 7 + y * 13 + seed * 31) % 250);
            if (bytesPerPixel == 1) {
                p[0] = uint8_t(v);
            } else {
                const uint16_t pixel = uint16_t((v * 131) & 0x7fff) | 1;
                p[0] = uint8_t(pixel), p[1] = uint8_t(pixel >> 8);
            }
        }
    c.bm.width = int16_t(w);
    c.bm.height = int16_t(h);
    c.bm.bytesPerPixel = int16_t(bytesPerPixel);
    c.bm.stride = int16_t(stride);
    c.bm.pixels = c.pixels.data();
    return c;
}

// Row y of a bitmap, `w * bytesPerPixel` bytes.
inline std::vector<uint8_t> Row(const GKBitmap& bm, int y) {
    const uint8_t* p = bm.pixels + int64_t(bm.stride) * y;
    return {p, p + size_t(bm.width) * size_t(bm.bytesPerPixel)};
}

inline bool SamePixels(const GKBitmap& a, const GKBitmap& b) {
    if (a.width != b.width || a.height != b.height || a.bytesPerPixel != b.bytesPerPixel || !a.pixels ||
        !b.pixels)
        return false;
    for (int y = 0; y < a.height; ++y)
        if (Row(a, y) != Row(b, y)) return false;
    return true;
}

}  // namespace tabletest
