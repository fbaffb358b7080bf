#pragma once
#include <cstdint>

// Line clipping with exact rational parameters, so that any int coordinates clip and a cut end
// lands on the edge it was cut by.

// A clip parameter num / den, den > 0.
struct GKClipParam {
    int64_t num;
    int64_t den;
};

// One step of the clipping: narrows [t0, t1] by the edge test p * t <= q. False when the segment
// lies wholly outside the edge.
bool GKClipTest(int64_t p, int64_t q, GKClipParam* t0, GKClipParam* t1);

// Clips the segment p1-p2 to the rectangle left..right, top..bottom (all edges inclusive) and
// moves the endpoints onto it, rounded to the nearest pixel (halves away from zero). False when
// nothing of it is inside.
bool GKClipLine(int p1[2], int p2[2], int left, int top, int right, int bottom);
