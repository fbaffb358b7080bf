#pragma once
#include <cstdint>
#include <string>
#include <vector>

// PNG files as 8-bit RGBA pictures: the one PNG reader and writer of the data tool and of the
// tests' golden pictures.
namespace gkimage {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top-down
};

// Writes 8-bit RGBA, no interlace. False when the file cannot be written.
[[nodiscard]] bool WritePng(const std::string& path, const Image& image);
// Any PNG arrives as 8-bit RGBA (alpha 255 where the file has none). False, and an empty image,
// when the file is missing or not a PNG.
[[nodiscard]] bool ReadPng(const std::string& path, Image* image);

// How the pixels of a picture in memory are stored.
enum class PixelLayout {
    Indexed8,  // one byte per pixel, an index into the palette
    Rgb555,    // 16 bits per pixel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4
    Rgb565,    // 16 bits per pixel: red in bits 11 to 15, six bits of green in 5 to 10
};

// A picture in memory: height rows of width pixels, stride bytes apart. The palette of an indexed
// picture is 256 colours of four bytes each (red, green, blue, then one that is not used); null
// means every pixel is black.
struct PixelView {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    PixelLayout layout = PixelLayout::Rgb565;
    const uint8_t* palette = nullptr;
};

// The picture as RGBA with alpha 255: indexed pixels through the palette, 16-bit pixels with each
// field widened to 8 bits by repeating its top bits. Null pixels give a picture of that size whose
// bytes are all 0.
Image FromPixels(const PixelView& view);

}  // namespace gkimage
