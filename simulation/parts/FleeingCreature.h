#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/PlainParts.h"
#include "simulation/world/Part.h"

struct SimWorld;

// The fleeing creature 42: it rests, idles and walks in strides of seven frames, walking away from
// a hopping creature (12) in reach and towards food (52), at which it turns and feeds. Two
// variants of the same frames: plain below the start of its sequence 10, fed from there on.

// The handler rows and data contracts of the type.
PartFamily FleeingCreatureFamily();

// The x change of the k-th frame of a stride, k = 1 .. 7 (0 outside).
int32_t StrideStep(int32_t k);

void FleeingCreatureShape(SimWorld& world, Part* part);
int32_t FleeingCreatureCollide(SimWorld& world, Part* mover);
void FleeingCreatureTick(SimWorld& world, Part* part);
