#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

// Small reactive parts: the trigger plate 25, the heat lamp 30, the flyer 32, the walker 33, the
// spring punch 35, the small rocket 36, the spring pad 39, the burner 45 and the turnable block 47.

// The handler rows and data contracts of these types.
PartFamily PunchFamily();

// Any non-zero code mirrors left-right; then the shape, the bounds and the redraw marks.
void MirrorFlipBounded(Part* part, int32_t code);

void TriggerPlateShape(Part* part);
int32_t TriggerPlateCollide(Part* mover);
void TriggerPlateTick(Part* part);

// The lamp's target: its first seat, chosen by its tick (null while it has none).
void HeatLampTick(Part* part);
void HeatLampFlip(Part* part, int32_t code);
void HeatLampDraw(Part* part, int32_t layer);

void FlyerShape(Part* part);
int32_t FlyerCollide(Part* mover);
void FlyerTick(Part* part);

void SmallWalkerShape(Part* part);
int32_t SmallWalkerCollide(Part* mover);
void SmallWalkerTick(Part* part);

void SpringPunchShape(Part* part);
int32_t SpringPunchCollide(Part* mover);
void SpringPunchTick(Part* part);

// The small rocket's orientation: 0 up, 1 right, 2 left, from its start frame.
int32_t SmallRocketDirection(const Part* part);
void SmallRocketShape(Part* part);
void SmallRocketFlip(Part* part, int32_t code);
void SmallRocketTick(Part* part);

void SpringPadShape(Part* part);
int32_t SpringPadCollide(Part* mover);
void SpringPadTick(Part* part);

void BurnerShape(Part* part);
void BurnerTick(Part* part);

void TurnableBlockShape(Part* part);
void TurnableBlockFlip(Part* part, int32_t code);
