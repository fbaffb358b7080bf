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
bool WritePng(const std::string& path, const Image& image);
// Any PNG arrives as 8-bit RGBA (alpha 255 where the file has none). False, and an empty image,
// when the file is missing or not a PNG.
bool ReadPng(const std::string& path, Image* image);

}  // namespace gkimage
