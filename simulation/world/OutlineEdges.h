#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

// The directions of an outline's edges, each kept in the point it leaves: the type loader writes
// them into a loaded table, the shape handlers into an outline of a part's own.

// Writes each edge's direction into its start point of the part's current outline (shared with
// every part of the type when it comes from the type's table).
void RefreshOutline(Part* part);
// Edge directions of n points wound clockwise on screen.
void RefreshOutlinePoints(OutlinePoint* points, int32_t n);
