#include "platform/WindowShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Backend.h"

namespace platform {
namespace {

// One edge of the polygon that is not horizontal, from its upper end to its lower one.
struct Edge {
    int32_t yTop = 0;
    int32_t yBottom = 0;  // exclusive: the edge crosses the pixel centres of rows yTop..yBottom-1
    double xAtTop = 0;    // where it crosses the centre line of row yTop
    double slope = 0;     // x per row
    int winding = 0;      // +1 going down, -1 going up
};

struct Crossing {
    double x;
    int winding;
};

}  // namespace

WindowShape PolygonShape(const std::vector<Point>& polygon, Size size) {
    WindowShape shape;
    shape.size = {std::max(size.w, 0), std::max(size.h, 0)};
    shape.inside.assign(size_t(shape.size.w) * size_t(shape.size.h), 0);
    if (polygon.size() < 3 || shape.inside.empty()) return shape;

    std::vector<Edge> edges;
    for (size_t i = 0; i < polygon.size(); ++i) {
        Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y) continue;
        Edge e;
        e.winding = b.y > a.y ? 1 : -1;
        if (b.y < a.y) std::swap(a, b);
        // Integer corners: the centres of rows a.y .. b.y-1 lie between the ends.
        e.yTop = a.y;
        e.yBottom = b.y;
        e.slope = double(b.x - a.x) / double(b.y - a.y);
        e.xAtTop = a.x + e.slope * 0.5;
        edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });

    std::vector<Crossing> crossings;
    size_t nextEdge = 0;
    std::vector<const Edge*> active;
    const int32_t firstRow = edges.empty() ? 0 : std::max(edges.front().yTop, 0);
    for (int32_t y = firstRow; y < shape.size.h; ++y) {
        while (nextEdge < edges.size() && edges[nextEdge].yTop <= y) active.push_back(&edges[nextEdge++]);
        std::erase_if(active, [y](const Edge* e) { return e->yBottom <= y; });
        if (active.empty()) {
            if (nextEdge == edges.size()) break;
            continue;
        }
        crossings.clear();
        for (const Edge* e : active) crossings.push_back({e->xAtTop + e->slope * (y - e->yTop), e->winding});
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        uint8_t* row = shape.inside.data() + size_t(y) * size_t(shape.size.w);
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].winding;
            if (winding == 0) continue;
            // The pixels whose centre x + 0.5 lies in [from, to).
            double from = crossings[i].x - 0.5, to = crossings[i + 1].x - 0.5;
            int32_t left = std::max<int32_t>(0, int32_t(std::ceil(from)));
            int32_t right = std::min<int32_t>(shape.size.w, int32_t(std::ceil(to)));
            if (right > left) std::memset(row + left, 1, size_t(right - left));
        }
    }
    return shape;
}

bool SetWindowShape(WindowId window, const WindowShape& shape) {
    if (window == 0 || window != TopLevelWindow()) return false;
    if (shape.inside.size() != size_t(shape.size.w) * size_t(shape.size.h)) return false;
    return CurrentBackend().SetWindowShape(shape);
}

}  // namespace platform
