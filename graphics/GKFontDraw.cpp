// Drawing text with a GKFont into 8- and 16-bit buffers, and the 8-bit blend cache.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/GKFileBytes.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "graphics/GKWinTextControl.h"

GKFontBlendCache& GKFontBlend() {
    static GKFontBlendCache cache;
    return cache;
}

void GKFontResetBlendCache() {
    GKFontBlendCache& cache = GKFontBlend();
    cache.entries.clear();
    for (auto& e : cache.palette.entries) e = {};
}

void GKFontBlendCache::Update(const GKPalette* p) {
    if (entries.empty()) entries.assign(32768, Entry{0, 0});
    if (!p || p->Equals(&palette)) return;
    bool same[256];
    for (int i = 0; i < 256; ++i) {
        const auto& a = p->entries[i];
        const auto& b = palette.entries[i];
        same[i] = a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    for (Entry& e : entries)
        if (e.valid && !same[e.index]) e.valid = 0;
    for (int i = 0; i < 256; ++i) palette.entries[i] = p->entries[i];
}

uint8_t GKFontBlendCache::Lookup(const GKPalette* p, uint8_t red, uint8_t green, uint8_t blue) {
    Entry& e = entries[((red & 0xf8u) << 7) | ((green & 0xf8u) << 2) | (blue >> 3)];
    if (!e.valid) {
        const uint8_t rgb[3] = {red, green, blue};
        e.index = uint8_t(p->Nearest(rgb, 10, 236));
        e.valid = 1;
    }
    return e.index;
}

namespace {

// Mixes two 8-bit channels with the text weighted a / 255 (a weight of a * 256 / 255 out of 256),
// rounded to the nearest step. A sum over 255 is never exactly a half, so ties cannot occur.
inline uint32_t Mix255(uint32_t text, uint32_t old, uint32_t a) {
    return (text * a + old * (255 - a) + 127) / 255;
}

// One coverage pixel (a in 1..254) on a 16-bit target: the 5- and 6-bit fields widened to 8 bits
// by shifting, mixed, and packed back in the target's layout.
template <bool k565>
uint16_t Blend16(uint16_t old, uint16_t text, uint32_t a) {
    constexpr int kRedShift = k565 ? 11 : 10, kGreenBits = k565 ? 6 : 5;
    constexpr uint32_t kGreenMask = (1u << kGreenBits) - 1;
    constexpr int kGreenWiden = 8 - kGreenBits;
    const uint32_t r = Mix255(((text >> kRedShift) & 31) << 3, ((old >> kRedShift) & 31) << 3, a);
    const uint32_t g =
        Mix255(((text >> 5) & kGreenMask) << kGreenWiden, ((old >> 5) & kGreenMask) << kGreenWiden, a);
    const uint32_t b = Mix255((text & 31) << 3, (old & 31) << 3, a);
    return uint16_t(((r >> 3) << kRedShift) | ((g >> kGreenWiden) << 5) | (b >> 3));
}

// The coverage byte scaled by the buffer's opacity and rounded; at full opacity the byte itself.
struct FullOpacity {
    int operator()(uint8_t c) const { return c; }
};
struct PartOpacity {
    float opacity;
    int operator()(uint8_t c) const { return int(std::lround(c * opacity)); }
};

// Puts one pixel of weight a (1 and up; 255 and up is the text colour) into a target row.
template <bool k565>
struct Put16 {
    uint16_t color;
    void operator()(uint8_t* row, int col, int a) const {
        uint16_t* p = reinterpret_cast<uint16_t*>(row) + col;
        *p = a >= 255 ? color : Blend16<k565>(*p, color, uint32_t(a));
    }
};
// 8-bit target: the mix of the two palette colours, then its nearest entry through the cache.
struct Put8 {
    const GKPalette* pal;
    uint8_t color;
    void operator()(uint8_t* row, int col, int a) const {
        if (a >= 255) {
            row[col] = color;
            return;
        }
        const auto& o = pal->entries[row[col]];
        const auto& t = pal->entries[color];
        auto mix = [a](uint32_t oc, uint32_t tc) {
            return uint8_t(((oc * (255 - a)) >> 8) + ((tc * a) >> 8));
        };
        row[col] = GKFontBlend().Lookup(pal, mix(o.red, t.red), mix(o.green, t.green), mix(o.blue, t.blue));
    }
};
// 8-bit target without a palette: any coverage writes the colour.
struct Put8Solid {
    uint8_t color;
    void operator()(uint8_t* row, int col, int) const { row[col] = color; }
};

// Full-opacity coverage on a 16-bit target, a row at a time and several pixels at once: each
// pixel is mixed as Blend16 mixes it, and keeps its old value where the coverage is 0 and takes
// the text colour where it is 255, as the pixel-at-a-time put does. A mix is at most
// 255 * 255 + 127, so it fits in a 16-bit lane, and (x + 1 + (x >> 8)) >> 8 is x / 255 there.
using Pixels8 = uint16_t __attribute__((vector_size(16)));
using Cover8 = uint8_t __attribute__((vector_size(8)));
using Pixels4 = uint16_t __attribute__((vector_size(8)));
using Cover4 = uint8_t __attribute__((vector_size(4)));
template <int N>
struct Lanes {
    using Pixels = Pixels8;
    using Cover = Cover8;
};
template <>
struct Lanes<4> {
    using Pixels = Pixels4;
    using Cover = Cover4;
};

template <bool k565, int N>
struct BlendLanes {
    static constexpr int kRedShift = k565 ? 11 : 10, kGreenBits = k565 ? 6 : 5;
    static constexpr int kGreenMask = (1 << kGreenBits) - 1, kGreenWiden = 8 - kGreenBits;
    using V = typename Lanes<N>::Pixels;
    V color, tr, tg, tb;

    explicit BlendLanes(uint16_t c)
        : color(V{} + c),
          tr(V{} + uint16_t(((c >> kRedShift) & 31) << 3)),
          tg(V{} + uint16_t(((c >> 5) & kGreenMask) << kGreenWiden)),
          tb(V{} + uint16_t((c & 31) << 3)) {}

    static V Mix(V text, V old, V a) {
        const V x = text * a + old * (255 - a) + 127;
        return (x + 1 + (x >> 8)) >> 8;
    }
    V operator()(V old, V a) const {
        const V r = Mix(tr, ((old >> kRedShift) & 31) << 3, a);
        const V g = Mix(tg, ((old >> 5) & kGreenMask) << kGreenWiden, a);
        const V b = Mix(tb, (old & 31) << 3, a);
        const V mixed = ((r >> 3) << kRedShift) | ((g >> kGreenWiden) << 5) | (b >> 3);
        return a == 0 ? old : a == 255 ? color : mixed;
    }
    // N pixels from d and their coverage, blended (not stored).
    V At(const uint16_t* d, const uint8_t* cover) const {
        V old;
        typename Lanes<N>::Cover c;
        std::memcpy(&old, d, sizeof old);
        std::memcpy(&c, cover, sizeof c);
        return (*this)(old, __builtin_convertvector(c, V));
    }
    static void Store(uint16_t* d, V v) { std::memcpy(d, &v, sizeof v); }

    // A row of at least N pixels: whole blocks, then the last N pixels, blended from the values
    // they had before the blocks were stored, so that pixels in both are mixed once.
    void Row(uint16_t* d, const uint8_t* cover, int w) const {
        const V last = At(d + w - N, cover + w - N);
        for (int i = 0; i + N <= w; i += N) Store(d + i, At(d + i, cover + i));
        Store(d + w - N, last);
    }

    // Four pixels of two rows side by side in the lanes (N is 8), blended (not stored).
    V AtTwo(const uint16_t* d0, const uint8_t* c0, const uint16_t* d1, const uint8_t* c1) const {
        uint16_t old[8];
        uint8_t cover[8];
        std::memcpy(old, d0, 8);
        std::memcpy(old + 4, d1, 8);
        std::memcpy(cover, c0, 4);
        std::memcpy(cover + 4, c1, 4);
        V o;
        typename Lanes<N>::Cover c;
        std::memcpy(&o, old, sizeof o);
        std::memcpy(&c, cover, sizeof c);
        return (*this)(o, __builtin_convertvector(c, V));
    }
    static void StoreTwo(uint16_t* d0, uint16_t* d1, V v) {
        uint16_t p[8];
        std::memcpy(p, &v, sizeof v);
        std::memcpy(d0, p, 8);
        std::memcpy(d1, p + 4, 8);
    }
    // Two rows of 4 to 7 pixels at once (N is 8): their first four pixels and their last four,
    // both blended from the old values.
    void TwoShortRows(uint16_t* d0, const uint8_t* c0, uint16_t* d1, const uint8_t* c1, int w) const {
        const int t = w - 4;
        const V head = AtTwo(d0, c0, d1, c1), tail = AtTwo(d0 + t, c0 + t, d1 + t, c1 + t);
        StoreTwo(d0, d1, head);
        StoreTwo(d0 + t, d1 + t, tail);
    }
};

// The rows of a glyph's visible part, the lanes chosen once for its width: rows of 8 pixels or
// more a row at a time, narrower rows of 4 or more two rows at a time.
template <bool k565>
void BlendRows16(uint8_t* dst, int64_t dstStride, const uint8_t* src, int srcStride, int w, int h,
                 uint16_t color) {
    auto line = [&](int j) { return reinterpret_cast<uint16_t*>(dst + j * dstStride); };
    auto cover = [&](int j) { return src + int64_t(j) * srcStride; };
    int j = 0;
    if (w >= 8) {
        const BlendLanes<k565, 8> lanes(color);
        for (; j < h; ++j) lanes.Row(line(j), cover(j), w);
    } else if (w >= 4) {
        const BlendLanes<k565, 8> lanes(color);
        for (; j + 1 < h; j += 2) lanes.TwoShortRows(line(j), cover(j), line(j + 1), cover(j + 1), w);
        if (j < h) BlendLanes<k565, 4>(color).Row(line(j), cover(j), w);
    } else {
        for (; j < h; ++j) {
            uint16_t* d = line(j);
            const uint8_t* c = cover(j);
            for (int i = 0; i < w; ++i)
                if (c[i]) d[i] = c[i] == 255 ? color : Blend16<k565>(d[i], color, c[i]);
        }
    }
}

template <class Scale, class Put>
void CoverageRows(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int w, int h, Scale scale,
                  Put put) {
    for (int row = 0; row < h; ++row, src += srcStride, dst += dstStride)
        for (int col = 0; col < w; ++col)
            if (const int a = scale(src[col])) put(dst, col, a);
}

}  // namespace

void GKFont::DrawGlyph(GKBuffer* b, const GKFontGlyph& g, int x, int y, int skipX, int skipY, int w, int h) {
    const bool coverage = (flags_ & (GKFontCoverage | GKFontReduced)) != 0;
    const bool wide = b->BytesPerPixel() == 2;
    const uint32_t color = b->Color();
    uint8_t* const dst = b->Pixels() + int64_t(y) * b->Stride() + int64_t(x) * b->BytesPerPixel();
    if (coverage) {
        const uint8_t* src = data_.data() + g.offset + uint64_t(skipY) * g.width + skipX;
        const float opacity = b->Opacity();
        auto rows = [&](auto put) {
            if (opacity == 1.0f)
                CoverageRows(src, g.width, dst, b->Stride(), w, h, FullOpacity{}, put);
            else
                CoverageRows(src, g.width, dst, b->Stride(), w, h, PartOpacity{opacity}, put);
        };
        if (wide && opacity == 1.0f && b->GetPixelFormat() == GKPixelFormat565)
            BlendRows16<true>(dst, b->Stride(), src, g.width, w, h, uint16_t(color));
        else if (wide && opacity == 1.0f)
            BlendRows16<false>(dst, b->Stride(), src, g.width, w, h, uint16_t(color));
        else if (wide && b->GetPixelFormat() == GKPixelFormat565)
            rows(Put16<true>{uint16_t(color)});
        else if (wide)
            rows(Put16<false>{uint16_t(color)});
        else if (b->Palette())
            rows(Put8{b->Palette(), uint8_t(color)});
        else
            rows(Put8Solid{uint8_t(color)});
        return;
    }
    for (int row = 0; row < h; ++row) {
        uint8_t* line = dst + int64_t(row) * b->Stride();
        const uint8_t* src =
            data_.data() + uint64_t(g.offset) * 4 + uint64_t(skipY + row) * ((g.width + 31) / 32 * 4);
        for (int col = 0; col < w;) {
            const int bit = (skipX + col) % 32;
            const uint32_t rest = GKGetU32(src + (skipX + col) / 32 * 4) << bit;
            if (rest == 0) {  // nothing more set in this word
                col += 32 - bit;
                continue;
            }
            if (rest & 0x80000000u) {
                if (wide)
                    reinterpret_cast<uint16_t*>(line)[col] = uint16_t(color);
                else
                    line[col] = uint8_t(color);
            }
            ++col;
        }
    }
}

bool GKFont::DrawText(GKBuffer* buffer, const char* text, int32_t x, int32_t y, int32_t n) {
    GKBuffer* b = buffer ? buffer : GKCurrentBuffer;
    if (!b || b->IsNull() || !b->Pixels() || !text || n == 0) return false;
    const GKRect clip = b->Clip();
    const int64_t right = int64_t(clip.x) + clip.w, bottom = int64_t(clip.y) + clip.h;
    if (y >= bottom || int64_t(y) + glyphs_[0].cellHeight < clip.y || x >= right) return false;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    int64_t pen = x;  // a long text's advances may pass the int range
    int32_t i = 0;
    for (; t[i] && (n < 0 || i < n); ++i) {
        const GKFontGlyph& g = glyphs_[t[i]];
        if (pen + g.xOffset + g.width >= clip.x) break;
        pen += g.advance;
    }
    if ((flags_ & (GKFontCoverage | GKFontReduced)) && b->Palette()) GKFontBlend().Update(b->Palette());
    b->Prepare(0);
    int64_t ux0 = INT64_MAX, uy0 = INT64_MAX, ux1 = INT64_MIN, uy1 = INT64_MIN;
    for (; t[i] && (n < 0 || i < n); ++i) {
        const GKFontGlyph& g = glyphs_[t[i]];
        const int64_t bx = pen + g.xOffset, by = int64_t(y) + g.yOffset;
        if (bx >= right) break;
        const int64_t x0 = std::max<int64_t>(bx, clip.x), y0 = std::max<int64_t>(by, clip.y);
        const int64_t x1 = std::min<int64_t>(bx + g.width, right),
                      y1 = std::min<int64_t>(by + g.height, bottom);
        if (x0 < x1 && y0 < y1) {
            DrawGlyph(b, g, int(x0), int(y0), int(x0 - bx), int(y0 - by), int(x1 - x0), int(y1 - y0));
            ux0 = std::min(ux0, x0);
            uy0 = std::min(uy0, y0);
            ux1 = std::max(ux1, x1);
            uy1 = std::max(uy1, y1);
        }
        pen += g.advance;
    }
    if (b->TracksDirty() && ux0 < ux1) b->AddDirty(int(ux0), int(uy0), int(ux1 - ux0), int(uy1 - uy0), true);
    b->Unprepare(0);
    return true;
}

void GKBuffer::DrawText(const char* text, int x, int y) {
    if (font_) {
        font_->DrawText(this, text, x, y, -1);
        return;
    }
    // Without a font the window system's font draws the whole string; it draws only into window
    // buffers, so elsewhere nothing appears.
    GKBuffer* previous = SelectBuffer(this);
    GKWinTextControl control(nullptr, 7);
    control.DrawString(text, x, y, -1);
    SelectBuffer(previous);
}
