#pragma once
#include <cstdint>

#include "graphics/GKDrawFlags.h"

// The blitter tables: for each kind of draw, 32 loops indexed by GKDrawMode. Each (table, mode)
// pair is its own loop, chosen once per draw; no loop tests the mode, the mirroring or the pixel
// format per pixel. Every loop gets pointers at the first pixel to touch and the visible size:
// clipping is done before a loop is called.

// 256 bytes through which Remapped loops pass every 8-bit source index and the 8-bit fill
// colour. It holds the identity; GKResetRemapTable puts that back (for tests).
extern uint8_t GKRemapTable[256];
void GKResetRemapTable();

enum class GKBlitTableKind {
    Copy16,               // 2 into 2 bytes: Draw
    Copy8To16,            // 1 into 2: Draw, no mirror X
    Copy8To16Mirrored,    // 1 into 2: Draw, mirror X
    Copy8,                // 1 into 1: Draw
    Scaled16,             // 2 into 2: DrawScaled
    Scaled8To16,          // 1 into 2: DrawScaled, no mirror X
    Scaled8To16Mirrored,  // 1 into 2: DrawScaled, mirror X
    Scaled8,              // 1 into 1: DrawScaled
    Quarter,              // 1 into 1: DrawRotated
    QuarterScaled,        // 1 into 1: DrawRotatedScaled
    Fill16,               // colour into 2: DrawRect fill
    Fill8,                // colour into 1: DrawRect fill
};

constexpr uint32_t kModeEmpty = 0xff;

// The mode whose loop serves `mode` in `table`, or kModeEmpty when the table does not support
// it. In the bitmap tables T is ignored when Z or X is set and X when Z is set; 16-bit sources
// ignore R (the scaled 16-bit table leaves R empty). The fill tables ignore T, and the 16-bit
// fill ignores R as well.
constexpr uint32_t GKFoldDrawMode(GKBlitTableKind table, uint32_t mode) {
    mode &= GKModeCount - 1;
    if (table == GKBlitTableKind::Fill16) return mode & ~uint32_t(GKModeT | GKModeR);
    if (table == GKBlitTableKind::Fill8) return mode & ~uint32_t(GKModeT);
    if (mode & GKModeZ) mode &= ~uint32_t(GKModeT | GKModeX);
    if (mode & GKModeX) mode &= ~uint32_t(GKModeT);
    if (table == GKBlitTableKind::Copy16) mode &= ~uint32_t(GKModeR);
    if (table == GKBlitTableKind::Scaled16 && (mode & GKModeR)) return kModeEmpty;
    return mode;
}

// Plain (unscaled) draw. Rows are walked top to bottom in the destination; srcStride is negative
// for mirror Y. With mirrorX the source row is read backwards from src.
struct GKPlainBlit {
    uint8_t* dst;
    int64_t dstStride;
    const uint8_t* src;
    int64_t srcStride;
    int width, height;
    bool mirrorX;                // the 8-to-16 tables have a mirrored twin instead
    const uint16_t* colorTable;  // 8-to-16 only
    int phase;                   // (x + y) & 1 of the first destination pixel
};

// Scaled draw. Source positions are 32.32 fixed point: destination pixel k of a row shows source
// column (colPos + k * colStep) >> 32 of row (rowPos + j * rowStep) >> 32, counted from srcRow0
// in steps of srcStride (negative for mirror Y). Steps wrap in 64 bits, so a negative step walks
// backwards exactly.
struct GKScaledBlit {
    uint8_t* dst;
    int64_t dstStride;
    const uint8_t* srcRow0;
    int64_t srcStride;
    int width, height;
    uint64_t colPos, colStep;
    uint64_t rowPos, rowStep;
    const uint16_t* colorTable;
    int phase;
};

// Quarter-turn draw (1 into 1): each destination pixel moves the source by srcStepPerPixel
// bytes, each destination row by srcStepPerRow bytes.
struct GKQuarterBlit {
    uint8_t* dst;
    int64_t dstStride;
    const uint8_t* src;
    int64_t srcStepPerPixel, srcStepPerRow;
    int width, height;
    int phase;
};

// Quarter-turn scaled draw (1 into 1): destination pixel k of row j shows source row
// (rowPos + k * rowStep) >> 32 and column (colPos + j * colStep) >> 32.
struct GKQuarterScaledBlit {
    uint8_t* dst;
    int64_t dstStride;
    const uint8_t* pixels;
    int64_t srcStride;
    int width, height;
    uint64_t rowPos, rowStep;
    uint64_t colPos, colStep;
    int phase;
};

struct GKFillBlit {
    uint8_t* dst;
    int64_t dstStride;
    int width, height;
    uint32_t color;
    int phase;
};

using GKPlainLoop = void (*)(const GKPlainBlit&);
using GKScaledLoop = void (*)(const GKScaledBlit&);
using GKQuarterLoop = void (*)(const GKQuarterBlit&);
using GKQuarterScaledLoop = void (*)(const GKQuarterScaledBlit&);
using GKFillLoop = void (*)(const GKFillBlit&);

// The loop of a table for a mode (already folded or not), or null for an empty entry. The table
// must be of the loop's kind: Copy* for plain loops, Scaled* for scaled, and so on.
GKPlainLoop GKPlainLoopFor(GKBlitTableKind table, uint32_t mode);
GKScaledLoop GKScaledLoopFor(GKBlitTableKind table, uint32_t mode);
GKQuarterLoop GKQuarterLoopFor(uint32_t mode);
GKQuarterScaledLoop GKQuarterScaledLoopFor(uint32_t mode);
GKFillLoop GKFillLoopFor(GKBlitTableKind table, uint32_t mode);

// 32.32 step of a scale from dstSize pixels back to srcSize: the integer part of
// srcSize / dstSize and the binary fraction of the remainder, rounded down.
constexpr uint64_t GKScaleStep(int srcSize, int dstSize) {
    const uint64_t s = uint64_t(srcSize), d = uint64_t(dstSize);
    return ((s / d) << 32) + (((s % d) << 32) / d);
}
