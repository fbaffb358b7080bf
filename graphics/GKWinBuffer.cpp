/*
 * Wraps a GKBuffer around a bitmap made through the GKGraphics function table and copies
 * rectangles of it into a window. AllocateImage makes the bitmap and gives 8-bit buffers a
 * system-colour palette or marks 16-bit ones 555. Present clips, optionally stretches to the
 * client size and blits, bracketed by Prepare and Unprepare. Those count the outermost bracket as
 * one window take and one release. The window palette is one global state that
 * GKWindowPaletteEntries fills and GKRealizePalette remakes only when its source palette changes.
 * Window buffers are found by walking the GKCurrentBuffer ring.
 */
#include "graphics/GKWinBuffer.h"

#include <algorithm>
#include <vector>

#include "core/GKError.h"
#include "core/GKInputState.h"
#include "graphics/GKCurrentBuffer.h"

GKWindowPaletteState GKWindowPalette;

namespace {

GKColorQuad QuadOf(const GKPalette::Entry& e) { return {e.blue, e.green, e.red, 0}; }

bool SameColour(const GKPalette::Entry& a, const GKPalette::Entry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

GKWinBuffer::GKWinBuffer(int width, int height, int bitsPerPixel, bool allocateNow)
    : GKBuffer(width, height, bitsPerPixel, false) {
    InitOwnFields();
    if (allocateNow) AllocateImage();
}

GKWinBuffer::GKWinBuffer(platform::WindowId window, int bitsPerPixel, bool allocateNow)
    : GKBuffer(platform::WindowRect(window).w, platform::WindowRect(window).h,
               // The pictures of windows are 16-bit whatever the desktop is.
               bitsPerPixel ? bitsPerPixel : 16, false) {
    InitOwnFields();
    window_ = window;
    if (allocateNow) AllocateImage();
}

GKWinBuffer::GKWinBuffer(const GKBuffer* source, bool allocateNow) : GKBuffer(source, false) {
    InitOwnFields();
    if (allocateNow) AllocateImage();
}

void GKWinBuffer::InitOwnFields() {
    kind_ = GKBufferWindow;
    window_ = 0;
    bitmap_ = nullptr;
    prepareCount_ = 0;
}

GKWinBuffer::~GKWinBuffer() {
    // The input state forgets this buffer before the bitmap is freed.
    GKInputForgetBuffer(this);
    // The pixels belong to the bitmap, not to the base's allocator.
    if (GKGraphics.DeleteBitmap && bitmap_) GKGraphics.DeleteBitmap(bitmap_);
    bitmap_ = nullptr;
    // pixels_ pointed into the bitmap, so it is only cleared, never freed here.
    pixels_ = nullptr;
}

void GKWinBuffer::AllocateImage() {
    // Already allocated or a zero size: nothing happens, so a second call is harmless.
    if (pixels_ || width_ == 0 || height_ == 0 || stride_ == 0) return;
    if (RefuseOversize("GKWinBuffer::AllocateImage")) return;
    // The graphics table is filled on first use.
    if (!GKGraphics.CreateBitmap) GKSetUpGraphicsApi();
    GKBitmapInfo info{width_, height_, 8 * bytesPerPixel_};
    if (bytesPerPixel_ != 1 && bytesPerPixel_ != 2 && bytesPerPixel_ != 3) {
        GKReportError("GKWinBuffer::AllocateImage : %d bits per pixel are not supported.",
                      8 * bytesPerPixel_);
        return;
    }
    // CreateBitmap also sets pixels_ to the bitmap's memory.
    bitmap_ = GKGraphics.CreateBitmap(info, &pixels_);
    if (!bitmap_) {
        GKReportError("GKWinBuffer::AllocateImage : Unable to create the bitmap (%d x %d).", width_, height_);
        pixels_ = nullptr;
        return;
    }
    if (bytesPerPixel_ == 1) {
        delete palette_;
        // Any earlier palette is replaced by one holding the system colours, and its entries are
        // sent to the bitmap as quads in blue, green, red order.
        palette_ = new GKPalette();
        palette_->AddSystemColors();
        GKColorQuad quads[256];
        for (int i = 0; i < 256; ++i) quads[i] = QuadOf(palette_->entries[i]);
        GKGraphics.SetDIBColorTable(bitmap_, 0, 256, quads);
    } else if (bytesPerPixel_ == 2) {
        SetPixelFormat(GKPixelFormat555);
    }
}

void GKWinBuffer::Present(const GKRect* rect) {
    if (!window_ || !pixels_) {
        GKBuffer::Present(rect);
        return;
    }
    // With a window and pixels, a null rectangle shows nothing; it does not mean the whole buffer.
    if (!rect) return;
    GKRect r = *rect;
    if (!ClipToBuffer(r)) return;
    GKRect to = r;
    if (flags_ & GKDrawStretch) {
        platform::Rect client = platform::WindowRect(window_);
        // Scales by client size over buffer size in 64 bits: with a buffer 320 wide and a client
        // 640 wide, x 10 and width 50 become 20 and 100.
        to = {int32_t(int64_t(r.x) * client.w / width_), int32_t(int64_t(r.y) * client.h / height_),
              int32_t(int64_t(r.w) * client.w / width_), int32_t(int64_t(r.h) * client.h / height_)};
    }
    GKBitmapSource source;
    source.pixels = pixels_;
    source.stride = stride_;
    source.bytesPerPixel = bytesPerPixel_;
    source.format = GetPixelFormat();
    source.colors = GKGraphics.ColorTable ? GKGraphics.ColorTable(bitmap_) : nullptr;
    Prepare(1);
    // The target is shifted by the buffer's origin, while the source rectangle stays in buffer
    // coordinates.
    GKGraphics.StretchBlt(window_, {to.x - originX_, to.y - originY_, to.w, to.h}, source,
                          {r.x, r.y, r.w, r.h});
    Unprepare(1);
}

void GKWinBuffer::Prepare(int mode) {
    if (mode == 0) return;
    // Only the outermost Prepare counts a take: two nested Prepares leave the count at 2 and takes
    // at 1.
    if (prepareCount_++ == 0) ++windowTakes_;
}

void GKWinBuffer::Unprepare(int mode) {
    // An Unprepare with no open bracket is ignored, so the count never goes below zero.
    if (mode == 0 || prepareCount_ == 0) return;
    if (--prepareCount_ == 0) ++windowReleases_;
}

void GKWinBuffer::Paint(platform::WindowId window, GKDeviceContext* dc) {
    (void)dc;
    if (window != window_ || !window) return;
    // Raising the count directly means any Prepare inside the repaint is nested and adds no take.
    ++prepareCount_;
    PresentWhole(this);
    --prepareCount_;
}

void GKWinBuffer::SetPalette(const GKPalette* p) {
    // Nothing happens without an own palette, for a null palette or for an equal one, so the
    // bitmap is not retabled needlessly.
    if (!palette_ || !p || palette_->Equals(p)) return;
    palette_->CopyFrom(p);
    if (bytesPerPixel_ == 1 && bitmap_) {
        GKPalette::Entry entries[256];
        // Unlike SetColorTable, the bitmap gets the window-palette form, with system colours at
        // both ends.
        GKWindowPaletteEntries(*p, entries);
        GKColorQuad quads[256];
        for (int i = 0; i < 256; ++i) quads[i] = QuadOf(entries[i]);
        GKGraphics.SetDIBColorTable(bitmap_, 0, 256, quads);
    }
}

void GKWinBuffer::SetColorTable(const GKPalette& p) {
    if (!palette_ || bytesPerPixel_ != 1 || !bitmap_) return;
    palette_->CopyFrom(&p);
    GKColorQuad quads[256];
    for (int i = 0; i < 256; ++i) quads[i] = QuadOf(p.entries[i]);
    GKGraphics.SetDIBColorTable(bitmap_, 0, 256, quads);
}

void GKWinBuffer::RealizePalette(int modeBits) { GKRealizePalette(palette_, modeBits); }

GKWinBuffer* GKWinBuffer::FromWindow(platform::WindowId window) {
    if (!window || !GKCurrentBuffer) return nullptr;
    GKBuffer* b = GKCurrentBuffer;
    // The ring is circular: the walk stops on coming back to GKCurrentBuffer.
    do {
        if (b->Kind() == GKBufferWindow) {
            auto* w = static_cast<GKWinBuffer*>(b);
            if (w->window_ == window) return w;
        }
        b = b->Next();
    } while (b != GKCurrentBuffer);
    return nullptr;
}

void GKWindowPaletteEntries(const GKPalette& palette, GKPalette::Entry out[256]) {
    std::copy(palette.entries, palette.entries + 256, out);
    for (int i = 0; i < 10; ++i) {
        out[i] = GKSystemColors::kLow[i];
        out[246 + i] = GKSystemColors::kHigh[i];
    }
    for (int i = 10; i < 246; ++i) {
        GKPalette::Entry& e = out[i];
        e.flags = 4;
        for (int k = 246; k < 256; ++k) {
            // Only a middle entry equal to one of the high system colours is changed, by one step
            // in the first non-zero channel: (255, 255, 255) becomes (254, 255, 255).
            if (!SameColour(e, out[k])) continue;
            if (e.red)
                --e.red;
            else if (e.green)
                --e.green;
            else if (e.blue)
                --e.blue;
            break;
        }
    }
}

void GKRealizePalette(const GKPalette* palette, int mode) {
    if (!palette) return;
    GKWindowPaletteState& w = GKWindowPalette;
    // An equal source with a non-zero mode passes through without remaking anything; made counts
    // only real remakes.
    const bool same = w.exists && w.source.Equals(palette);
    if (same && mode == 0) return;
    if (!same) {
        GKWindowPaletteEntries(*palette, w.entries);
        std::copy(palette->entries, palette->entries + 256, w.source.entries);
        w.exists = true;
        ++w.made;
    }
    // Pictures are true colour: there is no hardware palette to realise, so only the redraw of
    // bit 4 would apply, and it needs no palette either. Nothing more is done.
}

void GKWinBufferManager() {
    // Buffers are collected before any is deleted, so the walk never follows a deleted buffer's
    // Next.
    std::vector<GKBuffer*> left;
    if (GKCurrentBuffer) {
        GKBuffer* b = GKCurrentBuffer;
        do {
            if (b->Kind() == GKBufferWindow) left.push_back(b);
            b = b->Next();
        } while (b != GKCurrentBuffer);
    }
    for (GKBuffer* b : left) {
        GKReportError("GKWinBufferManager : a window buffer (%d x %d) was left at exit.", b->Width(),
                      b->Height());
        delete b;
    }
}

void GKResetWindowPaletteForTest() {
    // The entries are kept, but with exists false the next GKRealizePalette remakes the palette.
    GKWindowPalette.exists = false;
    GKWindowPalette.made = 0;
}
