#include "graphics/GKLine.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKSpan.h"

namespace {

constexpr int32_t kOne = 0x10000;

// round(v / 65536), halves away from zero.
int64_t RoundFixed(int64_t v) { return v >= 0 ? (v + 0x8000) >> 16 : -((-v + 0x8000) >> 16); }

}  // namespace

bool GKClipTest(int64_t p, int64_t q, int32_t* t0, int32_t* t1) {
    if (p == 0) return q >= 0;
    int64_t r = (q * 65536) / p;
    if (p < 0) {
        if (r > *t1) return false;
        if (r > *t0) *t0 = static_cast<int32_t>(r);
    } else {
        if (r < *t0) return false;
        if (r < *t1) *t1 = static_cast<int32_t>(r);
    }
    return true;
}

bool GKClipLine(int p1[2], int p2[2], int left, int top, int right, int bottom) {
    if (right < left || bottom < top) return false;
    const int64_t x1 = p1[0], y1 = p1[1];
    const int64_t dx = int64_t{p2[0]} - x1, dy = int64_t{p2[1]} - y1;
    int32_t t0 = 0, t1 = kOne;
    if (!GKClipTest(-dx, x1 - left, &t0, &t1) || !GKClipTest(dx, right - x1, &t0, &t1) ||
        !GKClipTest(-dy, y1 - top, &t0, &t1) || !GKClipTest(dy, bottom - y1, &t0, &t1))
        return false;
    // The truncated parameters can round a far endpoint one pixel past an edge: keep it inside.
    auto place = [&](int p[2], int32_t t) {
        p[0] = static_cast<int>(std::clamp<int64_t>(x1 + RoundFixed(dx * t), left, right));
        p[1] = static_cast<int>(std::clamp<int64_t>(y1 + RoundFixed(dy * t), top, bottom));
    };
    if (t1 < kOne) place(p2, t1);
    if (t0 > 0) place(p1, t0);
    return true;
}

void GKBuffer::DrawLine(const int line[4]) {
    if (IsNull()) return;
    int p1[2] = {line[0], line[1]}, p2[2] = {line[2], line[3]};
    if (!GKClipLine(p1, p2, clip.x, clip.y, clip.x + clip.w - 1, clip.y + clip.h - 1)) return;
    const int rows = std::abs(p2[1] - p1[1]) + 1;
    if (GKSpan* spans = GKSpanPool::Reserve(rows)) {
        GKBuildLineSpans(spans, p1, p2);
        const int firstRow = std::min(p1[1], p2[1]);
        Prepare(0);
        if (pixels && bytesPerPixel == 1) GKFillSpans8(pixels, stride, spans, firstRow, color);
        if (pixels && bytesPerPixel == 2) GKFillSpans16(pixels, stride, spans, firstRow, color);
        Unprepare(0);
    }
    if (TracksDirty()) dirty->AddLine(line, &clip);
}
