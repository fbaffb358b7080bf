#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GKBuffer;

// PNG files for golden pictures: 8-bit RGBA, rows top-down, no interlace.
namespace png {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

bool Write(const std::string& path, const Image& image);
// False (and an empty image) when the file is missing or not a PNG.
bool Read(const std::string& path, Image* image);

// A buffer's pixels as RGBA: 8-bit through its palette, 16-bit by its pixel format (555 or 565),
// each channel widened by repeating its top bits. Alpha is 255.
Image FromBuffer(const GKBuffer& buffer);

// Compares the buffer with tests/golden/<name>.png, or writes that file when GK_REGENERATE_GOLDEN
// is set. On a difference the picture drawn is written beside the test's temporary files and its
// path is part of the message. Empty when they agree.
std::string CompareWithGolden(const GKBuffer& buffer, const std::string& name);

}  // namespace png
