#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// The handlers a type record gets for the slots its family does not fill.
int32_t DefaultCollide(SimWorld& world, Part* mover);  // 1: the standard response runs
void DefaultTick(SimWorld& world, Part* part);
// outline = frame 0 of the type's table, then its edge directions; nothing without a table.
void DefaultRefreshShape(SimWorld& world, Part* part);
// 1 and 2 toggle a mirror, 15 steps 0 -> X -> X+Y -> Y -> 0; then shape, bounds and redraw marks.
void DefaultFlip(SimWorld& world, Part* part, int32_t code);
void DefaultResized(SimWorld& world, Part* part);
int32_t DefaultPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t direction,
                      int32_t mass, int32_t momentum);
// Draws the part's frame through its type's animation when the layer is one of the type's (or
// the part is selected), mirrored inside the image as its flips say.
void DefaultDraw(SimWorld& world, Part* part, int32_t layer);
