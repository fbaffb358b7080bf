#pragma once
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Window.h"

// The graphics function table: how window buffers make their bitmaps, keep their colour tables
// and copy them to windows. One global table, filled at start-up and cleared at exit.
using GKBitmapHandle = void*;

// What a window buffer asks a bitmap to be: rows top-down.
struct GKBitmapInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;  // 8 (with a 256-colour table) or 16 (555 bit fields); 24 plain
};

// A colour-table entry: blue, green, red, 0.
struct GKColorQuad {
    uint8_t blue, green, red, reserved;
};

// A picture to copy from: 8-bit through `colors`, 16-bit in `format` (555 or 565).
struct GKBitmapSource {
    const uint8_t* pixels = nullptr;
    int32_t stride = 0;
    int32_t bytesPerPixel = 0;
    int32_t format = 555;
    const GKColorQuad* colors = nullptr;  // 256 entries for 8-bit pictures
};

struct GKGraphicsApi {
    // A bitmap and its zero-filled pixels (stride: bytes per pixel x width rounded up to 4);
    // null when it cannot be made.
    GKBitmapHandle (*CreateBitmap)(const GKBitmapInfo& info, uint8_t** pixels) = nullptr;
    void (*DeleteBitmap)(GKBitmapHandle bitmap) = nullptr;
    void (*SetDIBColorTable)(GKBitmapHandle bitmap, int first, int count,
                             const GKColorQuad* colors) = nullptr;
    void (*GetDIBColorTable)(GKBitmapHandle bitmap, int first, int count, GKColorQuad* colors) = nullptr;
    // Copies source rectangle `from` into the window's picture at `to`, scaled when the sizes
    // differ. BitBlt is the unscaled case.
    void (*StretchBlt)(platform::WindowId window, platform::Rect to, const GKBitmapSource& source,
                       platform::Rect from) = nullptr;
    void (*BitBlt)(platform::WindowId window, platform::Point to, const GKBitmapSource& source,
                   platform::Rect from) = nullptr;
    // The colour table a bitmap keeps (256 entries), or null for a 16-bit bitmap.
    const GKColorQuad* (*ColorTable)(GKBitmapHandle bitmap) = nullptr;
    void* library = nullptr;  // a graphics library loaded for the table; none here
};

extern GKGraphicsApi GKGraphics;

// Fills the table. The alternative bitmap library of very old systems does not apply here: when
// asked for it (useAlternative), it reports so and the table still points at the platform.
// Returns whether the table is filled.
bool GKSetUpGraphicsApi(bool useAlternative = false);
void GKReleaseGraphicsApi();
