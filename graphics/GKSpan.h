#pragma once
#include <cstdint>

// One horizontal span of a span list.
struct GKSpan {
    uint32_t flags = 0;       // kSpanNewRow, kSpanEmpty
    int32_t x = 0;            // first column
    int32_t countMinus1 = 0;  // pixels in the span, less one
    GKSpan* next = nullptr;
};

constexpr uint32_t kSpanEmpty = 0x4;    // skip this span
constexpr uint32_t kSpanNewRow = 0x20;  // move down one row before filling this span

// The span records that line drawing builds into. It starts with 2048 records and grows on
// demand, so a line clipped to a buffer of any height fits.
class GKSpanPool {
public:
    static constexpr int kInitialCapacity = 2048;

    // Records for a list of `rows` spans (at least rows + 1 kept); null only when memory ran out.
    static GKSpan* Reserve(int rows);
    static int Capacity();
    // Test hook: back to the initial capacity.
    static void Reset();
};

// Writes one span per row of the segment p1-p2 (both ends included) into first[0..rows-1],
// rows = |y2 - y1| + 1, linked top row first. The caller provides room for the rows.
void GKBuildLineSpans(GKSpan* first, const int p1[2], const int p2[2]);

// Fills a span list with `color` (8-bit: its low byte; 16-bit: its low 16 bits). The first span
// is on row firstRow of pixels, rows `stride` bytes apart. Nothing is clipped: the spans must lie
// inside the pixels.
void GKFillSpans8(uint8_t* pixels, int stride, const GKSpan* first, int firstRow, uint32_t color);
void GKFillSpans16(uint8_t* pixels, int stride, const GKSpan* first, int firstRow, uint32_t color);

// Fills the `rows` spans GKBuildLineSpans wrote from `first` on, walking the records in order
// rather than their links (they are linked in that order, one row each), with the bytes per
// pixel (1 or 2) and colour of GKFillSpans8 / GKFillSpans16.
void GKFillLineSpans(uint8_t* pixels, int stride, int bytesPerPixel, const GKSpan* first, int rows,
                     int firstRow, uint32_t color);
// Sets `rows` pixels of column x from row firstRow down: a vertical line, which needs no spans.
void GKFillColumn(uint8_t* pixels, int stride, int bytesPerPixel, int x, int firstRow, int rows,
                  uint32_t color);
