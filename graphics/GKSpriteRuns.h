#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/GKBitmap.h"

// The opaque runs of a plain 1- or 2-byte bitmap, kept beside it so that a keyed draw into a
// 16-bit buffer (transparent mode alone, unscaled) copies each run instead of testing and
// looking up every pixel. Opaque is a non-zero index (1-byte) or pixel (2-byte), the rule of the
// keyed loops, and the runs' pixels are kept as they would be drawn: a 1-byte bitmap's through
// its colour table. The runs are made at the first keyed draw and made again when the bitmap
// they came from is no longer the same: other pixels, size or stride, a colour table with other
// words, or 16-bit pixels converted to the other format. A bitmap's owner points
// `GKBitmap::runs` at one and keeps its pixels unchanged while it does, or calls Drop.
class GKSpriteRuns {
public:
    struct Run {
        uint16_t first;   // column of the run's first pixel
        uint16_t count;   // pixels
        uint32_t offset;  // of its first pixel in the kept pixels
    };

    // The runs of `bm` as it is now, made or made again as needed; false when it cannot have
    // any (run-encoded, 3 bytes a pixel, no pixels, or 1-byte without a colour table).
    bool Agree(const GKBitmap& bm);
    // Forgets the runs: the next Agree makes them from the bitmap.
    void Drop();

    // Source row `row`'s runs (the row must be below the bitmap's height).
    const Run* RowBegin(int row) const { return runs_.data() + rowStart_[size_t(row)]; }
    const Run* RowEnd(int row) const { return runs_.data() + rowStart_[size_t(row) + 1]; }
    // Every row's runs, top row first, and the first run's index of each row and one past the
    // last row's: RowBegin(row) is Runs() + RowStarts()[row].
    const Run* Runs() const { return runs_.data(); }
    const uint32_t* RowStarts() const { return rowStart_.data(); }
    const uint16_t* Pixels() const { return pixels_.data(); }
    // The same pixels with each run kept right to left, for mirrored draws.
    const uint16_t* MirroredPixels() const { return mirrored_.data(); }
    size_t RunCount() const { return runs_.size(); }
    int Width() const { return width_; }

private:
    bool SameSource(const GKBitmap& bm) const;
    void Make(const GKBitmap& bm);
    void AddRun(const GKBitmap& bm, const uint8_t* row, int first, int count);

    const uint8_t* source_ = nullptr;
    int16_t width_ = 0, height_ = 0, stride_ = 0, bytesPerPixel_ = 0;
    uint16_t flags_ = 0;
    std::vector<uint16_t> colorTable_;  // the words the pixels were looked up in (1-byte)
    std::vector<uint32_t> rowStart_;    // height + 1 indices into runs_
    std::vector<Run> runs_;
    std::vector<uint16_t> pixels_;
    std::vector<uint16_t> mirrored_;
};

// Draws the keyed runs into 16-bit rows: destination row j shows source row firstRow + j
// (firstRow - j with mirrorY), and destination pixel i of a row source column firstColumn + i
// (firstColumn - i with mirrorX); width and height are the visible size.
void GKDrawSpriteRuns(const GKSpriteRuns& runs, uint8_t* dst, int64_t dstStride, int firstColumn,
                      int firstRow, int width, int height, bool mirrorX, bool mirrorY);
