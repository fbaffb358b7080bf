#pragma once
#include <string>
#include <vector>

#include "tools/gk/Image.h"

namespace gk {
// A 16-bit bitmap table (555) of the pictures, one cel each: alpha below 128 is transparent
// (stored as 0) and opaque black is nudged off it. False when the file cannot be written.
[[nodiscard]] bool WriteTable16(const std::string& out, const std::vector<gkimage::Image>& images);
}  // namespace gk
