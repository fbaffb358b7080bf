#pragma once
#include "simulation/physics/CollisionGrid.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Puts the part at (x, y) as where it starts: previous and start position the same, fixed-point
// position set. The bounds are the caller's to update once the shape is set.
void PlaceAtStart(Part* part, int32_t x, int32_t y);
// Box position from x, y and the current frame's box (mirror offsets included), after
// UpdateImageBox has set the sizes.
void UpdateBounds(SimWorld& world, Part* part);
// UpdateBounds for a part whose place alone changed, by (dx, dy), since its last UpdateBounds: the
// boxes move with it. Inline: the collisions call it for every hit.
inline void MoveBounds(SimWorld& world, Part* part, int32_t dx, int32_t dy) {
    part->boxX += dx;
    part->boxY += dy;
    part->extentX += dx;
    part->extentY += dy;
    RefileInCollisionGrid(CollisionGridOf(world), part);
}
// Image, box, size and extent by type: the rules differ for walls, scenery, four-length parts,
// frame-sized parts, belts and ropes, type 71 and type 54.
void UpdateImageBox(SimWorld& world, Part* part);
// Does the part's size come from its current frame's box, and does its animation lack that frame?
// UpdateImageBox then shrinks it to a point that collides with nothing.
bool FrameBoxMissing(SimWorld& world, const Part* part);
// Types whose image is the box of their current frame (each frame is a look of its own size).
bool SizedByFrame(int32_t type);
// The box size of type 54 for a frame; frames past the table use its last row.
void Type54Box(int32_t frame, int32_t& w, int32_t& h);
