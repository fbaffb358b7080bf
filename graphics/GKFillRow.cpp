#include "graphics/GKFillRow.h"

#include <cstring>
#include <cwchar>

static_assert(sizeof(wchar_t) == 4, "pairs of pixels are filled as 32-bit wide characters");

namespace {

using Pixels8 = uint16_t __attribute__((vector_size(16)));

// The first Pixels pixels of a block of the colour.
template <int Pixels>
inline void Put(uint16_t* d, const Pixels8& block) {
    std::memcpy(d, &block, Pixels * 2);
}

// A run shorter than 32 pixels (span edges, small shapes) as at most four stores of a block of
// the colour, the last overlapping the one before: a few moves and no call.
inline void FillShort(uint16_t* d, size_t n, uint16_t color) {
    const Pixels8 block = Pixels8{} + color;
    if (n >= 16) {
        Put<8>(d, block);
        Put<8>(d + 8, block);
        Put<8>(d + n - 16, block);
        Put<8>(d + n - 8, block);
    } else if (n >= 8) {
        Put<8>(d, block);
        Put<8>(d + n - 8, block);
    } else if (n >= 4) {
        Put<4>(d, block);
        Put<4>(d + n - 4, block);
    } else if (n >= 2) {
        Put<2>(d, block);
        Put<2>(d + n - 2, block);
    } else if (n == 1) {
        d[0] = color;
    }
}

// A run of 16 pixels or more as 16-pixel blocks, the last one overlapping the one before.
inline void FillMedium(uint16_t* d, size_t n, const Pixels8& block) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Put<8>(d + i, block);
        Put<8>(d + i + 8, block);
    }
    if (i < n) {
        Put<8>(d + n - 16, block);
        Put<8>(d + n - 8, block);
    }
}

// Runs this long and longer go to the library fill, whose wider stores pay for its call and
// set-up; shorter ones are blocks stored in line.
constexpr size_t kLong = 256;

void FillLong(uint16_t* d, size_t n, uint16_t color) {
    if (reinterpret_cast<uintptr_t>(d) & 2) {
        *d++ = color;
        --n;
    }
    const uint32_t pair = uint32_t(color) | uint32_t(color) << 16;
    std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(pair), n / 2);
    if (n & 1) d[n - 1] = color;
}

}  // namespace

void GKFillRow16(uint16_t* d, size_t n, uint16_t color) {
    constexpr size_t kShort = 32;
    if (n < kShort) return FillShort(d, n, color);
    if (n < kLong) return FillMedium(d, n, Pixels8{} + color);
    FillLong(d, n, color);
}

void GKFillRect16(uint8_t* d, int64_t stride, size_t w, size_t h, uint16_t color) {
    // The run's kind is chosen once for every row.
    const Pixels8 block = Pixels8{} + color;
    if (w < 32) {
        for (size_t j = 0; j < h; ++j, d += stride) FillShort(reinterpret_cast<uint16_t*>(d), w, color);
    } else if (w < kLong) {
        for (size_t j = 0; j < h; ++j, d += stride) FillMedium(reinterpret_cast<uint16_t*>(d), w, block);
    } else {
        for (size_t j = 0; j < h; ++j, d += stride) FillLong(reinterpret_cast<uint16_t*>(d), w, color);
    }
}
