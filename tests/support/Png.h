#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gk/Image.h"

class GKBuffer;

// PNG files for golden pictures: 8-bit RGBA, rows top-down, no interlace. The PNG code itself is
// the data tool's (tools/gk/Image.h).
namespace png {

using Image = gkimage::Image;

inline bool Write(const std::string& path, const Image& image) { return gkimage::WritePng(path, image); }
// False (and an empty image) when the file is missing or not a PNG.
inline bool Read(const std::string& path, Image* image) { return gkimage::ReadPng(path, image); }

// A buffer's pixels as RGBA: 8-bit through its palette, 16-bit by its pixel format (555 or 565),
// each channel widened by repeating its top bits. Alpha is 255.
Image FromBuffer(const GKBuffer& buffer);

// Compares the buffer with tests/golden/<name>.png, or writes that file when GK_REGENERATE_GOLDEN
// is set. On a difference the picture drawn is written beside the test's temporary files and its
// path is part of the message. Empty when they agree.
std::string CompareWithGolden(const GKBuffer& buffer, const std::string& name);

}  // namespace png
