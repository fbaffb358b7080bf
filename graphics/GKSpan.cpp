/*
 * Builds and fills horizontal spans of pixels for 8- and 16-bit buffers, each covering countMinus1
 * + 1 pixels from x. GKSpanPool keeps one process-wide array of span records that GKBuildLineSpans
 * fills with one span per row of a line, chained by next and flagged kSpanNewRow from the second
 * on. GKFillSpans follows any chain by its links and flags, while GKFillLineSpans reads the
 * records as consecutive rows.
 */
#include "graphics/GKSpan.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "graphics/GKFillRow.h"

namespace {

std::vector<GKSpan>& PoolRecords() {
    static std::vector<GKSpan> records(GKSpanPool::kInitialCapacity);
    return records;
}

// floor(n * 2^32 / d) for 0 <= n < d.
uint32_t Fraction32(uint64_t n, uint64_t d) { return static_cast<uint32_t>((n << 32) / d); }

// One span of a row; a one-pixel span (every row of a steep line) is a single store, no call.
template <typename Pixel>
inline void FillSpan(uint8_t* row, const GKSpan& span, Pixel value) {
    Pixel* d = reinterpret_cast<Pixel*>(row) + span.x;
    if (span.countMinus1 == 0) {
        *d = value;
    } else if constexpr (sizeof(Pixel) == 2) {
        GKFillRow16(d, size_t(span.countMinus1) + 1, value);
    } else {
        std::memset(d, value, size_t(span.countMinus1) + 1);
    }
}

// Computed in intptr_t so stride * row cannot overflow int.
uint8_t* RowAt(uint8_t* pixels, int stride, int row) { return pixels + static_cast<intptr_t>(stride) * row; }

template <typename Pixel>
void FillSpans(uint8_t* pixels, int stride, const GKSpan* span, int firstRow, uint32_t color) {
    const Pixel value = static_cast<Pixel>(color);
    // Moves down only at spans flagged kSpanNewRow, so the first span lands on firstRow; an empty
    // span still moves the row.
    uint8_t* row = RowAt(pixels, stride, firstRow);
    for (; span; span = span->next) {
        if (span->flags & kSpanNewRow) row += stride;
        if (span->flags & kSpanEmpty) continue;
        FillSpan<Pixel>(row, *span, value);
    }
}

template <typename Pixel>
void FillLineSpans(uint8_t* pixels, int stride, const GKSpan* first, int rows, int firstRow, uint32_t color) {
    const Pixel value = static_cast<Pixel>(color);
    uint8_t* row = RowAt(pixels, stride, firstRow);
    for (const GKSpan* span = first; span != first + rows; ++span, row += stride)
        FillSpan<Pixel>(row, *span, value);
}

template <typename Pixel>
void FillColumn(uint8_t* pixels, int stride, int x, int firstRow, int rows, uint32_t color) {
    const Pixel value = static_cast<Pixel>(color);
    uint8_t* row = RowAt(pixels, stride, firstRow) + intptr_t(x) * intptr_t(sizeof(Pixel));
    for (int k = 0; k < rows; ++k, row += stride) *reinterpret_cast<Pixel*>(row) = value;
}

}  // namespace

// The array grows to rows + 1 records and never shrinks; growth can move it, making earlier
// pointers stale, and a failed growth returns null with the old array kept.
GKSpan* GKSpanPool::Reserve(int rows) {
    std::vector<GKSpan>& records = PoolRecords();
    if (rows < 0) rows = 0;
    size_t need = static_cast<size_t>(rows) + 1;
    if (records.size() < need) {
        try {
            records.resize(need);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return records.data();
}

int GKSpanPool::Capacity() { return static_cast<int>(PoolRecords().size()); }

void GKSpanPool::Reset() {
    std::vector<GKSpan> fresh(kInitialCapacity);
    // Swapping with a fresh vector releases grown memory, which clear() would keep.
    PoolRecords().swap(fresh);
}

// A run-slice line: one span per row, of a short or a long length, chosen by a 32-bit accumulator.
void GKBuildLineSpans(GKSpan* first, const int p1[2], const int p2[2]) {
    int64_t x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t rows = y2 - y1 + 1;
    const int64_t dir = x2 >= x1 ? 1 : -1;
    const int64_t width = std::llabs(x2 - x1) + 1;
    // The signed width x2 - x1 + dir is shared among the rows: q pixels each, with |r| rows one
    // pixel longer.
    const int64_t q = (x2 - x1 + dir) / rows;
    const int64_t r = (x2 - x1 + dir) % rows;
    const uint64_t absR = static_cast<uint64_t>(std::llabs(r));

    // Length and x move of the two row kinds.
    int64_t shortLength, longLength, shortMove, longMove;
    if (q != 0) {
        shortLength = std::llabs(q);
        longLength = (r == 0) ? shortLength : shortLength + 1;
        shortMove = q;
        longMove = (r == 0) ? q : q + dir;
    } else {
        // Steep lines have one-pixel rows; a long row is one followed by a move of dir.
        shortLength = longLength = 1;
        shortMove = 0;
        longMove = dir;
    }

    const uint32_t fraction = Fraction32(absR, static_cast<uint64_t>(rows));
    const uint32_t step = fraction + 1;
    uint32_t acc;
    bool isLong;
    // For (0,0) to (9,2): q 3, r 1, fraction 0x55555555, step 0x55555556, top bit clear so row 0
    // is short, acc 0xAAAAAAAB. Row 0 covers x 0..2; the add carries, so row 1 is long, 3..6, acc
    // 1; no carry, so row 2 is short, 7..9.
    if (q != 0) {
        isLong = (fraction & 0x80000000u) != 0;
        acc = Fraction32(static_cast<uint64_t>(rows / 2), static_cast<uint64_t>(rows)) + step;
    } else {
        isLong = rows <= width + width / 2;
        acc = Fraction32(static_cast<uint64_t>(width / 2), static_cast<uint64_t>(rows)) + step;
    }
    // Adds the step and says whether the next row is long (the add carried out of bit 31).
    auto nextIsLong = [&acc, step]() {
        uint32_t before = acc;
        acc += step;
        return acc < before;
    };

    int64_t x = x1;
    if (dir > 0) {
        for (int64_t k = 0; k < rows; ++k) {
            GKSpan& s = first[k];
            s.flags = k ? kSpanNewRow : 0;
            s.x = static_cast<int32_t>(x);
            s.countMinus1 = static_cast<int32_t>((isLong ? longLength : shortLength) - 1);
            s.next = (k + 1 < rows) ? &first[k + 1] : nullptr;
            x += isLong ? longMove : shortMove;
            isLong = nextIsLong();
        }
    } else {
        // Leftward spans are stored by their left end: each row's move is taken before it.
        if (q != 0) {
            // Spans are stored by their left end, so the first move comes before storing: (9,0) to
            // (0,2) gives q -3, x = 9 - 3 + 1 = 7, rows 7..9, 3..6, 0..2.
            x = x1 + (isLong ? longMove : shortMove) + 1;
        } else {
            // One-pixel rows start at x1; the accumulator steps back once because this loop
            // advances it before each move.
            acc -= step;
        }
        for (int64_t k = 0; k < rows; ++k) {
            GKSpan& s = first[k];
            s.flags = k ? kSpanNewRow : 0;
            s.x = static_cast<int32_t>(x);
            s.countMinus1 = static_cast<int32_t>((isLong ? longLength : shortLength) - 1);
            s.next = (k + 1 < rows) ? &first[k + 1] : nullptr;
            isLong = nextIsLong();
            x += isLong ? longMove : shortMove;
        }
    }
}

void GKFillSpans8(uint8_t* pixels, int stride, const GKSpan* first, int firstRow, uint32_t color) {
    FillSpans<uint8_t>(pixels, stride, first, firstRow, color);
}

void GKFillSpans16(uint8_t* pixels, int stride, const GKSpan* first, int firstRow, uint32_t color) {
    FillSpans<uint16_t>(pixels, stride, first, firstRow, color);
}

void GKFillLineSpans(uint8_t* pixels, int stride, int bytesPerPixel, const GKSpan* first, int rows,
                     int firstRow, uint32_t color) {
    // Only 1 and 2 bytes per pixel draw; any other size does nothing, here and in GKFillColumn.
    if (bytesPerPixel == 1) FillLineSpans<uint8_t>(pixels, stride, first, rows, firstRow, color);
    if (bytesPerPixel == 2) FillLineSpans<uint16_t>(pixels, stride, first, rows, firstRow, color);
}

void GKFillColumn(uint8_t* pixels, int stride, int bytesPerPixel, int x, int firstRow, int rows,
                  uint32_t color) {
    if (bytesPerPixel == 1) FillColumn<uint8_t>(pixels, stride, x, firstRow, rows, color);
    if (bytesPerPixel == 2) FillColumn<uint16_t>(pixels, stride, x, firstRow, rows, color);
}
