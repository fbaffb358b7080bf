#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// Parts whose touches and turns change only how they look: the squashing ball 59, the four-times
// animator 65, the two-layer scenery 71 and the turnable block 47. Their rows are in their
// families' files (SmallTypes, Punches).

constexpr int32_t kBackLayerFrames = 5;  // the scenery's front layer draws frame + 5

void SquashShape(SimWorld& world, Part* part);
int32_t SquashCollide(SimWorld& world, Part* mover);
void SquashTick(SimWorld& world, Part* part);

int32_t FourTimesCollide(SimWorld& world, Part* mover);
void FourTimesTick(SimWorld& world, Part* part);

void TwoLayerShape(SimWorld& world, Part* part);
void TwoLayerDraw(SimWorld& world, Part* part, int32_t layer);

void TurnableBlockShape(SimWorld& world, Part* part);
void TurnableBlockFlip(SimWorld& world, Part* part, int32_t code);
