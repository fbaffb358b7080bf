/*
 * Keeps drawing surfaces and their state. Every buffer joins a circular list through next_, whose
 * first member becomes GKCurrentBuffer, and leaves it on destruction, handing the current role to
 * GKNullBuffer. Pixels are one zeroed block of rows with a 4-byte-aligned stride, and oversize
 * buffers are refused before allocation. The clip setters clamp a rectangle to the buffer and
 * report any change. Present and CopyTo move a region into another buffer by drawing this buffer's
 * bitmap view under a temporary clip, scaled when the sizes differ.
 */
#include "graphics/GKBuffer.h"

#include <algorithm>
#include <climits>

#include "core/GKError.h"
#include "core/GKInputState.h"
#include "core/GKMemory.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKNullBuffer.h"
#include "graphics/GKPalette.h"

namespace {

// a + b held to the int range: a clip's size may be anything an int holds.
int SumClamped(int a, int b) { return int(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX)); }

}  // namespace

GKBuffer::GKBuffer(int width, int height, int bitsPerPixel, bool allocateNow) {
    InitFields(width, height, bitsPerPixel);
    LinkIntoRing();
    if (allocateNow) AllocateImage();
}

// Takes the source's size, depth and drawing state but not its pixels; the source becomes output_,
// the buffer that Present copies into.
GKBuffer::GKBuffer(const GKBuffer* source, bool allocateNow) {
    InitFields(source->width_, source->height_, source->bytesPerPixel_ * 8);
    color_ = source->color_;
    flags_ = source->flags_;
    font_ = source->font_;
    pixelFormat_ = source->pixelFormat_;
    output_ = const_cast<GKBuffer*>(source);
    LinkIntoRing();
    if (allocateNow) AllocateImage();
}

void GKBuffer::InitFields(int w, int h, int bitsPerPixel) {
    kind_ = GKBufferPlain;
    width_ = w;
    height_ = h;
    bytesPerPixel_ = bitsPerPixel / 8;
    // Rows are padded to 4 bytes: 8 bits at width 5 give stride 8, and 16 bits at width 3 give 6,
    // rounded to 8. The 64-bit sum keeps a huge width from overflowing before the INT_MAX cap.
    stride_ = int(std::min<int64_t>((int64_t{bytesPerPixel_} * w + 3) & ~int64_t{3}, INT_MAX));
    clip_ = {0, 0, w, h};
}

// The first buffer made becomes current and forms a ring of one; each later buffer is inserted
// right after the current one, whether or not it has pixels.
void GKBuffer::LinkIntoRing() {
    if (!GKCurrentBuffer) {
        GKCurrentBuffer = this;
        next_ = this;
        return;
    }
    next_ = GKCurrentBuffer->next_;
    GKCurrentBuffer->next_ = this;
}

GKBuffer::~GKBuffer() {
    // The null buffer is never unlinked or freed here.
    if (IsNull()) return;
    GKInputForgetBuffer(this);
    GKBuffer* before = next_;
    while (before->next_ != this) before = before->next_;
    before->next_ = next_;
    next_ = this;
    // A destroyed current buffer hands the current role to GKNullBuffer rather than to a ring
    // neighbour.
    if (GKCurrentBuffer == this) SelectBuffer(&GKNullBuffer);
    GKFree(pixels_);
    pixels_ = nullptr;
    delete palette_;
    palette_ = nullptr;
    DestroyDirtyList();
}

// 8 bits give 32764 pixels and 16 bits give 16382; depths under 8 bits divide by 1.
int GKBuffer::MaxWidth(int bitsPerPixel) {
    // A row is whole 4-byte groups: the widest is the one whose bytes fill 32764.
    return std::min(INT16_MAX, (INT16_MAX & ~3) / std::max(bitsPerPixel / 8, 1));
}

bool GKBuffer::RefuseOversize(const char* who) const {
    // The stride test matters because GetBitmap stores width, height and stride in 16 bits.
    if (width_ >= 0 && height_ >= 0 && width_ <= MaxWidth(8 * bytesPerPixel_) && height_ <= kMaxHeight &&
        stride_ <= INT16_MAX)
        return false;
    GKReportError("%s : a %d x %d buffer of %d bits is refused: at most %d pixels wide and %d high.", who,
                  width_, height_, 8 * bytesPerPixel_, MaxWidth(8 * bytesPerPixel_), kMaxHeight);
    return true;
}

void GKBuffer::AllocateImage() {
    // Does nothing for a buffer that already holds pixels or has a zero side. A refused or failed
    // allocation leaves pixels_ null, which GetPixel, SetPixel and Present check.
    if (pixels_ || width_ == 0 || height_ == 0 || stride_ == 0) return;
    if (RefuseOversize("GKBuffer::AllocateImage")) return;
    // A fresh buffer's pixels start at 0, as a window buffer's bitmap does: drawing code may skip
    // what it was not asked to paint.
    pixels_ = static_cast<uint8_t*>(GKAlloc(size_t(stride_) * size_t(height_), GKAllocZero));
    if (!pixels_)
        GKReportError(
            "GKBuffer::AllocateImage : Unable to allocate image for buffer!\nWidth = %d,  Height = %d,  "
            "Stride = %d",
            width_, height_, stride_);
    // 8-bit buffers get their own palette, used by SetPalette, GetBitmap and SetColor; it is made
    // even when the allocation failed.
    if (bytesPerPixel_ == 1 && !palette_) palette_ = new GKPalette();
}

GKBuffer* GKBuffer::SelectBuffer(GKBuffer* b) {
    // Returns the previous current buffer so that a caller can restore it.
    GKBuffer* previous = GKCurrentBuffer;
    GKCurrentBuffer = b;
    return previous;
}

void GKBuffer::PresentWhole(GKBuffer* b) {
    if (!b) b = GKCurrentBuffer;
    GKRect whole{0, 0, b->width_, b->height_};
    b->Present(&whole);
}

void GKBuffer::Prepare(int) {}
void GKBuffer::Unprepare(int) {}
void GKBuffer::RealizePalette(int) {}
GKDeviceContext* GKBuffer::GetMemoryDC() { return nullptr; }
void GKBuffer::ReservedHook(GKDeviceContext*) {}
platform::WindowId GKBuffer::GetWindow() { return 0; }
void GKBuffer::Paint(platform::WindowId, GKDeviceContext*) {}

void GKBuffer::SetPalette(const GKPalette* p) {
    // Copies only into a palette the buffer already has; a 16-bit buffer, or one never allocated,
    // keeps none.
    if (palette_ && p) palette_->CopyFrom(p);
}

GKBitmap GKBuffer::GetBitmap() const {
    GKBitmap view;
    // Sizes are narrowed to 16 bits; RefuseOversize keeps allocated buffers within that range.
    view.width = int16_t(width_);
    view.height = int16_t(height_);
    view.bytesPerPixel = int16_t(bytesPerPixel_);
    view.stride = int16_t(stride_);
    view.pixels = pixels_;
    view.colorTable = palette_ ? palette_->colorTable : nullptr;
    view.flags = GetPixelFormat() == GKPixelFormat565 ? kGKBitmap565 : 0;
    return view;
}

void GKBuffer::GetClipRect(GKRect* out) const { *out = clip_; }

void GKBuffer::GetClipRectLTRB(GKRectLTRB* out) const {
    *out = {clip_.x, clip_.y, clip_.x + clip_.w, clip_.y + clip_.h};
}

void GKBuffer::SetClipRect(GKRect* r) {
    const GKRect asked = *r;
    bool clamped = false;
    if (r->x < 0) {
        // A negative x is taken out of the width: on a 320-wide buffer, x = -10 with w = 50
        // becomes x = 0 with w = 40. SumClamped keeps a width near INT_MIN from wrapping.
        r->w = SumClamped(r->w, r->x);
        r->x = 0;
        clamped = true;
    }
    // Errors return without touching clip_, though *r may already have been changed; a clamp, by
    // contrast, is reported and then applied.
    if (r->x > width_) {
        GKReportError("SetClipRect, x > Buffer width. \nw = %d", r->x);
        return;
    }
    if (int64_t{r->x} + r->w > width_) {
        r->w = width_ - r->x;
        clamped = true;
    }
    if (r->w < 0) {
        GKReportError("SetClipRect, width < 0. \nx = %d, w = %d", asked.x, asked.w);
        return;
    }
    if (r->y < 0) {
        r->h = SumClamped(r->h, r->y);
        r->y = 0;
        clamped = true;
    }
    if (r->y > height_) {
        GKReportError("SetClipRect, y > Buffer height. \nh = %d", r->y);
        return;
    }
    if (int64_t{r->y} + r->h > height_) {
        r->h = height_ - r->y;
        clamped = true;
    }
    if (r->h < 0) {
        GKReportError("SetClipRect, height < 0. \ny = %d, h = %d", asked.y, asked.h);
        return;
    }
    if (clamped)
        GKReportError("SetClipRect, rect bigger than buffer size. \nx = %d \ny = %d \nw = %d\n h = %d",
                      asked.x, asked.y, asked.w, asked.h);
    clip_ = *r;
}

// Same clamping as SetClipRect, but an x past the buffer shows up as a negative width, and the
// report prints the clamped values.
void GKBuffer::SetClipRectXYWH(int x, int y, int w, int h) {
    bool clamped = false;
    if (x < 0) {
        w = SumClamped(w, x);
        x = 0;
        clamped = true;
    }
    if (int64_t{x} + w > width_) {
        w = width_ - x;
        clamped = true;
    }
    if (w < 0) {
        GKReportError("SetClipRect, net width < 0. \nw = %d", w);
        return;
    }
    if (y < 0) {
        h = SumClamped(h, y);
        y = 0;
        clamped = true;
    }
    if (int64_t{y} + h > height_) {
        h = height_ - y;
        clamped = true;
    }
    if (h < 0) {
        GKReportError("SetClipRect, net height < 0. \nh = %d", h);
        return;
    }
    if (clamped)
        GKReportError("SetClipRect, rect bigger than buffer size. x = %d \ny = %d \nw = %d\n h = %d", x, y, w,
                      h);
    clip_ = {x, y, w, h};
}

void GKBuffer::SetClipRectLTRB(GKRectLTRB* r) {
    const GKRectLTRB asked = *r;
    bool clamped = false;
    if (r->left < 0) {
        r->left = 0;
        clamped = true;
    }
    // Right is compared with the already clamped left, but before right itself is clamped to the
    // width.
    if (r->right < r->left) {
        GKReportError("SetClipRect, right < left. \nright = %d \nleft = %d", r->right, r->left);
        return;
    }
    if (r->right > width_) {
        r->right = width_;
        clamped = true;
    }
    if (r->top < 0) {
        r->top = 0;
        clamped = true;
    }
    if (r->bottom < r->top) {
        GKReportError("SetClipRect, bottom < top. \nbottom = %d \ntop = %d", r->bottom, r->top);
        return;
    }
    if (r->bottom > height_) {
        r->bottom = height_;
        clamped = true;
    }
    if (clamped)
        GKReportError(
            "SetClipRect, pRect bigger than buffer size. \ntop = %d \nleft = %d \nright = %d \nbottom = %d",
            asked.top, asked.left, asked.right, asked.bottom);
    clip_ = {r->left, r->top, r->right - r->left, r->bottom - r->top};
}

GKColor GKBuffer::SetColor(GKColor c) {
    if (IsNull()) return 0;
    const GKColor previous = color_;
    const bool rgb = GKColorIsRGB(c);
    const bool marked = GKColorIsPixel(c);
    // A value under 256 is a palette index. On 16-bit buffers it goes through the global palette's
    // colour table, put into this buffer's pixel format, except that 0 stays 0.
    if (bytesPerPixel_ == 2 && c < 256) {
        uint16_t* table = GKGlobalPalette.colorTable;
        GKAgreeColorTable(table, pixelFormat_);
        color_ = c == 0 ? 0 : table[c];
    } else if (bytesPerPixel_ == 2 && rgb) {
        // RGB arrives with red in the low byte. The packed 16-bit pixel carries kColorPixelMark so
        // that later calls know it is already a pixel.
        color_ = kColorPixelMark | GKPackPixel(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, pixelFormat_);
    } else if (bytesPerPixel_ == 1 && palette_ && marked) {
        // On an 8-bit buffer a marked pixel is read as 5-5-5 with red highest. Each channel is
        // scaled by 8 (31 becomes 248) before the nearest palette entry is picked.
        const uint8_t rgb555[3] = {uint8_t(((c >> 10) & 31) * 8), uint8_t(((c >> 5) & 31) * 8),
                                   uint8_t((c & 31) * 8)};
        color_ = uint32_t(palette_->Nearest(rgb555, 0, 256));
    } else if (bytesPerPixel_ == 1 && palette_ && rgb) {
        const uint8_t rgb888[3] = {uint8_t(c & 0xff), uint8_t((c >> 8) & 0xff), uint8_t((c >> 16) & 0xff)};
        color_ = uint32_t(palette_->Nearest(rgb888, 0, 256));
    } else {
        // Anything else, such as an index on an 8-bit buffer, is stored unchanged.
        color_ = c;
    }
    return previous;
}

int GKBuffer::GetPixelFormat() const { return int(pixelFormat_); }

void GKBuffer::SetPixelFormat(int format) {
    // A stored pixel colour is converted so it looks the same after a switch between 555 and 565;
    // any other switch leaves it as it is.
    if (uint32_t(format) != pixelFormat_ && GKColorIsPixel(color_)) {
        const uint16_t p = uint16_t(color_);
        if (format == GKPixelFormat565 && pixelFormat_ == GKPixelFormat555)
            color_ = kColorPixelMark | GKConvert555To565(p);
        else if (format == GKPixelFormat555 && pixelFormat_ == GKPixelFormat565)
            color_ = kColorPixelMark | GKConvert565To555(p);
    }
    pixelFormat_ = uint32_t(format);
}

uint32_t GKBuffer::SetFlags(uint32_t bits) {
    // Bits in the high half are refused, and the whole flag word is returned. Otherwise the return
    // holds which of the asked bits were already set, so a caller can undo exactly its own change.
    if (bits & 0xffff0000u) return flags_;
    if (IsNull()) return 0;
    const uint32_t old = flags_;
    flags_ |= bits;
    // The dirty list is made the first time GKDrawDirty is on.
    if (!dirty_ && (flags_ & GKDrawDirty)) EnsureDirtyList();
    return old & bits;
}

uint32_t GKBuffer::ClearFlags(uint32_t bits) {
    if (bits & 0xffff0000u) return flags_;
    if (IsNull()) return 0;
    const uint32_t old = flags_;
    flags_ &= ~bits;
    return old & bits;
}

float GKBuffer::SetOpacity(float value) {
    const float previous = opacity_;
    opacity_ = std::clamp(value, 0.0f, 1.0f);
    return previous;
}

GKFont* GKBuffer::SetFont(GKFont* f) {
    GKFont* previous = font_;
    if (!IsNull()) font_ = f;
    return previous;
}

void GKBuffer::SetShapeColor(uint32_t out[3], uint32_t red, uint32_t green, uint32_t blue) {
    // The previous colours are given back even by the null buffer, which does not take new ones.
    out[0] = shapeRed_;
    out[1] = shapeGreen_;
    out[2] = shapeBlue_;
    if (IsNull()) return;
    shapeRed_ = red;
    shapeGreen_ = green;
    shapeBlue_ = blue;
}

void GKBuffer::SetOrigin(int x, int y) {
    if (IsNull()) return;
    originX_ = x;
    originY_ = y;
}

void GKBuffer::GetOrigin(int* x, int* y) const {
    if (x) *x = originX_;
    if (y) *y = originY_;
}

uint32_t GKBuffer::GetPixel(int x, int y) const {
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* at = pixels_ + int64_t(stride_) * y;
    if (bytesPerPixel_ == 1) return at[x];
    // 16-bit results carry kColorPixelMark so they can be told apart from palette indices. Other
    // depths, a missing image or a point outside the buffer give 0, and the clip is not consulted.
    if (bytesPerPixel_ == 2) return kColorPixelMark | reinterpret_cast<const uint16_t*>(at)[x];
    return 0;
}

void GKBuffer::SetPixel(const int point[2]) {
    const int x = point[0], y = point[1];
    // The clip rectangle alone bounds the write; the clip setters keep it within the buffer.
    if (x < clip_.x || y < clip_.y || x >= clip_.x + clip_.w || y >= clip_.y + clip_.h) return;
    Prepare(0);
    if (pixels_) {
        uint8_t* at = pixels_ + int64_t(stride_) * y;
        if (bytesPerPixel_ == 1) at[x] = uint8_t(color_);
        if (bytesPerPixel_ == 2) reinterpret_cast<uint16_t*>(at)[x] = uint16_t(color_);
    }
    Unprepare(0);
    // The point is recorded as dirty even when no image is allocated.
    RecordDirty(x, y, 1, 1);
}

void GKBuffer::Clear(GKColor c) {
    if (IsNull()) return;
    // hadFill is the fill bit as it was before, since SetFlags returns the old state of the asked
    // bits.
    const uint32_t hadFill = SetFlags(GKDrawFill);
    const uint32_t previousColor = color_;
    SetColor(c);
    GKRect whole{0, 0, width_, height_};
    DrawRect(&whole);
    // The stored colour is put back as it was; passing it through SetColor again would read a
    // small 16-bit pixel value as a palette index.
    color_ = previousColor;
    if (!hadFill) ClearFlags(GKDrawFill);
}

bool GKBuffer::ClipToBuffer(GKRect& r) const {
    if (r.x < 0) {
        r.w += r.x;
        r.x = 0;
    }
    if (r.y < 0) {
        r.h += r.y;
        r.y = 0;
    }
    r.w = std::min(r.w, width_ - r.x);
    r.h = std::min(r.h, height_ - r.y);
    // An x or y past the far edge leaves a width or height under 1, so the result is false, as for
    // an empty rectangle.
    return r.w >= 1 && r.h >= 1;
}

void GKBuffer::Present(const GKRect* rect) {
    if (!output_ || !pixels_ || !rect) return;
    GKRect r = *rect;
    if (!ClipToBuffer(r)) return;
    GKRect to = r;
    // Stretch maps buffer coordinates onto the output's size: for a 320 x 200 buffer on a 640 x
    // 400 output, x 10 and w 100 become x 20 and w 200.
    if (flags_ & GKDrawStretch) {
        const int64_t ow = output_->width_, oh = output_->height_;
        to.x = int32_t(ow * r.x / width_);
        to.w = int32_t(ow * r.w / width_);
        to.y = int32_t(oh * r.y / height_);
        to.h = int32_t(oh * r.h / height_);
    }
    // The origin is subtracted after stretching, in output coordinates.
    to.x -= originX_;
    to.y -= originY_;
    Prepare(1);
    CopyTo(&r, output_, &to);
    Unprepare(1);
}

void GKBuffer::CopyTo(const GKRect* src, GKBuffer* dst, const GKRect* dstRect) {
    if (!src || !dst || !dstRect) return;
    if (src->w <= 0 || src->h <= 0 || dstRect->w <= 0 || dstRect->h <= 0) return;
    GKBitmap view = GetBitmap();
    // cut is the destination rectangle clipped to dst. It becomes dst's clip, so drawing the whole
    // view shows only that part.
    GKRect cut = *dstRect;
    if (cut.x < 0) {
        cut.w += cut.x;
        cut.x = 0;
    }
    if (cut.x + cut.w > dst->width_) cut.w = dst->width_ - cut.x;
    if (cut.y < 0) {
        cut.h += cut.y;
        cut.y = 0;
    }
    if (cut.y + cut.h > dst->height_) cut.h = dst->height_ - cut.y;
    if (cut.w <= 0 || cut.h <= 0) return;

    // Every low flag except 0x10 is turned off for the copy, and the ones that were on are turned
    // back on afterwards.
    const uint32_t savedFlags = dst->ClearFlags(0xffef);
    const GKRect savedClip = dst->clip_;
    dst->clip_ = cut;
    Prepare(0);
    // The view's pixels are taken after Prepare(0), so the view holds pixels_ as it is once the
    // buffer is prepared.
    view.pixels = pixels_;
    const uint16_t formatBefore = view.flags & kGKBitmap565;
    if (dstRect->w == src->w && dstRect->h == src->h) {
        // Drawn at dstRect minus src, so source pixel (src.x, src.y) lands on (dstRect.x,
        // dstRect.y).
        dst->Draw(&view, dstRect->x - src->x, dstRect->y - src->y, 0);
    } else {
        // Positions and sizes scale by dst / src; the products are taken in 64 bits.
        const int64_t dw = dstRect->w, dh = dstRect->h;
        // Example: src x 10, w 100 onto dstRect x 0, w 200 with a 320-wide view gives x = -20 and
        // w = 640, so source column 10 lands at column 0.
        const int x = int(dstRect->x - int64_t(src->x) * dw / src->w);
        const int y = int(dstRect->y - int64_t(src->y) * dh / src->h);
        const int w = int(int64_t(view.width) * dw / src->w);
        const int h = int(int64_t(view.height) * dh / src->h);
        dst->DrawScaled(&view, x, y, w, h, 0);
    }
    Unprepare(0);
    dst->clip_ = savedClip;
    dst->SetFlags(savedFlags);
    // If the draw changed the view's 565 flag, this buffer's pixel format is set to match.
    if ((view.flags & kGKBitmap565) != formatBefore)
        SetPixelFormat((view.flags & kGKBitmap565) ? GKPixelFormat565 : GKPixelFormat555);
}
