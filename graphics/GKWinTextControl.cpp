#include "graphics/GKWinTextControl.h"

#include <algorithm>

#include "graphics/GKAlpha.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "platform/SystemFont.h"

namespace {

struct Rgb {
    uint32_t red, green, blue;
};

// The colour a 16-bit buffer's current colour stands for: a pixel in the buffer's own layout
// (marked, or unmarked as a palette index leaves it), anything else red, green and blue bytes.
Rgb TextColour(uint32_t c, int pixelFormat) {
    if (c > 0x1ffff) return {c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff};
    if (pixelFormat == GKPixelFormat565) return {(c >> 8) & 0xf8, (c >> 3) & 0xfc, (c << 3) & 0xff};
    return {(c >> 7) & 0xf8, (c >> 2) & 0xf8, (c << 3) & 0xff};
}

}  // namespace

int32_t GKWinTextControl::GetTextWidth(const char* s, int32_t n, bool) {
    return platform::MeasureSystemText(font_, s, n).width;
}

int32_t GKWinTextControl::GetTextHeight(const char* s, int32_t n) {
    return platform::MeasureSystemText(font_, s, n).height;
}

void GKWinTextControl::DrawString(const char* s, int32_t x, int32_t y, int32_t n) {
    GKBuffer* b = GKCurrentBuffer;
    if (!s || !b || b->IsNull() || b->Kind() != GKBufferWindow || !b->Pixels()) return;
    platform::SystemTextImage image;
    if (!platform::RenderSystemText(font_, s, n, &image)) return;
    const GKRect clip = b->Clip();
    const int64_t x0 = std::max<int64_t>(x, clip.x), y0 = std::max<int64_t>(y, clip.y);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + image.width, int64_t(clip.x) + clip.w);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + image.height, int64_t(clip.y) + clip.h);
    if (x0 >= x1 || y0 >= y1) return;
    const int span = int(x1 - x0);
    const int pixelFormat = b->GetPixelFormat();
    const Rgb colour = TextColour(b->Color(), pixelFormat);
    const GKBlendSpanSet& spans = GKBlendSpansFor(pixelFormat, 0);
    const GKBlendOpacity opaque = GKBlendOpacity::From(1.0f);
    b->Prepare(0);
    for (int64_t row = y0; row < y1; ++row) {
        const uint8_t* coverage = image.coverage.data() + (row - y) * image.width + (x0 - x);
        uint8_t* dst = b->Pixels() + row * b->Stride() + x0 * b->BytesPerPixel();
        if (b->BytesPerPixel() == 2) {
            // Fully covered runs take the colour exactly; the rest is blended.
            auto* row16 = reinterpret_cast<uint16_t*>(dst);
            for (int k = 0; k < span;) {
                const bool full = coverage[k] == 255;
                int end = k + 1;
                while (end < span && (coverage[end] == 255) == full) ++end;
                if (full)
                    spans.shapeOpaque(row16 + k, end - k, colour.red, colour.green, colour.blue, opaque,
                                      false);
                else
                    spans.shapeAlpha(coverage + k, row16 + k, end - k, colour.red, colour.green, colour.blue,
                                     opaque, false);
                k = end;
            }
        } else {
            // A palette target takes the colour's index wherever a pixel is at least half covered.
            for (int k = 0; k < span; ++k)
                if (coverage[k] >= 128) dst[k] = uint8_t(b->Color());
        }
    }
    if (b->TracksDirty()) b->AddDirty(x, y, image.width, image.height, true);
    b->Unprepare(0);
}
