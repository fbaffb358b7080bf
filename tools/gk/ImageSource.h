#pragma once
#include <string>

#include "tools/gk/Image.h"

namespace gk {

// Loads a source picture as RGBA: a PNG as it is, an SVG rasterised at width x height (0 x 0: its
// own size). False with a message in `error` when it cannot be read ("cannot open PATH: reason"
// when it does not open).
[[nodiscard]] bool LoadImageSource(const std::string& path, int width, int height, gkimage::Image* out,
                                   std::string* error);

// Parses "WxH" (e.g. "48x32"); false for anything else or a side outside 1..32767.
[[nodiscard]] bool ParseSize(const std::string& text, int* width, int* height);

}  // namespace gk
