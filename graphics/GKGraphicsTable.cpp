/*
 * Provides the platform-backed entries of the global graphics function table: GKSetUpGraphicsApi
 * points every function member at the private functions here, and GKReleaseGraphicsApi sets the
 * table back to all null. A bitmap handle is a heap Bitmap holding its size, a zero-filled pixel
 * store and a 256-entry colour table. The copy functions take no handle; they read a
 * GKBitmapSource, which for 8-bit pictures carries its own colour table. Copies end in
 * platform::PresentPixels, which is only ever given 16-bit pixels.
 */
#include "graphics/GKGraphicsTable.h"

#include <vector>

#include "core/GKError.h"
#include "core/GKMemory.h"
#include "platform/Screen.h"

GKGraphicsApi GKGraphics;

namespace {

// A bitmap of the table: its pixels and, for 8-bit pictures, its colour table.
struct Bitmap {
    GKBitmapInfo info;
    uint8_t* pixels = nullptr;
    int32_t stride = 0;
    GKColorQuad colors[256] = {};
};

GKBitmapHandle CreateBitmap(const GKBitmapInfo& info, uint8_t** pixels) {
    if (pixels) *pixels = nullptr;
    const int bytes = info.bitsPerPixel / 8;
    // Only 8, 16 and 24 bits per pixel pass; other depths and empty sizes give a null handle, with
    // *pixels left null.
    if (info.width <= 0 || info.height <= 0 || bytes < 1 || bytes > 3) return nullptr;
    auto* b = new Bitmap;
    b->info = info;
    // Rows are padded to a multiple of 4 bytes: a 24-bit bitmap 5 wide needs 15 bytes and gets a
    // stride of 16.
    b->stride = (bytes * info.width + 3) & ~3;
    b->pixels = static_cast<uint8_t*>(GKAlloc(size_t(b->stride) * size_t(info.height), GKAllocZero));
    if (!b->pixels) {
        delete b;
        return nullptr;
    }
    if (pixels) *pixels = b->pixels;
    return b;
}

void DeleteBitmap(GKBitmapHandle handle) {
    auto* b = static_cast<Bitmap*>(handle);
    if (!b) return;
    GKFree(b->pixels);
    delete b;
}

void SetColorTable(GKBitmapHandle handle, int first, int count, const GKColorQuad* colors) {
    auto* b = static_cast<Bitmap*>(handle);
    if (!b || !colors) return;
    for (int i = 0; i < count; ++i)
        if (first + i >= 0 && first + i < 256) b->colors[first + i] = colors[i];
}

void GetColorTable(GKBitmapHandle handle, int first, int count, GKColorQuad* colors) {
    auto* b = static_cast<Bitmap*>(handle);
    if (!b || !colors) return;
    for (int i = 0; i < count; ++i)
        if (first + i >= 0 && first + i < 256) colors[i] = b->colors[first + i];
}

const GKColorQuad* ColorTable(GKBitmapHandle handle) {
    auto* b = static_cast<Bitmap*>(handle);
    // 16-bit and 24-bit bitmaps hold a table too, but it is handed out only for 8-bit ones.
    return b && b->info.bitsPerPixel == 8 ? b->colors : nullptr;
}

uint16_t To555(const GKColorQuad& q) {
    // Keeps the top 5 bits of each channel: red 255, green 128, blue 0 gives 31 << 10 | 16 << 5 |
    // 0.
    return uint16_t((q.red >> 3) << 10 | (q.green >> 3) << 5 | (q.blue >> 3));
}

// Copies into the window's picture: 16-bit pictures as they are, 8-bit ones through their
// colour table and 24-bit ones packed, a row at a time.
void StretchBlt(platform::WindowId window, platform::Rect to, const GKBitmapSource& src,
                platform::Rect from) {
    if (!src.pixels || from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
    // 16-bit pixels go to the platform in their own format with both rectangles, so any scaling is
    // left to the platform.
    if (src.bytesPerPixel == 2) {
        platform::PresentPixels(window, reinterpret_cast<const uint16_t*>(src.pixels), src.stride, src.format,
                                from, to);
        return;
    }
    if ((src.bytesPerPixel == 1 && !src.colors) || (src.bytesPerPixel != 1 && src.bytesPerPixel != 3)) return;
    // Other depths are converted into one packed 555 picture of just the source rectangle, with
    // rows from.w pixels (from.w * 2 bytes) long, then presented from its origin.
    std::vector<uint16_t> rows(size_t(from.w) * size_t(from.h));
    for (int y = 0; y < from.h; ++y) {
        const uint8_t* s =
            src.pixels + int64_t(src.stride) * (from.y + y) + int64_t(from.x) * src.bytesPerPixel;
        uint16_t* d = rows.data() + size_t(y) * from.w;
        for (int x = 0; x < from.w; ++x)
            d[x] = src.bytesPerPixel == 1 ? To555(src.colors[s[x]])
                                          : To555(GKColorQuad{s[3 * x], s[3 * x + 1], s[3 * x + 2], 0});
    }
    platform::PresentPixels(window, rows.data(), from.w * 2, platform::kPixels555, {0, 0, from.w, from.h},
                            to);
}

void BitBlt(platform::WindowId window, platform::Point to, const GKBitmapSource& src, platform::Rect from) {
    StretchBlt(window, {to.x, to.y, from.w, from.h}, src, from);
}

}  // namespace

bool GKSetUpGraphicsApi(bool useAlternative) {
    if (useAlternative)
        GKReportError(
            "The alternative bitmap library of old systems does not apply here; the platform's is used.");
    GKGraphics.CreateBitmap = CreateBitmap;
    GKGraphics.DeleteBitmap = DeleteBitmap;
    GKGraphics.SetDIBColorTable = SetColorTable;
    GKGraphics.GetDIBColorTable = GetColorTable;
    GKGraphics.StretchBlt = StretchBlt;
    GKGraphics.BitBlt = BitBlt;
    GKGraphics.ColorTable = ColorTable;
    GKGraphics.library = nullptr;
    return true;
}

void GKReleaseGraphicsApi() { GKGraphics = GKGraphicsApi{}; }
