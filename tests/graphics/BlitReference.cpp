/*
 * Computes, pixel by pixel, what a draw or fill leaves in an image, so the real loops can be
 * compared against it. Apply first folds bit 8 of the orientation into the mirror bits and sends
 * quarter-turned plain and scaled draws to their rotated kinds. It then brings the bitmap to the
 * buffer's 16-bit format through Agreed and returns early for pairings that draw nothing. Each
 * clipped buffer pixel is then mapped back to one bitmap pixel and written under the checkerboard
 * and the Z, X and T rules.
 */
#include "tests/graphics/BlitReference.h"

#include <cstddef>

namespace blitref {
namespace {

// Source column shown at target position i of a scale from `src` pixels to `dst`: the integer
// part of src / dst per pixel plus a 32-bit binary fraction of the remainder, rounded down.
int64_t Sample(int64_t i, int64_t src, int64_t dst) {
    // Worked: src 2, dst 3 gives q 0 and f 2863311530, so i 0, 1 and 2 show columns 0, 0 and 1.
    // The 128-bit products keep f * i from overflowing.
    const unsigned __int128 q = uint64_t(src / dst);
    const unsigned __int128 f =
        (unsigned __int128)(uint64_t(src % dst)) * (((unsigned __int128)1) << 32) / dst;
    return int64_t(q * i + ((f * i) >> 32));
}

// Turns a 565 pixel into 555: red moves down one bit, green keeps its top five bits and drops its
// lowest, and blue stays.
uint16_t To555(uint16_t p) {
    return uint16_t((((p >> 8) & 0xf8) << 7) | (((p >> 3) & 0xf8) << 2) | (p & 0x1f));
}
// Turns a 555 pixel into 565: red moves up one bit, green moves up one with a zero lowest bit, and
// blue stays.
uint16_t To565(uint16_t p) {
    return uint16_t((((p >> 7) & 0xf8) << 8) | (((p >> 2) & 0xf8) << 3) | (p & 0x1f));
}

// The bitmap as the buffer sees it after the formats agree.
Image Agreed(const Image& bm, const Image& buffer) {
    Image out = bm;
    // An 8-bit buffer takes the bitmap's values unchanged.
    if (buffer.bytesPerPixel != 2) return out;
    if (bm.bytesPerPixel == 2 && bm.format != buffer.format) {
        for (auto& p : out.pixels) p = buffer.format == 565 ? To565(p) : To555(p);
        out.format = buffer.format;
    }
    // Entry 256 of the colour table names the table's format. Only the two known mismatches
    // rewrite the 256 colours, but the tag becomes the buffer's format in either case.
    if (bm.bytesPerPixel == 1 && !bm.colorTable.empty() && bm.colorTable[256] != buffer.format) {
        if (bm.colorTable[256] == 565 && buffer.format == 555)
            for (int i = 0; i < 256; ++i)
                out.colorTable[i] = uint16_t(((bm.colorTable[i] >> 1) & 0x7fe0) | (bm.colorTable[i] & 0x1f));
        if (bm.colorTable[256] == 555 && buffer.format == 565)
            for (int i = 0; i < 256; ++i)
                out.colorTable[i] = uint16_t(((bm.colorTable[i] & 0x7fe0) << 1) | (bm.colorTable[i] & 0x1f));
        out.colorTable[256] = uint16_t(buffer.format);
    }
    return out;
}

}  // namespace

void Apply(Image& buffer, const Image& bitmapIn, const Draw& draw, const uint8_t remap[256]) {
    const bool T = draw.flags & 0x1, K = draw.flags & 0x4, Z = draw.flags & 0x80, R = draw.flags & 0x100,
               X = draw.flags & 0x200;
    int orient = draw.orient;
    // Bit 8 clears itself and toggles both mirror bits: orient 8 becomes 3, and 12 becomes 7.
    if (orient & 8) orient ^= 0xB;
    Kind kind = draw.kind;
    if (kind == Kind::Plain && (orient & 4)) kind = Kind::Rotated;
    if (kind == Kind::Scaled && (orient & 4)) kind = Kind::RotatedScaled;
    const bool mx = orient & 1, my = orient & 2;

    const Image bm = kind == Kind::Fill ? bitmapIn : Agreed(bitmapIn, buffer);
    const int bw = bm.width, bh = bm.height;
    const bool into16 = buffer.bytesPerPixel == 2;

    // Which pairings and modes draw at all.
    if (kind == Kind::Rotated || kind == Kind::RotatedScaled) {
        // Quarter turns draw only an 8-bit bitmap into an 8-bit buffer.
        if (bm.bytesPerPixel != 1 || into16) return;
    } else if (kind != Kind::Fill) {
        if (bm.bytesPerPixel == 2 && !into16) return;
        if (bm.bytesPerPixel == 1 && into16 && bm.colorTable.empty()) return;
        if (kind == Kind::Scaled && bm.bytesPerPixel == 2 && R) return;
    }
    const bool eightTo16Plain = kind == Kind::Plain && bm.bytesPerPixel == 1 && into16;
    // The checkerboard keeps pixels whose X + Y has this parity. At (3, 4) the sum 7 is odd, so
    // the pixel is drawn by every kind except the plain 8-to-16 draw.
    const int parity = eightTo16Plain ? 0 : 1;

    for (int Y = draw.clipY; Y < draw.clipY + draw.clipH; ++Y) {
        for (int X_ = draw.clipX; X_ < draw.clipX + draw.clipW; ++X_) {
            uint16_t& d = buffer.pixels[size_t(Y) * buffer.width + X_];
            const bool onBoard = !K || ((X_ + Y) & 1) == parity;
            const int64_t dx = int64_t(X_) - draw.x, dy = int64_t(Y) - draw.y;

            if (kind == Kind::Fill) {
                // T plays no part in a fill, so a zero colour is still written.
                if (dx < 0 || dy < 0 || dx >= draw.w || dy >= draw.h) continue;
                uint16_t s = into16 ? uint16_t(draw.color & 0xffff) : uint16_t(draw.color & 0xff);
                if (!into16 && R) s = remap[s];
                if (!onBoard) continue;
                if (Z && d != 0) continue;
                d = X ? uint16_t(d ^ s) : s;
                continue;
            }

            // The bitmap pixel (column c, row r) shown at (X_, Y), if any.
            int64_t c = 0, r = 0;
            if (kind == Kind::Plain) {
                if (dx < 0 || dy < 0 || dx >= bw || dy >= bh) continue;
                c = mx ? bw - 1 - dx : dx;
                r = my ? bh - 1 - dy : dy;
            } else if (kind == Kind::Scaled) {
                if (dx < 0 || dy < 0 || dx >= draw.w || dy >= draw.h) continue;
                c = mx ? Sample(draw.w - 1 - dx, bw, draw.w) : Sample(dx, bw, draw.w);
                // A vertical mirror flips the sampled row, but a horizontal mirror samples the
                // flipped target column. At uneven scales the two can pick different pixels.
                r = my ? bh - 1 - Sample(dy, bh, draw.h) : Sample(dy, bh, draw.h);
            } else if (kind == Kind::Rotated) {
                if (dx < 0 || dy < 0 || dx >= bh || dy >= bw) continue;
                // Worked: with a bitmap 3 wide and 2 tall, the target is 2 wide and 3 tall. Target
                // (0, 0) shows mirrored column 0, row 1, which is the lower left corner.
                const int64_t mc = dy, mr = bh - 1 - dx;  // pixel of the mirrored bitmap
                c = mx ? bw - 1 - mc : mc;
                r = my ? bh - 1 - mr : mr;
            } else {
                if (dx < 0 || dy < 0 || dx >= draw.h || dy >= draw.w) continue;
                const int64_t i = dy, j = draw.h - 1 - dx;  // pixel of the mirrored scaled bitmap
                c = Sample(mx ? draw.w - 1 - i : i, bw, draw.w);
                r = Sample(my ? draw.h - 1 - j : j, bh, draw.h);
            }
            const uint16_t raw = bm.pixels[size_t(r) * bw + size_t(c)];
            uint16_t s = raw;
            uint16_t index = raw;
            if (bm.bytesPerPixel == 1) {
                // R remaps the index before the colour-table lookup. Into an 8-bit buffer, the
                // remapped index is itself the written value.
                index = R ? remap[raw] : raw;
                s = into16 ? bm.colorTable[index] : index;
            }
            // Mode T alone (with or without R) of the plain 8-to-16 draw tests the index.
            const bool visible = (eightTo16Plain && T && !Z && !X && !K) ? index != 0 : s != 0;
            if (!onBoard) continue;
            // Z outranks X, and X outranks T. With none of them set, every covered pixel is
            // copied, zeros included.
            if (Z) {
                if (d == 0 && visible) d = s;
            } else if (X) {
                if (visible) d = uint16_t(d ^ s);
            } else if (T) {
                if (visible) d = s;
            } else {
                d = s;
            }
        }
    }
}

}  // namespace blitref
