#pragma once
#include <string>

#include "tools/gk/Image.h"

namespace gk {

// Loads a source picture as RGBA: a PNG as it is, an SVG rasterised at width x height (0 x 0: its
// own size). False when it cannot be read, the message in GKLastErrorText: GKErrNotFound when it
// does not open ("cannot open PATH: reason") or SVG pictures cannot be drawn, else GKErrBadFormat.
[[nodiscard]] bool LoadImageSource(const std::string& path, int width, int height, gkimage::Image* out);

// Parses "WxH" (e.g. "48x32"); false for anything else or a side outside 1..32767.
[[nodiscard]] bool ParseSize(const std::string& text, int* width, int* height);

}  // namespace gk
