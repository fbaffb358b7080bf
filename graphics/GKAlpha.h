#pragma once
#include <cstdint>

// Blending of run-encoded images into 16-bit buffers. Source pixels are always 555; the
// destination is 555 or 565. Three sets of span functions exist per destination format:
// normal (alpha blend), additive (added and scaled by 0xe666 / 65536, clamped) and whitened
// (mixed half and half with white, then alpha blended).

// The opacity of one draw in the forms the spans use, worked out once per draw.
struct GKBlendOpacity {
    bool full = true;   // opacity is exactly 1.0
    int32_t a = 65536;  // nearest integer to opacity * 65536 (opaque runs)
    int32_t w = 257;    // nearest integer to opacity * 257.0039; alpha * w weighs translucent pixels

    static GKBlendOpacity From(float opacity);
};

// Source data is read forwards; with mirror the destination is walked leftwards from dst.
using GKImageOpaqueSpan = void (*)(const uint8_t* pixels, uint16_t* dst, int n, const GKBlendOpacity& op,
                                   bool mirror);
// Source: n u16 pixels (555) and, apart from them, their n alphas.
using GKImageAlphaSpan = void (*)(const uint8_t* pixels, const uint8_t* alphas, uint16_t* dst, int n,
                                  const GKBlendOpacity& op, bool mirror);
// red, green, blue: 0..255 each.
using GKShapeOpaqueSpan = void (*)(uint16_t* dst, int n, uint32_t red, uint32_t green, uint32_t blue,
                                   const GKBlendOpacity& op, bool mirror);
using GKShapeAlphaSpan = void (*)(const uint8_t* alphas, uint16_t* dst, int n, uint32_t red, uint32_t green,
                                  uint32_t blue, const GKBlendOpacity& op, bool mirror);

struct GKBlendSpanSet {
    GKImageOpaqueSpan imageOpaque;
    GKImageAlphaSpan imageAlpha;
    GKShapeOpaqueSpan shapeOpaque;
    GKShapeAlphaSpan shapeAlpha;
};

// The four span pointers in use, shared by every buffer; each draw selects them again first.
extern GKBlendSpanSet GKBlendSpans;

// Installs the spans for a destination format (565 or 555; any other value changes nothing) and
// the blend set chosen by the draw flags: 0x1000 additive, else 0x2000 whitened, else normal.
void GKSelectBlendSpans(uint32_t drawFlags, int pixelFormat);
// The spans of one format and set, without installing them (set: 0 normal, 1 additive, 2 whitened).
const GKBlendSpanSet& GKBlendSpansFor(int pixelFormat, int set);
// Test hook: back to the 555 normal spans.
void GKResetBlendSpans();
