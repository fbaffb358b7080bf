#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/GKBitmap.h"

namespace gktest {

// The darker shade of a cel's first row.
inline uint16_t Shade(uint16_t colour) { return uint16_t((colour >> 1) & 0x3def); }

// A frame's nine cels as 16-bit 555 bitmaps: 8 x 8 corners, 4-pixel edges (16 long), a 5 x 3
// centre tile. Each cel is one flat colour with a darker first row, so tiling shows;
// hollow cels keep only the centre and leave everything else transparent (pixel 0).
struct FrameCels {
    std::array<std::vector<uint16_t>, 9> pixels;
    std::array<GKBitmap, 9> bitmaps;
    std::array<GKBitmap*, 9> pointers;
    std::array<uint16_t, 9> colour;

    explicit FrameCels(bool hollow) {
        static constexpr int kSize[9][2] = {{8, 8}, {16, 4}, {8, 8}, {4, 16}, {4, 16},
                                            {8, 8}, {16, 4}, {8, 8}, {5, 3}};
        static constexpr uint16_t kColour[9] = {0x7c00, 0x03e0, 0x001f, 0x7fe0, 0x7c1f,
                                                0x03ff, 0x5294, 0x6318, 0x4210};
        for (int i = 0; i < 9; ++i) {
            const int w = kSize[i][0], h = kSize[i][1];
            colour[i] = (hollow && i != 8) ? 0 : kColour[i];
            pixels[i].assign(size_t(w) * h, colour[i]);
            if (!hollow)
                for (int k = 0; k < w; ++k) pixels[i][k] = Shade(colour[i]);
            GKBitmap& bm = bitmaps[i];
            bm.width = int16_t(w);
            bm.height = int16_t(h);
            bm.bytesPerPixel = 2;
            bm.stride = int16_t(w * 2);
            bm.pixels = reinterpret_cast<uint8_t*>(pixels[i].data());
            bm.flags = 0;
            pointers[i] = &bm;
        }
    }
};

}  // namespace gktest
