#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"

struct SimWorld;

// Parts that burn, light others or put flames out: the heat lamp 30, the small rocket 36, the
// burner 45, the striker 78 that burns once lit, the firework 80, the flame 138 and the puffer 16.
// Their rows are in their families' files (Punches, SmallTypes, ReactiveParts).

// The striker's burning frames begin at its sequence 7; without full animations frames 28 and 30
// alternate.
constexpr int32_t kStrikerBurning = 7;
constexpr int32_t kStrikerFlameA = 28, kStrikerFlameB = 30;
constexpr int32_t kFireworkTop = 40;  // a flying firework above this y bursts at once
// The firework's burst starts the creature wheels it reaches; they are fixed parts.
constexpr int32_t kFireworkBurstStarts[] = {kCreatureWheel};
constexpr TypeSearch kFireworkBurstSearch{.lists = kListFixed, .types = kFireworkBurstStarts};
// The puffer's draught reaches the draught types in either list.
constexpr TypeSearch kPuffSearch{.lists = kListFixed | kListMoving, .types = kDraughtTypes};

// The lamp's target: its first seat, chosen by its tick (null while it has none).
void HeatLampTick(SimWorld& world, Part* part);
void HeatLampFlip(SimWorld& world, Part* part, int32_t code);
void HeatLampDraw(SimWorld& world, Part* part, int32_t layer);

// The small rocket's orientation: 0 up, 1 right, 2 left, from its start frame.
int32_t SmallRocketDirection(SimWorld& world, const Part* part);
void SmallRocketShape(SimWorld& world, Part* part);
void SmallRocketFlip(SimWorld& world, Part* part, int32_t code);
void SmallRocketTick(SimWorld& world, Part* part);

void BurnerShape(SimWorld& world, Part* part);
void BurnerTick(SimWorld& world, Part* part);

void StrikerShape(SimWorld& world, Part* part);
int32_t StrikerCollide(SimWorld& world, Part* mover);
void StrikerTick(SimWorld& world, Part* part);

void FireworkShape(SimWorld& world, Part* part);
void FireworkTick(SimWorld& world, Part* part);

void FlameShape(SimWorld& world, Part* part);
void FlameTick(SimWorld& world, Part* part);

void PufferShape(SimWorld& world, Part* part);
int32_t PufferCollide(SimWorld& world, Part* mover);
void PufferTick(SimWorld& world, Part* part);
