#pragma once
#include <cstdint>

#include "simulation/Part.h"

// The rope constraint: a part with a rope on its first anchor pulls along its taut rope after it
// moved; 1 when the rope moved the part.
int32_t PropagateRopePull(Part* part);
