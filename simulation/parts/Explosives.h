#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

// Explosives and triggers: the explosion 41, the shot 20, the fused charge 19, the double charge
// 55, the impact charge 74, the rocket 70 and the walking creature 109. Their common end is the
// explosion, a run-made fixed part that throws, sets off and blasts what lies near it on its
// first step.
constexpr Fix9 kShotSpeed = 12288;

// The handler rows and data contracts of these types.
PartFamily ExplosiveFamily();

// An explosion at (x - 15, y - 19); the part is hidden at the last frame of the fused charge's
// animation. Nothing is made when the pool is used up, and a hidden part does not explode again.
void Explode(Part* part);
// The explosion's first step in reach of a wall of the destructible kinds: the wall is cut where
// the blast's box crosses it, into a shorter wall, two walls or none.
void BlastWall(Part* wall, const Part* explosion);

void ExplosionTick(Part* part);

void ShotShape(Part* part);
void ShotTick(Part* part);
int32_t ShotCollide(Part* mover);

void FusedChargeShape(Part* part);
void FusedChargeTick(Part* part);
int32_t FusedChargeCollide(Part* mover);

void DoubleChargeTick(Part* part);
int32_t DoubleChargeCollide(Part* mover);
void BurstDoubleCharge(Part* part);

void ImpactChargeTick(Part* part);
int32_t ImpactChargeCollide(Part* mover);
void BurstImpactCharge(Part* part);

// The rocket's orientation: 0 up, 1 right, 2 left, from its start frame.
int32_t RocketDirection(const Part* part);
// The first frame of its ignition in the orientation d.
int32_t RocketIgnitionFrame(int32_t d);
void RocketShape(Part* part);
void RocketFlip(Part* part, int32_t code);
void RocketTick(Part* part);
int32_t RocketCollide(Part* mover);
void BurstRocket(Part* part);

void WalkerShape(Part* part);
void WalkerTick(Part* part);
int32_t WalkerCollide(Part* mover);

// What a rocket or a walking creature does when a pipe puts it out travelling in the direction.
void ExplosivePipeExit(Part* part, int32_t direction);
