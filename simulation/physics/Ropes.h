#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

struct RopeLink;

// The rope constraint, for a part with a rope on its first anchor after it moved: slack slides
// over the pulleys, a heavier end drags a lighter one, a rope end (type 49) takes rope off its
// side, and a taut rope holds the part at its rest length and tells the other end it was pulled.
// 1 when the rope moved the part.
int32_t PropagateRopePull(SimWorld& world, Part* part);
// The direction bits a pulled part gets: side 0 for end A, 1 for end B; moving 1 when the pulling
// end moves down, 0 when it moves up.
uint32_t RopePullDirection(const RopeLink* link, int32_t side, int32_t moving);
