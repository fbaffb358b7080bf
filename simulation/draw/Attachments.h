#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// The redraw marks of a part and of the belt and ropes joined to it.

// Is the belt drawn: BeltInReachWith, a belt still to be laid on its second wheel asking the
// editor's picking (the world's hook) for a free wheel under the cursor.
bool BeltDrawnInReach(SimWorld& world, const BeltLink* belt);

// redrawCode = code (not for type 49), then the same code for the part's belt and rope parts.
void UpdateAttachments(SimWorld& world, Part* part, int32_t code);
// UpdateAttachments(part, 1), InvalidateAttachments(part, 1) and InvalidatePart(part, 1).
void MarkPartMoved(SimWorld& world, Part* part);
// The frame's last pass: MarkPartMoved for each shown part in play, fixed list then moving, that
// moved or changed frame; then the world's check.
void MarkMovedParts(SimWorld& world);
// Erase rectangles (count 1) for the part's belt and ropes: `which` as for InvalidatePart.
void InvalidateAttachments(SimWorld& world, Part* part, int32_t which);
// Erase rectangles (count 1) over the part: which 0 its extent, bits 1 or 2 its previous box,
// bit 4 its current box; a belt or rope its lines. Nothing during a trial flip.
void InvalidatePart(SimWorld& world, Part* part, int32_t which);
// Erase rectangles along a rope's previous path (bits 1 or 2 of which); `stopped` takes the
// whole path, running only its end segments.
void InvalidateRope(SimWorld& world, Part* ropePart, int32_t which, bool stopped);
