#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

class KogAnim;
struct EraseRect;

// The corners where joining walls meet, drawn over the walls and marked for redrawing. A joining
// wall keeps the corner code of its first end (left or top) in value and of its second end in
// value2; 0 is no corner. The walls' family computes the codes.

// The thick wall's sequence of corner frames.
constexpr int32_t kThickWallCornerSequence = 3;

// Draws the part's corners; after its draw layer.
void DrawWallJoins(SimWorld& world, Part* part);
// Erase rectangles over the part's corners, counted down over `count` frames.
void InvalidateWallJoins(SimWorld& world, Part* part, int32_t count);
// Non-zero when a corner's rectangle meets the node (a turned node is taken from its other side).
int32_t WallJoinsMeetRect(SimWorld& world, const Part* part, const EraseRect* node);
// Draws a frame where the screen is restored this frame: once, clipped to the playfield, when a
// copy rectangle holds it whole, else once clipped to each copy rectangle it meets.
void DrawJoinFrame(SimWorld& world, KogAnim* anim, int32_t frame, int32_t x, int32_t y, int32_t orientation);
