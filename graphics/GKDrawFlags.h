#pragma once
#include <cstdint>

// The buffer's flags word. Bits not listed are not used.
enum GKDrawFlags : uint32_t {
    GKDrawTransparent = 0x1,       // source pixels of value 0 are not drawn
    GKDrawTranslucent = 0x4,       // checkerboard: only every other destination pixel is written
    GKDrawFill = 0x8,              // DrawRect fills instead of outlining
    GKDrawDirty = 0x10,            // every draw adds its rectangle to the dirty list
    GKDrawStretch = 0x40,          // Present scales the buffer onto its output
    GKDrawZBuffering = 0x80,       // only destination pixels of value 0 are written
    GKDrawRemapped = 0x100,        // 8-bit source indices go through GKRemapTable
    GKDrawXor = 0x200,             // source pixels are combined with the destination by exclusive or
    GKDrawBlendAdditive = 0x1000,  // blend set of run-encoded drawing
    GKDrawBlendWhitened = 0x2000,
};

// Index of a loop in a blitter table, built from the draw flags.
enum GKDrawMode : uint32_t {
    GKModeCopy = 0,
    GKModeT = 1,   // Transparent
    GKModeR = 2,   // Remapped
    GKModeZ = 4,   // ZBuffering
    GKModeK = 8,   // Translucent (checkerboard)
    GKModeX = 16,  // XOR'd
    GKModeCount = 32,
};

constexpr uint32_t GKDrawModeFromFlags(uint32_t flags) {
    uint32_t mode = 0;
    if (flags & GKDrawTransparent) mode |= GKModeT;
    if (flags & GKDrawRemapped) mode |= GKModeR;
    if (flags & GKDrawZBuffering) mode |= GKModeZ;
    if (flags & GKDrawTranslucent) mode |= GKModeK;
    if (flags & GKDrawXor) mode |= GKModeX;
    return mode;
}

// Orientation argument of every draw.
enum GKOrientFlags : uint32_t {
    GKOrientMirrorX = 1,
    GKOrientMirrorY = 2,
    GKOrientQuarterTurn = 4,
    GKOrientHalfTurn = 8,
};

// A half turn is mirror X plus mirror Y: bit 3 is traded for bits 0 and 1 (toggled).
constexpr int GKApplyHalfTurn(int orient) { return (orient & GKOrientHalfTurn) ? orient ^ 0xB : orient; }
