#pragma once
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Window.h"

// Window shapes: which pixels of a window's client area belong to it. A shaped window shows and
// takes the pointer only over those pixels; the desktop shows through the rest.
namespace platform {

struct WindowShape {
    Size size;
    std::vector<uint8_t> inside;  // a byte a pixel, rows top-down: 1 belongs to the window, 0 not
    friend bool operator==(const WindowShape&, const WindowShape&) = default;
};

// The pixels of a `size` area whose centres the closed polygon covers by the winding rule (a
// non-zero winding number), the points in pixel-corner coordinates: the polygon (0,0) (w,0)
// (w,h) (0,h) covers the w x h pixels at the origin exactly.
WindowShape PolygonShape(const std::vector<Point>& polygon, Size size);

// Gives the top-level window the shape. False where the system refuses shaped windows (the
// window stays rectangular) and for any other window.
bool SetWindowShape(WindowId window, const WindowShape& shape);

}  // namespace platform
