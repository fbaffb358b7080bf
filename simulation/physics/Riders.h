#pragma once
#include "simulation/world/Part.h"

struct SimWorld;

// Carriers (types 17 and 108) take the parts standing in them along: the riders are chained
// through chainNext from the carrier's own chainNext.

// Is the part on the carrier's rider chain?
bool IsRider(const Part* carrier, const Part* part);
// Rebuilds the carrier's rider chain from the other moving parts whose foot lies in it.
void GatherRiders(SimWorld& world, Part* carrier);
// Every rider takes the carrier's motion this frame, from where it stood at the frame's start.
void MoveRiders(SimWorld& world, Part* carrier);
