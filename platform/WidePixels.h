#pragma once
// RGB565 pixels widened to opaque 0xAARRGGBB words, each channel by repeating its top bits: the
// real screen's 32-bit textures and window surfaces take these words as they are.
#include <cstdint>

namespace platform {

inline uint32_t WidenRgb565(uint16_t pixel) {
    const uint32_t p = pixel;
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return 0xff000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Widens a row of `n` pixels, eight at a time where the processor has 16-bit vector lanes.
void WidenRgb565Row(const uint16_t* from, uint32_t* to, int n);

}  // namespace platform
