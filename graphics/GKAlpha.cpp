#include "graphics/GKAlpha.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

enum class BlendSet { Normal, Additive, Whitened };

// Channel layout of a destination: 555, or 565 with six bits of green.
template <bool G6>
struct Layout {
    static constexpr int kRedShift = G6 ? 11 : 10;
    static constexpr int kGreenBits = G6 ? 6 : 5;
    static constexpr uint32_t kGreenMask = G6 ? 63 : 31;
};

// One channel. s8 is the source at 8-bit scale (a 5-bit image channel times 8, or a shape
// colour); d is the destination channel of `Bits` bits; f the 16.16 weight. Products are
// 32-bit and shifted arithmetically.
template <BlendSet S, int Bits>
inline int32_t MixChannel(int32_t s8, int32_t d, int32_t f) {
    constexpr int kDown = 8 - Bits;
    constexpr int32_t kMax = (1 << Bits) - 1;
    if constexpr (S == BlendSet::Normal) {
        const int32_t s = s8 >> kDown;
        return d + (((s - d) * f) >> 16);
    } else if constexpr (S == BlendSet::Additive) {
        const int32_t s = s8 >> kDown;
        return std::min(kMax, ((((s * f) >> 16) + d) * 0xe666) >> 16);
    } else {
        const int32_t t = (s8 + 255) >> 1;
        const int32_t d8 = d << kDown;
        return (d8 + (((t - d8) * f) >> 16)) >> kDown;
    }
}

// The same channel at opacity exactly 1.0 (opaque runs only).
template <BlendSet S, int Bits>
inline int32_t FullChannel(int32_t s8, int32_t d) {
    constexpr int kDown = 8 - Bits;
    constexpr int32_t kMax = (1 << Bits) - 1;
    if constexpr (S == BlendSet::Normal) {
        return s8 >> kDown;
    } else if constexpr (S == BlendSet::Additive) {
        return std::min(kMax, (((s8 >> kDown) + d) * 0xe666) >> 16);
    } else {
        return ((s8 + 255) >> 1) >> kDown;
    }
}

// Source channels at 8-bit scale.
struct Rgb8 {
    int32_t r, g, b;
};

inline Rgb8 From555(uint32_t p) {
    return {int32_t((p >> 10) & 31) << 3, int32_t((p >> 5) & 31) << 3, int32_t(p & 31) << 3};
}

inline uint32_t ReadU16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }

template <BlendSet S, bool G6, bool Full>
inline uint16_t BlendPixel(const Rgb8& s, uint16_t d, int32_t f) {
    using L = Layout<G6>;
    const int32_t dr = d >> L::kRedShift, dg = (d >> 5) & L::kGreenMask, db = d & 31;
    int32_t r, g, b;
    if constexpr (Full) {
        r = FullChannel<S, 5>(s.r, dr);
        g = FullChannel<S, L::kGreenBits>(s.g, dg);
        b = FullChannel<S, 5>(s.b, db);
    } else {
        r = MixChannel<S, 5>(s.r, dr, f);
        g = MixChannel<S, L::kGreenBits>(s.g, dg, f);
        b = MixChannel<S, 5>(s.b, db, f);
    }
    return uint16_t((r << L::kRedShift) | (g << 5) | b);
}

// A 555 pixel in the destination layout.
template <bool G6>
inline uint16_t CopyPixel(uint32_t p) {
    if constexpr (G6) return uint16_t(((p & 0xffe0) << 1) | (p & 0x1f));
    return uint16_t(p);
}

// Sets destination pixel k (walking leftwards from dst when mirrored) to f(k, its old value).
// The direction is a template argument, so the pixel loop itself has no test.
template <bool Mirror, typename F>
inline void WalkTo(uint16_t* dst, int n, F f) {
    if constexpr (Mirror) {
        for (int k = 0; k < n; ++k) dst[-k] = f(k, dst[-k]);
    } else {
        for (int k = 0; k < n; ++k) dst[k] = f(k, dst[k]);
    }
}

template <typename F>
inline void Walk(uint16_t* dst, int n, bool mirror, F f) {
    if (mirror)
        WalkTo<true>(dst, n, f);
    else
        WalkTo<false>(dst, n, f);
}

template <BlendSet S, bool G6>
void ImageOpaque(const uint8_t* src, uint16_t* dst, int n, const GKBlendOpacity& op, bool mirror) {
    if (op.full) {
        if constexpr (S == BlendSet::Normal) {
            if (!G6 && !mirror) {
                std::memcpy(dst, src, size_t(n) * 2);
                return;
            }
            Walk(dst, n, mirror, [src](int k, uint16_t) { return CopyPixel<G6>(ReadU16(src + 2 * k)); });
        } else {
            Walk(dst, n, mirror, [src](int k, uint16_t d) {
                return BlendPixel<S, G6, true>(From555(ReadU16(src + 2 * k)), d, 0);
            });
        }
        return;
    }
    const int32_t f = op.a;
    Walk(dst, n, mirror, [src, f](int k, uint16_t d) {
        return BlendPixel<S, G6, false>(From555(ReadU16(src + 2 * k)), d, f);
    });
}

template <BlendSet S, bool G6>
void ImageAlpha(const uint8_t* src, uint16_t* dst, int n, const GKBlendOpacity& op, bool mirror) {
    const int32_t w = op.w;
    Walk(dst, n, mirror, [src, w](int k, uint16_t d) {
        const uint8_t* t = src + 3 * k;
        return BlendPixel<S, G6, false>(From555(ReadU16(t)), d, int32_t(t[2]) * w);
    });
}

template <BlendSet S, bool G6>
void ShapeOpaque(uint16_t* dst, int n, uint32_t red, uint32_t green, uint32_t blue, const GKBlendOpacity& op,
                 bool mirror) {
    const Rgb8 s{int32_t(red & 255), int32_t(green & 255), int32_t(blue & 255)};
    if (op.full) {
        if constexpr (S == BlendSet::Normal) {
            const uint16_t fill = BlendPixel<S, G6, true>(s, 0, 0);
            Walk(dst, n, mirror, [fill](int, uint16_t) { return fill; });
        } else {
            Walk(dst, n, mirror, [s](int, uint16_t d) { return BlendPixel<S, G6, true>(s, d, 0); });
        }
        return;
    }
    const int32_t f = op.a;
    Walk(dst, n, mirror, [s, f](int, uint16_t d) { return BlendPixel<S, G6, false>(s, d, f); });
}

template <BlendSet S, bool G6>
void ShapeAlpha(const uint8_t* alphas, uint16_t* dst, int n, uint32_t red, uint32_t green, uint32_t blue,
                const GKBlendOpacity& op, bool mirror) {
    const Rgb8 s{int32_t(red & 255), int32_t(green & 255), int32_t(blue & 255)};
    const int32_t w = op.w;
    Walk(dst, n, mirror, [alphas, s, w](int k, uint16_t d) {
        return BlendPixel<S, G6, false>(s, d, int32_t(alphas[k]) * w);
    });
}

template <BlendSet S, bool G6>
constexpr GKBlendSpanSet MakeSet() {
    return {&ImageOpaque<S, G6>, &ImageAlpha<S, G6>, &ShapeOpaque<S, G6>, &ShapeAlpha<S, G6>};
}

// [format: 0 555, 1 565][set: normal, additive, whitened]
constexpr GKBlendSpanSet kSpanSets[2][3] = {
    {MakeSet<BlendSet::Normal, false>(), MakeSet<BlendSet::Additive, false>(),
     MakeSet<BlendSet::Whitened, false>()},
    {MakeSet<BlendSet::Normal, true>(), MakeSet<BlendSet::Additive, true>(),
     MakeSet<BlendSet::Whitened, true>()},
};

int SetFromFlags(uint32_t flags) {
    if (flags & 0x1000) return 1;
    if (flags & 0x2000) return 2;
    return 0;
}

}  // namespace

GKBlendSpanSet GKBlendSpans = kSpanSets[0][0];

GKBlendOpacity GKBlendOpacity::From(float opacity) {
    if (!(opacity > 0.0f)) opacity = 0.0f;  // also NaN
    if (opacity > 1.0f) opacity = 1.0f;
    GKBlendOpacity op;
    op.full = opacity == 1.0f;
    op.a = static_cast<int32_t>(std::lround(double(opacity) * 65536.0));
    op.w = static_cast<int32_t>(std::lround(double(opacity) * 257.0039));
    return op;
}

void GKSelectBlendSpans(uint32_t drawFlags, int pixelFormat) {
    if (pixelFormat != 555 && pixelFormat != 565) return;
    GKBlendSpans = kSpanSets[pixelFormat == 565 ? 1 : 0][SetFromFlags(drawFlags)];
}

const GKBlendSpanSet& GKBlendSpansFor(int pixelFormat, int set) {
    return kSpanSets[pixelFormat == 565 ? 1 : 0][std::clamp(set, 0, 2)];
}

void GKResetBlendSpans() { GKBlendSpans = kSpanSets[0][0]; }
