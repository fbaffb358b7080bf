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

GKBuffer::GKBuffer(const GKBuffer* source, bool allocateNow) {
    InitFields(source->width, source->height, source->bytesPerPixel * 8);
    color = source->color;
    flags = source->flags;
    font = source->font;
    pixelFormat = source->pixelFormat;
    output = const_cast<GKBuffer*>(source);
    LinkIntoRing();
    if (allocateNow) AllocateImage();
}

void GKBuffer::InitFields(int w, int h, int bitsPerPixel) {
    kind = GKBufferPlain;
    width = w;
    height = h;
    bytesPerPixel = bitsPerPixel / 8;
    stride = int(std::min<int64_t>((int64_t{bytesPerPixel} * w + 3) & ~int64_t{3}, INT_MAX));
    clip = {0, 0, w, h};
}

void GKBuffer::LinkIntoRing() {
    if (!GKCurrentBuffer) {
        GKCurrentBuffer = this;
        next = this;
        return;
    }
    next = GKCurrentBuffer->next;
    GKCurrentBuffer->next = this;
}

GKBuffer::~GKBuffer() {
    if (IsNull()) return;
    GKInputForgetBuffer(this);
    GKBuffer* before = next;
    while (before->next != this) before = before->next;
    before->next = next;
    next = this;
    if (GKCurrentBuffer == this) SelectBuffer(&GKNullBuffer);
    GKFree(pixels);
    pixels = nullptr;
    delete palette;
    palette = nullptr;
    DestroyDirtyList();
}

bool GKBuffer::RefuseOversize(const char* who) const {
    if (width >= 0 && height >= 0 && width <= INT16_MAX && height <= INT16_MAX && stride <= INT16_MAX)
        return false;
    GKReportError(
        "%s : a %d x %d buffer of %d bits is refused: a bitmap holds at most 32767 pixels a side and "
        "32767 bytes a row.",
        who, width, height, 8 * bytesPerPixel);
    return true;
}

void GKBuffer::AllocateImage() {
    if (pixels || width == 0 || height == 0 || stride == 0) return;
    if (RefuseOversize("GKBuffer::AllocateImage")) return;
    pixels = static_cast<uint8_t*>(GKAlloc(size_t(stride) * size_t(height), 0));
    if (!pixels)
        GKReportError(
            "GKBuffer::AllocateImage : Unable to allocate image for buffer!\nWidth = %d,  Height = %d,  "
            "Stride = %d",
            width, height, stride);
    if (bytesPerPixel == 1 && !palette) palette = new GKPalette();
}

GKBuffer* GKBuffer::SelectBuffer(GKBuffer* b) {
    GKBuffer* previous = GKCurrentBuffer;
    GKCurrentBuffer = b;
    return previous;
}

void GKBuffer::PresentWhole(GKBuffer* b) {
    if (!b) b = GKCurrentBuffer;
    GKRect whole{0, 0, b->width, b->height};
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
    if (palette && p) palette->CopyFrom(p);
}

GKBitmap GKBuffer::GetBitmap() const {
    GKBitmap view;
    view.width = int16_t(width);
    view.height = int16_t(height);
    view.bytesPerPixel = int16_t(bytesPerPixel);
    view.stride = int16_t(stride);
    view.pixels = pixels;
    view.colorTable = palette ? palette->colorTable : nullptr;
    view.flags = GetPixelFormat() == GKPixelFormat565 ? kGKBitmap565 : 0;
    return view;
}

void GKBuffer::GetClipRect(GKRect* out) const { *out = clip; }

void GKBuffer::GetClipRectLTRB(GKRectLTRB* out) const {
    *out = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
}

void GKBuffer::SetClipRect(GKRect* r) {
    const GKRect asked = *r;
    bool clamped = false;
    if (r->x < 0) {
        r->w = SumClamped(r->w, r->x);
        r->x = 0;
        clamped = true;
    }
    if (r->x > width) {
        GKReportError("SetClipRect, x > Buffer width. \nw = %d", r->x);
        return;
    }
    if (int64_t{r->x} + r->w > width) {
        r->w = width - r->x;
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
    if (r->y > height) {
        GKReportError("SetClipRect, y > Buffer height. \nh = %d", r->y);
        return;
    }
    if (int64_t{r->y} + r->h > height) {
        r->h = height - r->y;
        clamped = true;
    }
    if (r->h < 0) {
        GKReportError("SetClipRect, height < 0. \ny = %d, h = %d", asked.y, asked.h);
        return;
    }
    if (clamped)
        GKReportError("SetClipRect, rect bigger than buffer size. \nx = %d \ny = %d \nw = %d\n h = %d",
                      asked.x, asked.y, asked.w, asked.h);
    clip = *r;
}

void GKBuffer::SetClipRectXYWH(int x, int y, int w, int h) {
    bool clamped = false;
    if (x < 0) {
        w = SumClamped(w, x);
        x = 0;
        clamped = true;
    }
    if (int64_t{x} + w > width) {
        w = width - x;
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
    if (int64_t{y} + h > height) {
        h = height - y;
        clamped = true;
    }
    if (h < 0) {
        GKReportError("SetClipRect, net height < 0. \nh = %d", h);
        return;
    }
    if (clamped)
        GKReportError("SetClipRect, rect bigger than buffer size. x = %d \ny = %d \nw = %d\n h = %d", x, y, w,
                      h);
    clip = {x, y, w, h};
}

void GKBuffer::SetClipRectLTRB(GKRectLTRB* r) {
    const GKRectLTRB asked = *r;
    bool clamped = false;
    if (r->left < 0) {
        r->left = 0;
        clamped = true;
    }
    if (r->right < r->left) {
        GKReportError("SetClipRect, right < left. \nright = %d \nleft = %d", r->right, r->left);
        return;
    }
    if (r->right > width) {
        r->right = width;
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
    if (r->bottom > height) {
        r->bottom = height;
        clamped = true;
    }
    if (clamped)
        GKReportError(
            "SetClipRect, pRect bigger than buffer size. \ntop = %d \nleft = %d \nright = %d \nbottom = %d",
            asked.top, asked.left, asked.right, asked.bottom);
    clip = {r->left, r->top, r->right - r->left, r->bottom - r->top};
}

GKColor GKBuffer::SetColor(GKColor c) {
    if (IsNull()) return 0;
    const GKColor previous = color;
    const bool rgb = GKColorIsRGB(c);
    const bool marked = GKColorIsPixel(c);
    if (bytesPerPixel == 2 && c < 256) {
        uint16_t* table = GKGlobalPalette.colorTable;
        GKAgreeColorTable(table, pixelFormat);
        color = c == 0 ? 0 : table[c];
    } else if (bytesPerPixel == 2 && rgb) {
        color = kGKColorPixelMark | GKPackPixel(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff, pixelFormat);
    } else if (bytesPerPixel == 1 && palette && marked) {
        const uint8_t rgb555[3] = {uint8_t(((c >> 10) & 31) * 8), uint8_t(((c >> 5) & 31) * 8),
                                   uint8_t((c & 31) * 8)};
        color = uint32_t(palette->Nearest(rgb555, 0, 256));
    } else if (bytesPerPixel == 1 && palette && rgb) {
        const uint8_t rgb888[3] = {uint8_t(c & 0xff), uint8_t((c >> 8) & 0xff), uint8_t((c >> 16) & 0xff)};
        color = uint32_t(palette->Nearest(rgb888, 0, 256));
    } else {
        color = c;
    }
    return previous;
}

int GKBuffer::GetPixelFormat() const { return int(pixelFormat); }

void GKBuffer::SetPixelFormat(int format) {
    if (uint32_t(format) != pixelFormat && GKColorIsPixel(color)) {
        const uint16_t p = uint16_t(color);
        if (format == GKPixelFormat565 && pixelFormat == GKPixelFormat555)
            color = kGKColorPixelMark | GKConvert555To565(p);
        else if (format == GKPixelFormat555 && pixelFormat == GKPixelFormat565)
            color = kGKColorPixelMark | GKConvert565To555(p);
    }
    pixelFormat = uint32_t(format);
}

uint32_t GKBuffer::SetFlags(uint32_t bits) {
    if (bits & 0xffff0000u) return flags;
    if (IsNull()) return 0;
    const uint32_t old = flags;
    flags |= bits;
    if (!dirty && (flags & GKDrawDirty)) EnsureDirtyList();
    return old & bits;
}

uint32_t GKBuffer::ClearFlags(uint32_t bits) {
    if (bits & 0xffff0000u) return flags;
    if (IsNull()) return 0;
    const uint32_t old = flags;
    flags &= ~bits;
    return old & bits;
}

float GKBuffer::SetOpacity(float value) {
    const float previous = opacity;
    opacity = std::clamp(value, 0.0f, 1.0f);
    return previous;
}

GKFont* GKBuffer::SetFont(GKFont* f) {
    GKFont* previous = font;
    if (!IsNull()) font = f;
    return previous;
}

void GKBuffer::SetShapeColor(uint32_t out[3], uint32_t red, uint32_t green, uint32_t blue) {
    out[0] = shapeRed;
    out[1] = shapeGreen;
    out[2] = shapeBlue;
    if (IsNull()) return;
    shapeRed = red;
    shapeGreen = green;
    shapeBlue = blue;
}

void GKBuffer::SetOrigin(int x, int y) {
    if (IsNull()) return;
    originX = x;
    originY = y;
}

void GKBuffer::GetOrigin(int* x, int* y) const {
    if (x) *x = originX;
    if (y) *y = originY;
}

uint32_t GKBuffer::GetPixel(int x, int y) const {
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* at = pixels + int64_t(stride) * y;
    if (bytesPerPixel == 1) return at[x];
    if (bytesPerPixel == 2) return kGKColorPixelMark | reinterpret_cast<const uint16_t*>(at)[x];
    return 0;
}

void GKBuffer::SetPixel(const int point[2]) {
    const int x = point[0], y = point[1];
    if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) return;
    Prepare(0);
    if (pixels) {
        uint8_t* at = pixels + int64_t(stride) * y;
        if (bytesPerPixel == 1) at[x] = uint8_t(color);
        if (bytesPerPixel == 2) reinterpret_cast<uint16_t*>(at)[x] = uint16_t(color);
    }
    Unprepare(0);
    RecordDirty(x, y, 1, 1);
}

void GKBuffer::Clear(GKColor c) {
    if (IsNull()) return;
    const uint32_t hadFill = SetFlags(GKDrawFill);
    const uint32_t previousColor = color;
    SetColor(c);
    GKRect whole{0, 0, width, height};
    DrawRect(&whole);
    // The stored colour is put back as it was; passing it through SetColor again would read a
    // small 16-bit pixel value as a palette index.
    color = previousColor;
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
    r.w = std::min(r.w, width - r.x);
    r.h = std::min(r.h, height - r.y);
    return r.w >= 1 && r.h >= 1;
}

void GKBuffer::Present(const GKRect* rect) {
    if (!output || !pixels || !rect) return;
    GKRect r = *rect;
    if (!ClipToBuffer(r)) return;
    GKRect to = r;
    if (flags & GKDrawStretch) {
        const int64_t ow = output->width, oh = output->height;
        to.x = int32_t(ow * r.x / width);
        to.w = int32_t(ow * r.w / width);
        to.y = int32_t(oh * r.y / height);
        to.h = int32_t(oh * r.h / height);
    }
    to.x -= originX;
    to.y -= originY;
    Prepare(1);
    CopyTo(&r, output, &to);
    Unprepare(1);
}

void GKBuffer::CopyTo(const GKRect* src, GKBuffer* dst, const GKRect* dstRect) {
    if (!src || !dst || !dstRect) return;
    if (src->w <= 0 || src->h <= 0 || dstRect->w <= 0 || dstRect->h <= 0) return;
    GKBitmap view = GetBitmap();
    GKRect cut = *dstRect;
    if (cut.x < 0) {
        cut.w += cut.x;
        cut.x = 0;
    }
    if (cut.x + cut.w > dst->width) cut.w = dst->width - cut.x;
    if (cut.y < 0) {
        cut.h += cut.y;
        cut.y = 0;
    }
    if (cut.y + cut.h > dst->height) cut.h = dst->height - cut.y;
    if (cut.w <= 0 || cut.h <= 0) return;

    const uint32_t savedFlags = dst->ClearFlags(0xffef);
    const GKRect savedClip = dst->clip;
    dst->clip = cut;
    Prepare(0);
    view.pixels = pixels;
    const uint16_t formatBefore = view.flags & kGKBitmap565;
    if (dstRect->w == src->w && dstRect->h == src->h) {
        dst->Draw(&view, dstRect->x - src->x, dstRect->y - src->y, 0);
    } else {
        // Positions and sizes scale by dst / src; the products are taken in 64 bits.
        const int64_t dw = dstRect->w, dh = dstRect->h;
        const int x = int(dstRect->x - int64_t(src->x) * dw / src->w);
        const int y = int(dstRect->y - int64_t(src->y) * dh / src->h);
        const int w = int(int64_t(view.width) * dw / src->w);
        const int h = int(int64_t(view.height) * dh / src->h);
        dst->DrawScaled(&view, x, y, w, h, 0);
    }
    Unprepare(0);
    dst->clip = savedClip;
    dst->SetFlags(savedFlags);
    if ((view.flags & kGKBitmap565) != formatBefore)
        SetPixelFormat((view.flags & kGKBitmap565) ? GKPixelFormat565 : GKPixelFormat555);
}
