#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// Making a part of a type: a record from the pool (world/PartPool.h) given the type's initial
// flags, default size and mass, its SetUp and RefreshShape run and its bounds taken.
bool InitPartOfType(SimWorld& world, Part* part, int32_t type);  // false when the type's SetUp fails
Part* CreatePart(SimWorld& world, int32_t type);  // in no list; null when the pool is empty or SetUp fails
// For parts spawned during a run: reuses a hidden run-made part of the type from the fixed or
// moving list when there is one, else creates a part; either way marked made during the run.
Part* CreateOrReusePart(SimWorld& world, int32_t type);
