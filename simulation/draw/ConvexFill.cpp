#include "simulation/draw/ConvexFill.h"

#include <algorithm>
#include <utility>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"

namespace {

// Follows one chain of edges from the top vertex down, a scanline at a time: x steps by the
// quotient of dx / dy per line with the remainder carried in an error term. Edges of zero height
// are passed over; the walk ends once the chain turns upwards (past its last vertex).
class EdgeWalker {
public:
    EdgeWalker(const ConvexPolygon& p, int32_t start, int32_t direction)
        : p_(p), at_(start), direction_(direction) {}

    // Moves to row y (rows come in increasing order); false once the chain has ended above it.
    bool MoveTo(int32_t y) {
        while (!onEdge_ || y > endY_) {
            if (edges_++ >= p_.count) return false;
            int32_t next = (at_ + direction_ + p_.count) % p_.count;
            const IntPoint& a = p_.points[at_];
            const IntPoint& b = p_.points[next];
            if (b.y < a.y) return false;
            at_ = next;
            if (b.y == a.y) continue;
            dy_ = b.y - a.y;
            step_ = (b.x - a.x) / dy_;
            remainder_ = (b.x - a.x) % dy_;
            error_ = 0;
            x_ = a.x;
            row_ = a.y;
            endY_ = b.y;
            onEdge_ = true;
        }
        for (; row_ < y; ++row_) {
            x_ += step_;
            error_ += remainder_;
            if (remainder_ > 0 && error_ >= dy_) ++x_, error_ -= dy_;
            if (remainder_ < 0 && error_ <= -dy_) --x_, error_ += dy_;
        }
        return true;
    }
    int32_t X() const { return x_; }

private:
    const ConvexPolygon& p_;
    int32_t at_, direction_;
    int32_t edges_ = 0;
    bool onEdge_ = false;
    int32_t x_ = 0, row_ = 0, endY_ = 0, dy_ = 1, step_ = 0, remainder_ = 0, error_ = 0;
};

}  // namespace

void FillConvexPolygon(ConvexPolygon polygon, uint16_t colour) {
    if (polygon.count < 3 || polygon.count > 6) return;
    IntPoint* v = polygon.points;
    if (polygon.count == 3) {
        int64_t cross =
            int64_t(v[1].x - v[0].x) * (v[2].y - v[0].y) - int64_t(v[1].y - v[0].y) * (v[2].x - v[0].x);
        if (cross < 0) std::swap(v[0], v[2]);
    }
    int32_t top = 0, minX = v[0].x, maxX = v[0].x, maxY = v[0].y;
    for (int32_t i = 1; i < polygon.count; ++i) {
        if (v[i].y < v[top].y) top = i;
        minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x), maxY = std::max(maxY, v[i].y);
    }
    GKBuffer* b = GKCurrentBuffer;
    const GKRect& clip = b->Clip();
    const int32_t topY = v[top].y;
    if (maxY == topY || maxX == minX || b->BytesPerPixel() != 2 || !b->Pixels()) return;
    if (maxX < clip.x || minX >= clip.x + clip.w || maxY < clip.y || topY >= clip.y + clip.h) return;
    EdgeWalker forward(polygon, top, 1), backward(polygon, top, -1);
    const int32_t clipBottom = std::min(maxY, clip.y + clip.h - 1);
    for (int32_t y = topY; y <= clipBottom && forward.MoveTo(y) && backward.MoveTo(y); ++y) {
        if (y >= clip.y) {
            int32_t left = std::max(std::min(forward.X(), backward.X()), clip.x);
            int32_t right = std::min(std::max(forward.X(), backward.X()), clip.x + clip.w - 1);
            if (left <= right) {
                auto* row = reinterpret_cast<uint16_t*>(b->Pixels() + int64_t(b->Stride()) * y) + left;
                std::fill_n(row, right - left + 1, colour);
            }
        }
    }
}

void FillTriangle(const IntPoint points[3], uint16_t colour) {
    ConvexPolygon p;
    p.count = 3;
    std::copy(points, points + 3, p.points);
    GKCurrentBuffer->Prepare(0);
    FillConvexPolygon(p, colour);
    GKCurrentBuffer->Unprepare(0);
}
