#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Explosives and triggers: the explosion 41, the shot 20, the fused charge 19, the double charge
// 55, the impact charge 74, the rocket 70 and the walking creature 109. Their common end is the
// explosion, a run-made fixed part that throws, sets off and blasts what lies near it on its
// first step.
constexpr Fix9 kShotSpeed = 12288;

// The handler rows and data contracts of these types.
PartFamily ExplosiveFamily();

// An explosion at (x - 15, y - 19); the part is hidden at the last frame of the fused charge's
// animation. Nothing is made when the pool is used up, and a hidden part does not explode again.
void Explode(SimWorld& world, Part* part);
// The explosion's first step in reach of a wall of the destructible kinds: the wall is cut where
// the blast's box crosses it, into a shorter wall, two walls or none.
void BlastWall(SimWorld& world, Part* wall, const Part* explosion);

void ExplosionTick(SimWorld& world, Part* part);

void ShotShape(SimWorld& world, Part* part);
void ShotTick(SimWorld& world, Part* part);
int32_t ShotCollide(SimWorld& world, Part* mover);

void FusedChargeShape(SimWorld& world, Part* part);
void FusedChargeTick(SimWorld& world, Part* part);
int32_t FusedChargeCollide(SimWorld& world, Part* mover);

void DoubleChargeTick(SimWorld& world, Part* part);
int32_t DoubleChargeCollide(SimWorld& world, Part* mover);
void BurstDoubleCharge(SimWorld& world, Part* part);

void ImpactChargeTick(SimWorld& world, Part* part);
int32_t ImpactChargeCollide(SimWorld& world, Part* mover);
void BurstImpactCharge(SimWorld& world, Part* part);

// The rocket's orientation: 0 up, 1 right, 2 left, from its start frame.
int32_t RocketDirection(SimWorld& world, const Part* part);
// The first frame of its ignition in the orientation d.
int32_t RocketIgnitionFrame(SimWorld& world, int32_t d);
void RocketShape(SimWorld& world, Part* part);
void RocketFlip(SimWorld& world, Part* part, int32_t code);
void RocketTick(SimWorld& world, Part* part);
int32_t RocketCollide(SimWorld& world, Part* mover);
void BurstRocket(SimWorld& world, Part* part);

void WalkerShape(SimWorld& world, Part* part);
void WalkerTick(SimWorld& world, Part* part);
int32_t WalkerCollide(SimWorld& world, Part* mover);

// What a rocket or a walking creature does when a pipe puts it out travelling in the direction.
void ExplosivePipeExit(SimWorld& world, Part* part, int32_t direction);
