#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// The small creatures that hop, fly or walk about by themselves: the hopping creature 12, the
// flyer 32 and the small walker 33. Their rows are in their families' files (ReactiveParts,
// Punches).

void HopperShape(SimWorld& world, Part* part);
int32_t HopperCollide(SimWorld& world, Part* mover);
void HopperTick(SimWorld& world, Part* part);
// A creature below its startle frame goes to it (value 0).
void StartleHopper(SimWorld& world, Part* part);

void FlyerShape(SimWorld& world, Part* part);
int32_t FlyerCollide(SimWorld& world, Part* mover);
void FlyerTick(SimWorld& world, Part* part);

void SmallWalkerShape(SimWorld& world, Part* part);
int32_t SmallWalkerCollide(SimWorld& world, Part* mover);
void SmallWalkerTick(SimWorld& world, Part* part);
