#pragma once
#include <cstdint>

#include "simulation/world/FixMath.h"

// A convex polygon of 3 to 6 vertices filled with one 16-bit pixel value straight into
// GKCurrentBuffer, cut to its clip rectangle. A triangle is filled the same in either winding.
struct ConvexPolygon {
    int32_t count = 0;
    IntPoint points[6] = {};
};

void FillConvexPolygon(ConvexPolygon polygon, uint16_t colour);
// FillConvexPolygon of three points between the buffer's Prepare and Unprepare.
void FillTriangle(const IntPoint points[3], uint16_t colour);
