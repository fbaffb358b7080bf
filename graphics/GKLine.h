#pragma once
#include <cstdint>

// Line clipping in 16.16 fixed point (the products are 64-bit, so any int coordinates clip).

// One step of the clipping: narrows [t0, t1] (16.16) by the edge test p * t <= q. False when the
// segment lies wholly outside the edge.
bool GKClipTest(int64_t p, int64_t q, int32_t* t0, int32_t* t1);

// Clips the segment p1-p2 to the rectangle left..right, top..bottom (all edges inclusive) and
// moves the endpoints onto it, rounded to the nearest pixel. False when nothing of it is inside.
bool GKClipLine(int p1[2], int p2[2], int left, int top, int right, int bottom);
