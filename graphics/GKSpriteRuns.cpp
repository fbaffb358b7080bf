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

// Copies n pixels, 1 to 65535, in straight-line code and loops of blocks, with no call: a call
// made the compiler keep the row loop's values in memory around every run. Runs of 16 to 64
// pixels, most of a sprite's, are tested first and moved in at most four blocks of 16, all loaded
// before the first is stored, the last one overlapping the one before. Longer runs move 16 pixels
// at a time and end with the run's last 16; shorter ones in two overlapping blocks.
[[gnu::always_inline]] inline void CopyRun(uint16_t* __restrict d, const uint16_t* __restrict s, int n) {
    if (unsigned(n - 16) <= 48) [[likely]] {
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
    } else if (n > 64) {
        Block16 block;
        for (int i = 0; i < n - 16; i += 16) {
            Load16(block, s + i);
            Store16(d + i, block);
        }
        Load16(block, s + n - 16);
        Store16(d + n - 16, block);
    } else if (n >= 8) {
        CopyBlock<8>(d, s);
        CopyBlock<8>(d + n - 8, s + n - 8);
    } else if (n >= 4) {
        CopyBlock<4>(d, s);
        CopyBlock<4>(d + n - 4, s + n - 4);
    } else if (n >= 2) {
        CopyBlock<2>(d, s);
        CopyBlock<2>(d + n - 2, s + n - 2);
    } else {
        d[0] = s[0];
    }
}

// Whether the colour tables a and b hold the same words. Every draw that takes the kept runs asks
// it, so the 256 colours are compared in 32-byte units with no early exit and no call (the widest
// vector unit the machine has, chosen at start-up), then the format word.
[[gnu::target_clones("arch=x86-64-v3", "default")]] bool SameTable(const uint16_t* a, const uint16_t* b) {
    Block16 differ{}, x, y;
#pragma GCC unroll 16
    for (int i = 0; i < kColorTableFormatWord; i += 16) {
        Load16(x, a + i);
        Load16(y, b + i);
        differ |= x ^ y;
    }
    uint64_t lanes[4];
    std::memcpy(lanes, &differ, sizeof lanes);
    return ((lanes[0] | lanes[1] | lanes[2] | lanes[3]) == 0) &
           (a[kColorTableFormatWord] == b[kColorTableFormatWord]);
}

}  // namespace

bool GKSpriteRuns::SameSource(const GKBitmap& bm) const {
    if (bm.pixels != source_ || bm.width != width_ || bm.height != height_ || bm.stride != stride_ ||
        bm.bytesPerPixel != bytesPerPixel_)
        return false;
    if (bm.bytesPerPixel == 2) return ((bm.flags ^ flags_) & kGKBitmap565) == 0;
    return SameTable(bm.colorTable, colorTable_.data());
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
// The loop counts by source row; each row's runs end where the next row's begin, so one index is
// read a row.
template <bool MirrorX, bool MirrorY, bool Cut>
[[gnu::always_inline]] inline void DrawRuns(const GKSpriteRuns& runs, uint8_t* dst, int64_t dstStride,
                                            int firstColumn, int firstRow, int width, int height) {
    constexpr int kStep = MirrorY ? -1 : 1;
    // The visible source columns, lo..hi inclusive.
    const int lo = MirrorX ? firstColumn - width + 1 : firstColumn;
    const int hi = lo + width - 1;
    // Source column c lands on destination pixel c - origin (origin - c mirrored). An uncut draw
    // starts at the bitmap's first column (its last, mirrored), so that the unmirrored loop adds
    // nothing.
    const int origin = Cut ? firstColumn : MirrorX ? runs.Width() - 1 : 0;
    // The lists' addresses are read once: the pixel stores below could overwrite the object, for
    // all the compiler knows, and would make it read them again for every run.
    const uint16_t* const pixels = MirrorX ? runs.MirroredPixels() : runs.Pixels();
    const GKSpriteRuns::Run* const list = runs.Runs();
    const uint32_t* const starts = runs.RowStarts();
    const int stopRow = firstRow + kStep * height;
    // Unmirrored, a row's runs are [r, list + starts[row + 1]); mirrored, [list + starts[row], end).
    const GKSpriteRuns::Run* r = list + starts[firstRow];
    const GKSpriteRuns::Run* end = list + starts[firstRow + 1];
    for (int row = firstRow; row != stopRow; row += kStep, dst += dstStride) {
        uint16_t* const d = reinterpret_cast<uint16_t*>(dst);
        if constexpr (MirrorY)
            r = list + starts[row];
        else
            end = list + starts[row + 1];
        for (; r != end; ++r) {
            const GKSpriteRuns::Run run = *r;  // a local copy: the stores below may alias the list
            // Mirrored, the run's pixels are kept right to left: column b comes first.
            if constexpr (Cut) {
                const int last = run.first + run.count - 1;
                const int a = std::max(int(run.first), lo), b = std::min(last, hi);
                if (a > b) continue;
                if constexpr (MirrorX)
                    CopyRun(d + (origin - b), pixels + run.offset + (last - b), b - a + 1);
                else
                    CopyRun(d + (a - origin), pixels + run.offset + (a - run.first), b - a + 1);
            } else if constexpr (MirrorX) {
                CopyRun(d + (origin + 1 - run.first - run.count), pixels + run.offset, run.count);
            } else {
                CopyRun(d + run.first, pixels + run.offset, run.count);
            }
        }
        if constexpr (MirrorY) end = list + starts[row];
    }
}

template <bool MirrorX, bool Cut>
[[gnu::always_inline]] inline void DrawRunsRows(const GKSpriteRuns& runs, uint8_t* dst, int64_t dstStride,
                                                int firstColumn, int firstRow, int width, int height,
                                                bool mirrorY) {
    if (mirrorY)
        DrawRuns<MirrorX, true, Cut>(runs, dst, dstStride, firstColumn, firstRow, width, height);
    else
        DrawRuns<MirrorX, false, Cut>(runs, dst, dstStride, firstColumn, firstRow, width, height);
}

// The widest vector unit the machine has moves the blocks (chosen at start-up).
[[gnu::target_clones("arch=x86-64-v3", "default")]] void DrawSpriteRuns(const GKSpriteRuns& runs,
                                                                        uint8_t* dst, int64_t dstStride,
                                                                        int firstColumn, int firstRow,
                                                                        int width, int height, bool mirrorX,
                                                                        bool mirrorY) {
    const bool cut = width != runs.Width();
    if (mirrorX && cut)
        DrawRunsRows<true, true>(runs, dst, dstStride, firstColumn, firstRow, width, height, mirrorY);
    else if (mirrorX)
        DrawRunsRows<true, false>(runs, dst, dstStride, firstColumn, firstRow, width, height, mirrorY);
    else if (cut)
        DrawRunsRows<false, true>(runs, dst, dstStride, firstColumn, firstRow, width, height, mirrorY);
    else
        DrawRunsRows<false, false>(runs, dst, dstStride, firstColumn, firstRow, width, height, mirrorY);
}

}  // namespace

void GKDrawSpriteRuns(const GKSpriteRuns& runs, uint8_t* dst, int64_t dstStride, int firstColumn,
                      int firstRow, int width, int height, bool mirrorX, bool mirrorY) {
    DrawSpriteRuns(runs, dst, dstStride, firstColumn, firstRow, width, height, mirrorX, mirrorY);
}
