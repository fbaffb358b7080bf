#include "graphics/GKFillRow.h"

#include <cwchar>

static_assert(sizeof(wchar_t) == 4, "pairs of pixels are filled as 32-bit wide characters");

void GKFillRow16(uint16_t* d, size_t n, uint16_t color) {
    // Short runs (span edges, small shapes) cost less written out than a call.
    constexpr size_t kShort = 32;
    if (n < kShort) {
        for (size_t i = 0; i < n; ++i) d[i] = color;
        return;
    }
    if (reinterpret_cast<uintptr_t>(d) & 2) {
        *d++ = color;
        --n;
    }
    const uint32_t pair = uint32_t(color) | uint32_t(color) << 16;
    std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(pair), n / 2);
    if (n & 1) d[n - 1] = color;
}
