/*
 * Clips lines to a buffer's clip rectangle and draws them. GKClipLine first settles the common
 * cases by their bounds. It then narrows the parameter range [0, 1] with GKClipTest, once per
 * edge, and moves any cut end with Place. GKBuffer::DrawLine then fills a single column or a set
 * of spans between Prepare and Unprepare.
 */
#include "graphics/GKLine.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKSpan.h"

namespace {

bool Greater(const GKClipParam& a, const GKClipParam& b) {
    // Fractions are compared by cross-multiplying, which holds because both denominators are
    // positive; the 128-bit products cannot overflow for 64-bit parts.
    return __int128{a.num} * b.den > __int128{b.num} * a.den;
}

// v + round(d * t), halves away from zero; exact for any int ends.
int64_t Place(int64_t v, int64_t d, const GKClipParam& t) {
    const __int128 n = __int128{d} * t.num;
    const __int128 half = t.den / 2;
    // Rounds the magnitude and restores the sign: d 5 at t 1/2 gives (5 + 1) / 2, that is 3; d -5
    // gives -3.
    const __int128 r = n >= 0 ? (n + half) / t.den : -((-n + half) / t.den);
    return v + int64_t(r);
}

}  // namespace

bool GKClipTest(int64_t p, int64_t q, GKClipParam* t0, GKClipParam* t1) {
    if (p == 0) return q >= 0;
    // The ratio q / p, with both signs flipped when p is negative so that the denominator stays
    // positive.
    const GKClipParam r = p < 0 ? GKClipParam{-q, -p} : GKClipParam{q, p};
    // Negative p is where the segment enters the edge's inside: the ratio raises t0, and a ratio
    // past t1 leaves nothing. Positive p is where it leaves: the ratio lowers t1.
    if (p < 0) {
        if (Greater(r, *t1)) return false;
        if (Greater(r, *t0)) *t0 = r;
    } else {
        if (Greater(*t0, r)) return false;
        if (Greater(*t1, r)) *t1 = r;
    }
    return true;
}

bool GKClipLine(int p1[2], int p2[2], int left, int top, int right, int bottom) {
    if (right < left || bottom < top) return false;
    // Most lines lie wholly inside, or wholly beyond one edge: answered without the parameters.
    auto inside = [&](const int p[2]) {
        return p[0] >= left && p[0] <= right && p[1] >= top && p[1] <= bottom;
    };
    if (inside(p1) && inside(p2)) return true;
    if ((p1[0] < left && p2[0] < left) || (p1[0] > right && p2[0] > right) || (p1[1] < top && p2[1] < top) ||
        (p1[1] > bottom && p2[1] > bottom))
        return false;
    const int64_t x1 = p1[0], y1 = p1[1];
    const int64_t dx = int64_t{p2[0]} - x1, dy = int64_t{p2[1]} - y1;
    GKClipParam t0{0, 1}, t1{1, 1};
    if (!GKClipTest(-dx, x1 - left, &t0, &t1) || !GKClipTest(dx, right - x1, &t0, &t1) ||
        !GKClipTest(-dy, y1 - top, &t0, &t1) || !GKClipTest(dy, bottom - y1, &t0, &t1))
        return false;
    // Exact parameters put a cut end on its edge and the other coordinate within half a pixel of
    // the line, which rounds to a pixel inside the rectangle.
    auto place = [&](int p[2], const GKClipParam& t) {
        p[0] = static_cast<int>(Place(x1, dx, t));
        p[1] = static_cast<int>(Place(y1, dy, t));
    };
    if (t1.num < t1.den) place(p2, t1);
    if (t0.num > 0) place(p1, t0);
    return true;
}

void GKBuffer::DrawLine(const int line[4]) {
    if (IsNull()) return;
    int p1[2] = {line[0], line[1]}, p2[2] = {line[2], line[3]};
    // The clip's right and bottom edges are inclusive here, hence the - 1.
    if (!GKClipLine(p1, p2, clip_.x, clip_.y, clip_.x + clip_.w - 1, clip_.y + clip_.h - 1)) return;
    const int rows = std::abs(p2[1] - p1[1]) + 1;
    const int firstRow = std::min(p1[1], p2[1]);
    if (p1[0] == p2[0]) {
        Prepare(0);
        if (pixels_) GKFillColumn(pixels_, stride_, bytesPerPixel_, p1[0], firstRow, rows, color_);
        Unprepare(0);
    } else if (GKSpan* spans = GKSpanPool::Reserve(rows)) {
        GKBuildLineSpans(spans, p1, p2);
        Prepare(0);
        if (pixels_) GKFillLineSpans(pixels_, stride_, bytesPerPixel_, spans, rows, firstRow, color_);
        Unprepare(0);
    }
    // The dirty area is taken from the unclipped line, with the clip passed along.
    if (TracksDirty()) dirty_->AddLine(line, &clip_);
}
