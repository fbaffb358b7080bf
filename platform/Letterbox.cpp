#include "platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

int32_t Edge(int32_t at, double scale, int32_t v) { return at + int32_t(std::lround(double(v) * scale)); }

}  // namespace

Point Letterbox::ToWindow(Point p) const {
    return {at.x + int32_t(std::floor((double(p.x) + 0.5) * scale)),
            at.y + int32_t(std::floor((double(p.y) + 0.5) * scale))};
}

Point Letterbox::ToPicture(Point w) const {
    return {int32_t(std::floor((double(w.x - at.x) + 0.5) / scale)),
            int32_t(std::floor((double(w.y - at.y) + 0.5) / scale))};
}

Rect Letterbox::ToWindow(Rect r) const {
    // Unscaled, the edges only move (the rounding below gives the same).
    if (scale == 1) return {at.x + r.x, at.y + r.y, r.w, r.h};
    const int32_t x0 = Edge(at.x, scale, r.x), y0 = Edge(at.y, scale, r.y);
    return {x0, y0, Edge(at.x, scale, r.x + r.w) - x0, Edge(at.y, scale, r.y + r.h) - y0};
}

Letterbox FitPicture(Size window, Size picture, bool wholeSteps) {
    Letterbox box;
    if (window.w <= 0 || window.h <= 0 || picture.w <= 0 || picture.h <= 0) return box;
    box.picture = picture;
    double scale = std::min(double(window.w) / picture.w, double(window.h) / picture.h);
    if (wholeSteps) scale = std::max(1.0, std::floor(scale));
    box.scale = scale;
    // The picture's scaled size as its edges are drawn, so that the bars are even.
    const int32_t w = Edge(0, scale, picture.w), h = Edge(0, scale, picture.h);
    box.at = {(window.w - w) / 2, (window.h - h) / 2};
    return box;
}

}  // namespace platform
