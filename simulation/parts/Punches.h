#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Small reactive parts: the trigger plate 25, the heat lamp 30, the flyer 32, the walker 33, the
// spring punch 35, the small rocket 36, the spring pad 39, the burner 45 and the turnable block 47.

// The handler rows and data contracts of these types.
PartFamily PunchFamily();

// Any non-zero code mirrors left-right; then the shape, the bounds and the redraw marks.
void MirrorFlipBounded(SimWorld& world, Part* part, int32_t code);

void TriggerPlateShape(SimWorld& world, Part* part);
int32_t TriggerPlateCollide(SimWorld& world, Part* mover);
void TriggerPlateTick(SimWorld& world, Part* part);

// The lamp's target: its first seat, chosen by its tick (null while it has none).
void HeatLampTick(SimWorld& world, Part* part);
void HeatLampFlip(SimWorld& world, Part* part, int32_t code);
void HeatLampDraw(SimWorld& world, Part* part, int32_t layer);

void FlyerShape(SimWorld& world, Part* part);
int32_t FlyerCollide(SimWorld& world, Part* mover);
void FlyerTick(SimWorld& world, Part* part);

void SmallWalkerShape(SimWorld& world, Part* part);
int32_t SmallWalkerCollide(SimWorld& world, Part* mover);
void SmallWalkerTick(SimWorld& world, Part* part);

void SpringPunchShape(SimWorld& world, Part* part);
int32_t SpringPunchCollide(SimWorld& world, Part* mover);
void SpringPunchTick(SimWorld& world, Part* part);

// The small rocket's orientation: 0 up, 1 right, 2 left, from its start frame.
int32_t SmallRocketDirection(SimWorld& world, const Part* part);
void SmallRocketShape(SimWorld& world, Part* part);
void SmallRocketFlip(SimWorld& world, Part* part, int32_t code);
void SmallRocketTick(SimWorld& world, Part* part);

void SpringPadShape(SimWorld& world, Part* part);
int32_t SpringPadCollide(SimWorld& world, Part* mover);
void SpringPadTick(SimWorld& world, Part* part);

void BurnerShape(SimWorld& world, Part* part);
void BurnerTick(SimWorld& world, Part* part);

void TurnableBlockShape(SimWorld& world, Part* part);
void TurnableBlockFlip(SimWorld& world, Part* part, int32_t code);
