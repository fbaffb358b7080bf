#pragma once
#include "simulation/world/Part.h"

struct SimWorld;

// The previous-frame fields = the current ones (positions, boxes, frames, values).
void SnapshotPart(SimWorld& world, Part* part);
// The selected part first, then every other part of the fixed and moving lists.
void SnapshotParts(SimWorld& world);
// Before and after a run: removes run-made parts and puts every other part back to its start.
void ResetMachine(SimWorld& world);
// A new record (in no list) copying the part's type, flags, frames, sizes and outline; null when
// the pool is empty.
Part* ClonePart(SimWorld& world, const Part* part);
