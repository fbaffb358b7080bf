/*
 * Converts 16-bit bitmaps in place between the 555 and 565 layouts and keeps the kGKBitmap565 flag
 * in step. GKAgreeBitmapFormat reads that flag to decide whether a conversion is due, so a bitmap
 * already in the buffer's format is left alone. For 1-byte bitmaps it hands the colour table to
 * GKAgreeColorTable instead.
 */
#include "graphics/GKBitmap.h"

#include "graphics/GKColor.h"

void ConvertPixels555To565(GKBitmap* bm, int format) {
    if (format != GKPixelFormat555 && format != GKPixelFormat565) return;
    const bool to565 = format == GKPixelFormat565;
    if (bm->pixels) {
        for (int row = 0; row < bm->height; ++row) {
            uint8_t* at = bm->pixels + int64_t(bm->stride) * row;
            for (int column = 0; column < bm->width; ++column) {
                uint16_t* p = reinterpret_cast<uint16_t*>(at + int64_t(bm->bytesPerPixel) * column);
                *p = to565 ? GKConvert555To565(*p) : GKConvert565To555(*p);
            }
        }
    }
    // The flag is updated even when pixels is null, so a header without pixels still records the
    // layout it is taken to be in.
    if (to565)
        bm->flags |= kGKBitmap565;
    else
        bm->flags &= uint16_t(~kGKBitmap565);
}

void GKAgreeBitmapFormat(GKBitmap* bm, uint32_t format) {
    if (bm->bytesPerPixel == 2) {
        const bool is565 = (bm->flags & kGKBitmap565) != 0;
        if (format == GKPixelFormat555 && is565) ConvertPixels555To565(bm, GKPixelFormat555);
        if (format == GKPixelFormat565 && !is565) ConvertPixels555To565(bm, GKPixelFormat565);
    } else if (bm->bytesPerPixel == 1 && bm->colorTable) {
        GKAgreeColorTable(bm->colorTable, format);
    }
}
