#pragma once
#include <algorithm>
#include <cstdint>

// A rectangle by its top-left corner and size; the base of every hotspot.
struct GKRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// A rectangle by its edges; right and bottom are exclusive.
struct GKRectLTRB {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Where two rectangles overlap; 0 wide or high when they do not.
inline GKRect GKIntersectRects(const GKRect& a, const GKRect& b) {
    const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
