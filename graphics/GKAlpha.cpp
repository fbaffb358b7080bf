#include "graphics/GKAlpha.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Pixels are stored little-endian, the host's order: a plain load that the loops vectorise.
static_assert(std::endian::native == std::endian::little, "run data is read in the host's byte order");
inline uint32_t ReadU16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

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

#if defined(__SSE2__)
// ---- the normal set, eight pixels at a time ------------------------------------------------------
// Exactly the scalar channel rule d + (((s - d) * f) >> 16), in 16-bit lanes: f < 65536 is taken
// as a signed word, and where that made it negative (f >= 32768) the product's high half is
// short by exactly (s - d), which is added back.

inline __m128i MixLanes(__m128i s, __m128i d, __m128i f, __m128i fHigh) {
    const __m128i x = _mm_sub_epi16(s, d);
    return _mm_add_epi16(d, _mm_add_epi16(_mm_mulhi_epi16(x, f), _mm_and_si128(x, fHigh)));
}

// Eight 555 source pixels blended into eight destination pixels with the weights f (each < 65536).
template <bool G6>
inline __m128i BlendNormal8(__m128i src, __m128i dst, __m128i f) {
    using L = Layout<G6>;
    const __m128i five = _mm_set1_epi16(31), fHigh = _mm_srai_epi16(f, 15);
    const __m128i sr = _mm_and_si128(_mm_srli_epi16(src, 10), five);
    __m128i sg = _mm_and_si128(_mm_srli_epi16(src, 5), five);
    if constexpr (G6) sg = _mm_slli_epi16(sg, 1);
    const __m128i sb = _mm_and_si128(src, five);
    const __m128i dr = _mm_srli_epi16(dst, L::kRedShift);
    const __m128i dg = _mm_and_si128(_mm_srli_epi16(dst, 5), _mm_set1_epi16(int16_t(L::kGreenMask)));
    const __m128i db = _mm_and_si128(dst, five);
    const __m128i r = MixLanes(sr, dr, f, fHigh), g = MixLanes(sg, dg, f, fHigh),
                  b = MixLanes(sb, db, f, fHigh);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, L::kRedShift), _mm_slli_epi16(g, 5)), b);
}

inline __m128i Reverse16(__m128i v) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// The eight weights of a group: its alphas times w, or one weight for all when alphas is null.
inline __m128i Weights8(const uint8_t* alphas, __m128i w) {
    if (!alphas) return w;
    const __m128i a =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphas)), _mm_setzero_si128());
    return _mm_mullo_epi16(a, w);
}

// Eight pixels: source s (and alphas a) in source order, destination d in memory order.
template <bool G6, bool Mirror>
inline void BlendGroup(const uint8_t* s, const uint8_t* a, __m128i w, uint16_t* d) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i f = Weights8(a, w);
    if constexpr (Mirror) sv = Reverse16(sv), f = Reverse16(f);
    auto* to = reinterpret_cast<__m128i*>(d);
    _mm_storeu_si128(to, BlendNormal8<G6>(sv, _mm_loadu_si128(to), f));
}

// Blends n source pixels into the destination (leftwards from dst when Mirror), eight at a time,
// weighing pixel k by alphas[k] * weight, or by weight alone when alphas is null (weight < 65536).
// A last group of fewer than eight goes through a small copy, so nothing past the run is read.
template <bool G6, bool Mirror>
void BlendNormalRun(const uint8_t* src, const uint8_t* alphas, int32_t weight, uint16_t* dst, int n) {
    const __m128i w = _mm_set1_epi16(int16_t(uint16_t(weight)));
    int k = 0;
    for (; k + 8 <= n; k += 8)
        BlendGroup<G6, Mirror>(src + 2 * k, alphas ? alphas + k : nullptr, w, Mirror ? dst - k - 7 : dst + k);
    const int rest = n - k;
    if (rest == 0) return;
    // The last group of fewer than eight is gathered lane by lane from memory and put back the
    // same way, in source order (no reversal), so nothing past the run is touched and no small
    // stores feed a wide load. One switch loads, one stores; both fall through to lane 0.
    uint16_t* const d0 = dst + (Mirror ? -k : k);
    const uint8_t* const s0 = src + 2 * k;
    const uint8_t* const a0 = alphas ? alphas + k : nullptr;
    constexpr int step = Mirror ? -1 : 1;
    __m128i sv = _mm_setzero_si128(), av = w, dv = _mm_setzero_si128();
#define GK_LANE_IN(i)                                           \
    case i + 1:                                                 \
        sv = _mm_insert_epi16(sv, int(ReadU16(s0 + 2 * i)), i); \
        if (a0) av = _mm_insert_epi16(av, a0[i], i);            \
        dv = _mm_insert_epi16(dv, d0[step * i], i);             \
        [[fallthrough]]
    switch (rest) {
        GK_LANE_IN(6);
        GK_LANE_IN(5);
        GK_LANE_IN(4);
        GK_LANE_IN(3);
        GK_LANE_IN(2);
        GK_LANE_IN(1);
        GK_LANE_IN(0);
        default:
            break;
    }
#undef GK_LANE_IN
    const __m128i f = a0 ? _mm_mullo_epi16(av, w) : w;
    const __m128i out = BlendNormal8<G6>(sv, dv, f);
#define GK_LANE_OUT(i)                                      \
    case i + 1:                                             \
        d0[step * i] = uint16_t(_mm_extract_epi16(out, i)); \
        [[fallthrough]]
    switch (rest) {
        GK_LANE_OUT(6);
        GK_LANE_OUT(5);
        GK_LANE_OUT(4);
        GK_LANE_OUT(3);
        GK_LANE_OUT(2);
        GK_LANE_OUT(1);
        GK_LANE_OUT(0);
        default:
            break;
    }
#undef GK_LANE_OUT
}

template <bool G6>
void BlendNormal(const uint8_t* src, const uint8_t* alphas, int32_t weight, uint16_t* dst, int n,
                 bool mirror) {
    if (mirror)
        BlendNormalRun<G6, true>(src, alphas, weight, dst, n);
    else
        BlendNormalRun<G6, false>(src, alphas, weight, dst, n);
}
#endif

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
#if defined(__SSE2__)
    if constexpr (S == BlendSet::Normal) {
        if (f < 65536) return BlendNormal<G6>(src, nullptr, f, dst, n, mirror);
    }
#endif
    Walk(dst, n, mirror, [src, f](int k, uint16_t d) {
        return BlendPixel<S, G6, false>(From555(ReadU16(src + 2 * k)), d, f);
    });
}

template <BlendSet S, bool G6>
void ImageAlpha(const uint8_t* pixels, const uint8_t* alphas, uint16_t* dst, int n, const GKBlendOpacity& op,
                bool mirror) {
    const int32_t w = op.w;
#if defined(__SSE2__)
    // Every weight alpha * w is below 65536: alpha <= 255, w <= 257.
    if constexpr (S == BlendSet::Normal) return BlendNormal<G6>(pixels, alphas, w, dst, n, mirror);
#endif
    Walk(dst, n, mirror, [pixels, alphas, w](int k, uint16_t d) {
        return BlendPixel<S, G6, false>(From555(ReadU16(pixels + 2 * k)), d, int32_t(alphas[k]) * w);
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
