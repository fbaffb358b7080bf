#include "platform/WidePixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

void WidenRgb565Rect(const uint16_t* from, ptrdiff_t fromStride, uint32_t* to, ptrdiff_t toPitch, int w,
                     int h) {
#if defined(__SSE2__)
    // Eight pixels a step in 16-bit lanes: a channel isolated at the top of its lane and
    // multiplied, keeping the high half of the product, lands widened in the low byte (red and
    // blue times 264, green times 8320). The blue-green and red-alpha halves are then interleaved
    // into the words.
    const __m128i redBits = _mm_set1_epi16(int16_t(0xf800)), greenBits = _mm_set1_epi16(0x07e0);
    const __m128i fiveBitScale = _mm_set1_epi16(264), sixBitScale = _mm_set1_epi16(8320);
    const __m128i alpha = _mm_set1_epi16(int16_t(0xff00));
    auto eight = [&](const uint16_t* s, uint32_t* d) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redBits), fiveBitScale);
        const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, greenBits), sixBitScale);
        const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), fiveBitScale);
        const __m128i low = _mm_or_si128(b, _mm_slli_epi16(g, 8)), high = _mm_or_si128(r, alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4), _mm_unpackhi_epi16(low, high));
    };
#endif
    for (int y = 0; y < h; ++y) {
        int i = 0;
#if defined(__SSE2__)
        if (w >= 8) {
            for (; i + 8 <= w; i += 8) eight(from + i, to + i);
            // A row's last few pixels are its last eight widened again: the words they overlap
            // get the same values.
            if (i < w) eight(from + w - 8, to + w - 8);
            i = w;
        }
#endif
        for (; i < w; ++i) to[i] = WidenRgb565(from[i]);
        from += fromStride;
        to = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(to) + toPitch);
    }
}

}  // namespace platform
