#pragma once
// RGB565 pixels widened to opaque 0xAARRGGBB words, each channel by repeating its top bits: the
// real screen's 32-bit textures and window surfaces take these words as they are.
#include <cstddef>
#include <cstdint>

namespace platform {

inline uint32_t WidenRgb565(uint16_t pixel) {
    const uint32_t p = pixel;
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return 0xff000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Widens a rectangle of `w` x `h` pixels, rows `fromStride` pixels apart, into rows `toPitch`
// bytes apart, eight pixels at a time where the processor has 16-bit vector lanes. Writes only
// the rectangle's words; the two areas must not overlap.
void WidenRgb565Rect(const uint16_t* from, ptrdiff_t fromStride, uint32_t* to, ptrdiff_t toPitch, int w,
                     int h);

}  // namespace platform
