/*
 * Turns each row of an 8-bit bitmap into runs of non-zero indices, and tells whether stored runs
 * match a bitmap's size.
 */
#include "graphics/GKOpaqueSpans.h"

#include "graphics/GKBitmap.h"

bool GKOpaqueSpans::Fits(const GKBitmap& bm) const {
    return width == bm.width && height == bm.height && rowStart.size() == size_t(height) + 1;
}

void GKFindOpaqueSpans(const GKBitmap& bm, GKOpaqueSpans* out) {
    *out = GKOpaqueSpans{};
    if (bm.bytesPerPixel != 1 || !bm.pixels || bm.width <= 0 || bm.height <= 0) return;
    out->width = bm.width;
    out->height = bm.height;
    out->rowStart.reserve(size_t(bm.height) + 1);
    for (int y = 0; y < bm.height; ++y) {
        // Each row's start is pushed before its runs, and the entry pushed after the loop closes
        // the last row: the row 0, 5, 5, 0, 7 gives the runs {1, 3} and {4, 5}.
        out->rowStart.push_back(uint32_t(out->runs.size()));
        const uint8_t* row = bm.pixels + int64_t(bm.stride) * y;
        for (int x = 0; x < bm.width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < bm.width && row[x]) ++x;
            out->runs.push_back({int16_t(first), int16_t(x)});
        }
    }
    out->rowStart.push_back(uint32_t(out->runs.size()));
}
