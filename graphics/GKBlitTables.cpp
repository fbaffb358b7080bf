// The loops of every blitter table, instantiated at compile time from a few templates. A loop's
// template parameters fix the mode bits, the pixel types, the walking direction and the two
// rules that differ between tables (checkerboard parity; whether T tests the index or its
// colour), so nothing of that is decided inside a row.
#include <array>
#include <cstring>

#include "graphics/GKBlit.h"
#include "graphics/GKFillRow.h"

uint8_t GKRemapTable[256];

void GKResetRemapTable() {
    for (int i = 0; i < 256; ++i) GKRemapTable[i] = uint8_t(i);
}

namespace {

[[maybe_unused]] const bool kRemapReady = (GKResetRemapTable(), true);

constexpr bool Has(uint32_t mode, uint32_t bit) { return (mode & bit) != 0; }

// Writes source value s into d by the mode's rule (the checkerboard is the caller's stepping).
// `visible` is the mode's visibility test, already made on the index or the colour. The forms
// are branch-free (a pixel left alone is written back as it was), so that the edges of a sprite
// cost no mispredicted branches and the compiler may vectorise.
template <uint32_t Mode, class D>
inline void Put(D& d, D s, bool visible) {
    if constexpr (Has(Mode, GKModeZ)) {
        d = (visible && d == 0) ? s : d;
    } else if constexpr (Has(Mode, GKModeX)) {
        d = D(d ^ (visible ? s : D(0)));
    } else if constexpr (Has(Mode, GKModeT)) {
        d = visible ? s : d;
    } else {
        d = s;
    }
}

// First column of row j written under the checkerboard: buffer pixels with (X + Y) & 1 == Parity.
template <int Parity>
inline int FirstOnBoard(int phase, int row) {
    return (Parity ^ phase ^ row) & 1;
}

// Reads one source pixel and turns it into the destination's value: 8-bit indices go through
// the remap table under R, and through the colour table into 16-bit destinations.
template <class S, class D, uint32_t Mode>
struct Fetch {
    const uint16_t* colorTable;
    // Returns the value; index gets the (remapped) 8-bit index for the index test.
    inline D operator()(S raw, uint32_t& index) const {
        if constexpr (sizeof(S) == 1) {
            index = Has(Mode, GKModeR) ? GKRemapTable[raw] : raw;
            if constexpr (sizeof(D) == 2)
                return colorTable[index];
            else
                return D(index);
        } else {
            index = raw;
            return D(raw);
        }
    }
};

// Whether any of the eight bytes of w is 0 (exact: a borrow can only start at a zero byte).
constexpr bool HasZeroByte(uint64_t w) { return ((w - 0x0101010101010101u) & ~w & 0x8080808080808080u) != 0; }

// Keyed 16-bit pixels: 0 leaves the destination as it was. The rows are plain loops that the
// compiler vectorises for each width of vector unit; the widest the machine has is chosen at
// start-up. With masked stores only the drawn pixels are written; narrower units blend.
[[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]] void KeyedRows16(const GKPlainBlit& b) {
    uint8_t* dstRow = b.dst;
    const uint8_t* srcRow = b.src;
    const int width = b.width;
    for (int j = 0; j < b.height; ++j, dstRow += b.dstStride, srcRow += b.srcStride) {
        uint16_t* __restrict d = reinterpret_cast<uint16_t*>(dstRow);
        const uint16_t* __restrict s = reinterpret_cast<const uint16_t*>(srcRow);
        if (b.mirrorX) {
            for (int i = 0; i < width; ++i) {
                const uint16_t v = s[-i];
                d[i] = v ? v : d[i];
            }
        } else {
            for (int i = 0; i < width; ++i) {
                const uint16_t v = s[i];
                d[i] = v ? v : d[i];
            }
        }
    }
}

// A buffer may draw a view of itself, so the two ranges can overlap.
inline void CopyBytes(uint8_t* dst, const uint8_t* src, size_t n) {
    if (dst + n <= src || src + n <= dst)
        std::memcpy(dst, src, n);
    else
        std::memmove(dst, src, n);
}

// Plain loops.

template <class S, class D, uint32_t Mode, bool MirrorX, int Parity, bool TestIndex>
void PlainLoop(const GKPlainBlit& b) {
    constexpr bool K = Has(Mode, GKModeK);
    constexpr int step = K ? 2 : 1;
    constexpr int dir = MirrorX ? -1 : 1;
    const Fetch<S, D, Mode> fetch{b.colorTable};
    const size_t rowBytes = size_t(b.width) * sizeof(D);
    if constexpr (Mode == GKModeCopy && !MirrorX && sizeof(S) == sizeof(D)) {
        // Whole rows that lie back to back in both images move as one block.
        if (b.dstStride == b.srcStride && size_t(b.dstStride) == rowBytes) {
            CopyBytes(b.dst, b.src, rowBytes * size_t(b.height));
            return;
        }
    }
    uint8_t* dstRow = b.dst;
    const uint8_t* srcRow = b.src;
    const uint16_t* const table = b.colorTable;
    const int width = b.width;
    for (int j = 0; j < b.height; ++j, dstRow += b.dstStride, srcRow += b.srcStride) {
        D* __restrict d = reinterpret_cast<D*>(dstRow);
        const S* __restrict s = reinterpret_cast<const S*>(srcRow);
        if constexpr (Mode == GKModeCopy && !MirrorX && sizeof(S) == sizeof(D)) {
            CopyBytes(dstRow, srcRow, rowBytes);
        } else {
            const int first = K ? FirstOnBoard<Parity>(b.phase, j) : 0;
            int i = first;
            if constexpr (TestIndex && !K && !Has(Mode, GKModeR)) {
                // Sprites are mostly whole runs of opaque or of transparent pixels: eight indices
                // are read as one word, so one test finds a group all transparent (skipped) or all
                // opaque (drawn without tests); a group on an edge takes each pixel by a select.
                for (; i + 8 <= width; i += 8) {
                    uint64_t word;
                    std::memcpy(&word, MirrorX ? s - (i + 7) : s + i, 8);
                    if (word == 0) continue;
                    if (!HasZeroByte(word)) {
                        for (int k = 0; k < 8; ++k) d[i + k] = D(table[s[dir * (i + k)]]);
                    } else {
                        for (int k = 0; k < 8; ++k) {
                            const uint32_t index = s[dir * (i + k)];
                            const D v = D(table[index]);
                            d[i + k] = index ? v : d[i + k];
                        }
                    }
                }
            }
            for (; i < width; i += step) {
                if constexpr (TestIndex) {
                    // The index decides alone: the colour is looked up only for pixels drawn.
                    const uint32_t index = Has(Mode, GKModeR) ? GKRemapTable[s[dir * i]] : s[dir * i];
                    if (index) d[i] = D(table[index]);
                } else {
                    uint32_t index;
                    const D v = fetch(s[dir * i], index);
                    Put<Mode>(d[i], v, v != 0);
                }
            }
        }
    }
}

template <class S, class D, uint32_t Mode, int Parity, bool TestIndex>
void PlainLoopEitherWay(const GKPlainBlit& b) {
    if constexpr (Mode == GKModeT && sizeof(S) == 2 && sizeof(D) == 2) {
        KeyedRows16(b);
        return;
    }
    if (b.mirrorX)
        PlainLoop<S, D, Mode, true, Parity, TestIndex>(b);
    else
        PlainLoop<S, D, Mode, false, Parity, TestIndex>(b);
}

// Scaled loops.

template <class S, class D, uint32_t Mode>
void ScaledLoop(const GKScaledBlit& b) {
    constexpr bool K = Has(Mode, GKModeK);
    constexpr int step = K ? 2 : 1;
    const Fetch<S, D, Mode> fetch{b.colorTable};
    const uint64_t colStep = K ? b.colStep * 2 : b.colStep;
    uint8_t* dstRow = b.dst;
    uint64_t rowPos = b.rowPos;
    for (int j = 0; j < b.height; ++j, dstRow += b.dstStride, rowPos += b.rowStep) {
        D* d = reinterpret_cast<D*>(dstRow);
        const S* s = reinterpret_cast<const S*>(b.srcRow0 + int64_t(rowPos >> 32) * b.srcStride);
        const int first = K ? FirstOnBoard<1>(b.phase, j) : 0;
        uint64_t colPos = b.colPos + uint64_t(first) * b.colStep;
        for (int i = first; i < b.width; i += step, colPos += colStep) {
            uint32_t index;
            const D v = fetch(s[colPos >> 32], index);
            Put<Mode>(d[i], v, v != 0);
        }
    }
}

// Quarter-turn loops (1 into 1).

template <uint32_t Mode>
void QuarterLoop(const GKQuarterBlit& b) {
    constexpr bool K = Has(Mode, GKModeK);
    constexpr int step = K ? 2 : 1;
    const Fetch<uint8_t, uint8_t, Mode> fetch{nullptr};
    uint8_t* dstRow = b.dst;
    const uint8_t* srcRow = b.src;
    for (int j = 0; j < b.height; ++j, dstRow += b.dstStride, srcRow += b.srcStepPerRow) {
        const int first = K ? FirstOnBoard<1>(b.phase, j) : 0;
        const uint8_t* s = srcRow + first * b.srcStepPerPixel;
        for (int i = first; i < b.width; i += step, s += step * b.srcStepPerPixel) {
            uint32_t index;
            const uint8_t v = fetch(*s, index);
            Put<Mode>(dstRow[i], v, v != 0);
        }
    }
}

template <uint32_t Mode>
void QuarterScaledLoop(const GKQuarterScaledBlit& b) {
    constexpr bool K = Has(Mode, GKModeK);
    constexpr int step = K ? 2 : 1;
    const Fetch<uint8_t, uint8_t, Mode> fetch{nullptr};
    const uint64_t rowStep = K ? b.rowStep * 2 : b.rowStep;
    uint8_t* dstRow = b.dst;
    uint64_t colPos = b.colPos;
    for (int j = 0; j < b.height; ++j, dstRow += b.dstStride, colPos += b.colStep) {
        const uint8_t* column = b.pixels + (colPos >> 32);
        const int first = K ? FirstOnBoard<1>(b.phase, j) : 0;
        uint64_t rowPos = b.rowPos + uint64_t(first) * b.rowStep;
        for (int i = first; i < b.width; i += step, rowPos += rowStep) {
            uint32_t index;
            const uint8_t v = fetch(column[int64_t(rowPos >> 32) * b.srcStride], index);
            Put<Mode>(dstRow[i], v, v != 0);
        }
    }
}

// Fill loops.

// The colour is never tested: Z writes where d == 0, X xors it in, Z+X xors where d == 0.
template <class D, uint32_t Mode>
void FillLoop(const GKFillBlit& b) {
    constexpr bool K = Has(Mode, GKModeK);
    constexpr bool Z = Has(Mode, GKModeZ);
    constexpr bool X = Has(Mode, GKModeX);
    constexpr int step = K ? 2 : 1;
    D c;
    if constexpr (sizeof(D) == 1)
        c = Has(Mode, GKModeR) ? GKRemapTable[b.color & 0xff] : D(b.color);
    else
        c = D(b.color);
    uint8_t* dstRow = b.dst;
    if constexpr (sizeof(D) == 2 && !K && !Z && !X) {
        // Rows that lie back to back are one run.
        if (b.dstStride == int64_t(b.width) * 2) {
            GKFillRow16(reinterpret_cast<uint16_t*>(dstRow), size_t(b.width) * size_t(b.height), c);
            return;
        }
        GKFillRect16(dstRow, b.dstStride, size_t(b.width), size_t(b.height), c);
        return;
    }
    for (int j = 0; j < b.height; ++j, dstRow += b.dstStride) {
        D* d = reinterpret_cast<D*>(dstRow);
        const int first = K ? FirstOnBoard<1>(b.phase, j) : 0;
        for (int i = first; i < b.width; i += step) {
            if constexpr (Z) {
                if (d[i] != 0) continue;
            }
            if constexpr (X)
                d[i] = D(d[i] ^ c);
            else
                d[i] = c;
        }
    }
}

// The tables.

template <class Loop, GKBlitTableKind Kind, template <uint32_t> class Maker, size_t... M>
constexpr std::array<Loop, 32> BuildTable(std::index_sequence<M...>) {
    return {Maker<GKFoldDrawMode(Kind, uint32_t(M))>::loop...};
}

// Entry m of a table is the loop of the mode that m folds to.
template <class Loop, GKBlitTableKind Kind, template <uint32_t> class Maker>
constexpr std::array<Loop, 32> MakeTable() {
    return BuildTable<Loop, Kind, Maker>(std::make_index_sequence<32>{});
}

// A mode of kModeEmpty is an empty entry.
template <uint32_t Mode, class Loop, Loop L>
struct Entry {
    static constexpr Loop loop = Mode == kModeEmpty ? nullptr : L;
};

// The unscaled 8-to-16 loops write even checkerboard pixels and test the index in T and TR.
constexpr bool TestsIndex(uint32_t mode) { return mode == GKModeT || mode == (GKModeT | GKModeR); }

template <uint32_t M>
struct Copy16Maker : Entry<M, GKPlainLoop, &PlainLoopEitherWay<uint16_t, uint16_t, M, 1, false>> {};
template <uint32_t M>
struct Copy8To16Maker : Entry<M, GKPlainLoop, &PlainLoop<uint8_t, uint16_t, M, false, 0, TestsIndex(M)>> {};
template <uint32_t M>
struct Copy8To16MirroredMaker
    : Entry<M, GKPlainLoop, &PlainLoop<uint8_t, uint16_t, M, true, 0, TestsIndex(M)>> {};
template <uint32_t M>
struct Copy8Maker : Entry<M, GKPlainLoop, &PlainLoopEitherWay<uint8_t, uint8_t, M, 1, false>> {};
template <uint32_t M>
struct Scaled16Maker : Entry<M, GKScaledLoop, &ScaledLoop<uint16_t, uint16_t, (M & 31)>> {};
template <uint32_t M>
struct Scaled8To16Maker : Entry<M, GKScaledLoop, &ScaledLoop<uint8_t, uint16_t, M>> {};
template <uint32_t M>
struct Scaled8Maker : Entry<M, GKScaledLoop, &ScaledLoop<uint8_t, uint8_t, M>> {};
template <uint32_t M>
struct QuarterMaker : Entry<M, GKQuarterLoop, &QuarterLoop<M>> {};
template <uint32_t M>
struct QuarterScaledMaker : Entry<M, GKQuarterScaledLoop, &QuarterScaledLoop<M>> {};
template <uint32_t M>
struct Fill16Maker : Entry<M, GKFillLoop, &FillLoop<uint16_t, M>> {};
template <uint32_t M>
struct Fill8Maker : Entry<M, GKFillLoop, &FillLoop<uint8_t, M>> {};

constexpr auto kCopy16 = MakeTable<GKPlainLoop, GKBlitTableKind::Copy16, Copy16Maker>();
constexpr auto kCopy8To16 = MakeTable<GKPlainLoop, GKBlitTableKind::Copy8To16, Copy8To16Maker>();
constexpr auto kCopy8To16Mirrored =
    MakeTable<GKPlainLoop, GKBlitTableKind::Copy8To16Mirrored, Copy8To16MirroredMaker>();
constexpr auto kCopy8 = MakeTable<GKPlainLoop, GKBlitTableKind::Copy8, Copy8Maker>();
constexpr auto kScaled16 = MakeTable<GKScaledLoop, GKBlitTableKind::Scaled16, Scaled16Maker>();
// The mirrored twin walks the source backwards through a negative step, so it shares the loops.
constexpr auto kScaled8To16 = MakeTable<GKScaledLoop, GKBlitTableKind::Scaled8To16, Scaled8To16Maker>();
constexpr auto kScaled8 = MakeTable<GKScaledLoop, GKBlitTableKind::Scaled8, Scaled8Maker>();
constexpr auto kQuarter = MakeTable<GKQuarterLoop, GKBlitTableKind::Quarter, QuarterMaker>();
constexpr auto kQuarterScaled =
    MakeTable<GKQuarterScaledLoop, GKBlitTableKind::QuarterScaled, QuarterScaledMaker>();
constexpr auto kFill16 = MakeTable<GKFillLoop, GKBlitTableKind::Fill16, Fill16Maker>();
constexpr auto kFill8 = MakeTable<GKFillLoop, GKBlitTableKind::Fill8, Fill8Maker>();

}  // namespace

GKPlainLoop GKPlainLoopFor(GKBlitTableKind table, uint32_t mode) {
    mode &= 31;
    switch (table) {
        case GKBlitTableKind::Copy16:
            return kCopy16[mode];
        case GKBlitTableKind::Copy8To16:
            return kCopy8To16[mode];
        case GKBlitTableKind::Copy8To16Mirrored:
            return kCopy8To16Mirrored[mode];
        case GKBlitTableKind::Copy8:
            return kCopy8[mode];
        default:
            return nullptr;
    }
}

GKScaledLoop GKScaledLoopFor(GKBlitTableKind table, uint32_t mode) {
    mode &= 31;
    switch (table) {
        case GKBlitTableKind::Scaled16:
            return kScaled16[mode];
        case GKBlitTableKind::Scaled8To16:
        case GKBlitTableKind::Scaled8To16Mirrored:
            return kScaled8To16[mode];
        case GKBlitTableKind::Scaled8:
            return kScaled8[mode];
        default:
            return nullptr;
    }
}

GKQuarterLoop GKQuarterLoopFor(uint32_t mode) { return kQuarter[mode & 31]; }
GKQuarterScaledLoop GKQuarterScaledLoopFor(uint32_t mode) { return kQuarterScaled[mode & 31]; }

GKFillLoop GKFillLoopFor(GKBlitTableKind table, uint32_t mode) {
    mode &= 31;
    if (table == GKBlitTableKind::Fill16) return kFill16[mode];
    if (table == GKBlitTableKind::Fill8) return kFill8[mode];
    return nullptr;
}
