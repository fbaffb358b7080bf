#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// Colours and the lines of ropes and belts, drawn into GKCurrentBuffer in screen pixels.

// SelectColour's "the current colour" argument.
constexpr int32_t kCurrentColour = 0x12340000;
// Rope and belt colours: each draws two edges and a middle line.
constexpr int32_t kBeltColour = 132;
constexpr int32_t kRope76Colour = 133;
constexpr int32_t kRope10Colour = 134;

// The palette index of a colour number: 0 is 20, 1-15 are 16-30, a negative number is its
// absolute value, others stand; kCurrentColour is the current index under the same rules.
int32_t ColourIndex(SimWorld& world, int32_t n);
// Sets the buffer's colour to ColourIndex(n); an index below 256 becomes the current colour.
int32_t SelectColour(SimWorld& world, int32_t n);
// Two edge lines a pixel either side and a middle line, in the current colour's shades.
void DrawThickLine(SimWorld& world, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A quadratic curve through 2^level + 1 points joined by thick lines; colour -1 keeps the current.
void DrawCurve(SimWorld& world, int32_t colour, int32_t level, int32_t x0, int32_t x1, int32_t x2, int32_t y0,
               int32_t y1, int32_t y2);
// A thick line below a sag of 5, else a curve sagging `sag` pixels below the middle.
void DrawSagLine(SimWorld& world, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sag);
// The Draw handlers of the belt (type 8) and the ropes (10, 76).
void DrawBelt(SimWorld& world, Part* part, int32_t layer);
void DrawRope(SimWorld& world, Part* part, int32_t layer);
