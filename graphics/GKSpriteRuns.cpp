#include "graphics/GKSpriteRuns.h"

#include <algorithm>
#include <cstring>

#include "graphics/GKColor.h"

namespace {

constexpr size_t kTableWords = kColorTableFormatWord + 1;

bool CanHaveRuns(const GKBitmap& bm) {
    if (!bm.pixels || GKBitmapIsRunEncoded(bm) || bm.width <= 0 || bm.height <= 0) return false;
    return bm.bytesPerPixel == 2 || (bm.bytesPerPixel == 1 && bm.colorTable);
}

// The first column from x on (up to w) that a keyed draw puts a pixel in, when `drawn`, or puts
// none in otherwise. Opaque is a non-zero index, or a non-zero 16-bit pixel: either byte.
int NextColumn(const uint8_t* row, int x, int w, int bytesPerPixel, bool drawn) {
    if (bytesPerPixel == 1) {
        while (x < w && (row[x] != 0) != drawn) ++x;
    } else {
        while (x < w && ((row[2 * x] | row[2 * x + 1]) != 0) != drawn) ++x;
    }
    return x;
}

// Sixteen pixels as one 32-byte unit, which the widest vector unit moves in one load and one
// store (a 32-byte memcpy is moved in 16-byte halves on the compiler's generic tuning). Moved in
// and out by memcpy: the pixels need not be aligned as the unit is.
using Block16 = uint16_t __attribute__((vector_size(32)));

inline void Load16(Block16& v, const uint16_t* s) { std::memcpy(&v, s, sizeof v); }
inline void Store16(uint16_t* d, const Block16& v) { std::memcpy(d, &v, sizeof v); }

template <int Pixels>
inline void CopyBlock(uint16_t* d, const uint16_t* s) {
    std::memcpy(d, s, Pixels * 2);
}

// Copies n pixels. A run shorter than 64 pixels is moved in at most four blocks of straight-line
// code, the last one overlapping the one before, so that it costs a few moves and no call; the
// blocks of 16 are all loaded before the first is stored.
[[gnu::always_inline]] inline void CopyRun(uint16_t* __restrict d, const uint16_t* __restrict s, int n) {
    if (n >= 64) {
        std::memcpy(d, s, size_t(n) * 2);
    } else if (n >= 16) {
        Block16 first, tail;
        Load16(first, s);
        Load16(tail, s + n - 16);
        if (n > 32) {
            Block16 second, third;
            Load16(second, s + 16);
            if (n > 48) {
                Load16(third, s + 32);
                Store16(d + 32, third);
            }
            Store16(d + 16, second);
        }
        Store16(d, first);
        Store16(d + n - 16, tail);
    } else if (n >= 8) {
        CopyBlock<8>(d, s);
        CopyBlock<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        CopyBlock<4>(d, s);
        CopyBlock<4>(d + n - 4, s + n - 4);
    } else if (n >= 2) {
        CopyBlock<2>(d, s);
        CopyBlock<2>(d + n - 2, s + n - 2);
    } else if (n == 1) {
        d[0] = s[0];
    }
}

}  // namespace

bool GKSpriteRuns::SameSource(const GKBitmap& bm) const {
    if (bm.pixels != source_ || bm.width != width_ || bm.height != height_ || bm.stride != stride_ ||
        bm.bytesPerPixel != bytesPerPixel_)
        return false;
    if (bm.bytesPerPixel == 2) return ((bm.flags ^ flags_) & kGKBitmap565) == 0;
    return std::memcmp(bm.colorTable, colorTable_.data(), kTableWords * 2) == 0;
}

void GKSpriteRuns::Make(const GKBitmap& bm) {
    source_ = bm.pixels;
    width_ = bm.width, height_ = bm.height, stride_ = bm.stride, bytesPerPixel_ = bm.bytesPerPixel;
    flags_ = bm.flags;
    if (bm.bytesPerPixel == 1)
        colorTable_.assign(bm.colorTable, bm.colorTable + kTableWords);
    else
        colorTable_.clear();
    rowStart_.assign(1, 0);
    runs_.clear();
    pixels_.clear();
    mirrored_.clear();
    for (int y = 0; y < bm.height; ++y) {
        const uint8_t* row = bm.pixels + int64_t(bm.stride) * y;
        for (int x = NextColumn(row, 0, bm.width, bm.bytesPerPixel, true); x < bm.width;) {
            const int end = NextColumn(row, x, bm.width, bm.bytesPerPixel, false);
            AddRun(bm, row, x, end - x);
            x = NextColumn(row, end, bm.width, bm.bytesPerPixel, true);
        }
        rowStart_.push_back(uint32_t(runs_.size()));
    }
}

// Keeps the count pixels of `row` from column first as one run, forwards and mirrored.
void GKSpriteRuns::AddRun(const GKBitmap& bm, const uint8_t* row, int first, int count) {
    const size_t at = pixels_.size();
    runs_.push_back(Run{uint16_t(first), uint16_t(count), uint32_t(at)});
    pixels_.resize(at + size_t(count));
    mirrored_.resize(at + size_t(count));
    uint16_t* p = pixels_.data() + at;
    if (bm.bytesPerPixel == 2) {
        std::memcpy(p, row + 2 * first, size_t(count) * 2);
    } else {
        const uint8_t* s = row + first;
        for (int i = 0; i < count; ++i) p[i] = bm.colorTable[s[i]];
    }
    uint16_t* m = mirrored_.data() + at;
    for (int i = 0; i < count; ++i) m[i] = p[count - 1 - i];
}

bool GKSpriteRuns::Agree(const GKBitmap& bm) {
    if (!CanHaveRuns(bm)) return false;
    if (!SameSource(bm)) Make(bm);
    return true;
}

void GKSpriteRuns::Drop() { *this = GKSpriteRuns{}; }

namespace {

// The rows of GKDrawSpriteRuns, with the mirroring and whether columns are cut fixed per draw.
template <bool MirrorX, bool Cut>
[[gnu::always_inline]] inline void DrawRuns(const GKSpriteRuns& runs, uint8_t* dst, int64_t dstStride,
                                            int firstColumn, int firstRow, int width, int height,
                                            int rowStep) {
    // The visible source columns, lo..hi inclusive.
    const int lo = MirrorX ? firstColumn - width + 1 : firstColumn;
    const int hi = lo + width - 1;
    // The lists' addresses are read once: the pixel stores below could overwrite the object, for
    // all the compiler knows, and would make it read them again for every run.
    const uint16_t* const pixels = MirrorX ? runs.MirroredPixels() : runs.Pixels();
    const GKSpriteRuns::Run* const list = runs.RowBegin(0);
    const uint32_t* const starts = runs.RowStarts();
    for (int j = 0, row = firstRow; j < height; ++j, row += rowStep, dst += dstStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        const GKSpriteRuns::Run* const end = list + starts[row + 1];
        for (const GKSpriteRuns::Run* r = list + starts[row]; r != end; ++r) {
            const GKSpriteRuns::Run run = *r;  // a local copy: the stores below may alias the list
            const int last = run.first + run.count - 1;
            int a = run.first, b = last;
            if constexpr (Cut) {
                a = std::max(a, lo), b = std::min(b, hi);
                if (a > b) continue;
            }
            // Mirrored, the run's pixels are kept right to left: column b comes first.
            if constexpr (MirrorX)
                CopyRun(d + (firstColumn - b), pixels + run.offset + (last - b), b - a + 1);
            else
                CopyRun(d + (a - firstColumn), pixels + run.offset + (a - run.first), b - a + 1);
        }
    }
}

// The widest vector unit the machine has moves the blocks (chosen at start-up).
[[gnu::target_clones("arch=x86-64-v3", "default")]] void DrawSpriteRuns(const GKSpriteRuns& runs,
                                                                        uint8_t* dst, int64_t dstStride,
                                                                        int firstColumn, int firstRow,
                                                                        int width, int height, bool mirrorX,
                                                                        bool mirrorY) {
    const int rowStep = mirrorY ? -1 : 1;
    const bool cut = width != runs.Width();
    if (mirrorX && cut)
        DrawRuns<true, true>(runs, dst, dstStride, firstColumn, firstRow, width, height, rowStep);
    else if (mirrorX)
        DrawRuns<true, false>(runs, dst, dstStride, firstColumn, firstRow, width, height, rowStep);
    else if (cut)
        DrawRuns<false, true>(runs, dst, dstStride, firstColumn, firstRow, width, height, rowStep);
    else
        DrawRuns<false, false>(runs, dst, dstStride, firstColumn, firstRow, width, height, rowStep);
}

}  // namespace

void GKDrawSpriteRuns(const GKSpriteRuns& runs, uint8_t* dst, int64_t dstStride, int firstColumn,
                      int firstRow, int width, int height, bool mirrorX, bool mirrorY) {
    DrawSpriteRuns(runs, dst, dstStride, firstColumn, firstRow, width, height, mirrorX, mirrorY);
}
