#pragma once
#include <cstdint>

namespace platform {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t w = 0;
    int32_t h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// x, y of the top-left corner and a width and height; the right and bottom edges are outside.
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool Contains(Point p) const {
        return p.x >= x && p.y >= y && int64_t(p.x) - x < w && int64_t(p.y) - y < h;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace platform
