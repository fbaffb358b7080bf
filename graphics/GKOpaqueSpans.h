#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct GKBitmap;

// Each row's runs of non-zero indices of an 8-bit bitmap, so that a transparent draw copies those
// runs without testing each pixel. Kept by the owner of a bitmap that is drawn many times (a
// bitmap table's cels) and rebuilt when its pixels change; a draw uses them only when their size
// is the bitmap's.
struct GKOpaqueSpans {
    struct Run {
        int16_t first, end;  // columns, end exclusive
    };
    int width = 0, height = 0;
    std::vector<uint32_t> rowStart;  // row r's runs are runs[rowStart[r] .. rowStart[r + 1])
    std::vector<Run> runs;

    bool Fits(const GKBitmap& bm) const;
};

// Finds the runs of an 8-bit bitmap's rows; other depths get none (zero size).
void GKFindOpaqueSpans(const GKBitmap& bm, GKOpaqueSpans* out);
