#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"

struct SimWorld;

// Parts that throw, strike or push what meets them: the springboard 116, the eight-way pusher 117,
// the countdown ram 137, the spring punch 35, the spring pad 39, the jet 62 that charges up and
// blows, the bumper 64, the lift column 69 that reverses gravity above it and the weight press 73.
// Their rows are in their families' files (ReactiveParts, Punches, SmallTypes).

constexpr uint32_t kRamCountSound = 3137, kRamStartSound = 3237;
// The jet charges from its sequence 3 and blows from its sequence 4.
constexpr int32_t kJetCharging = 3, kJetBlowing = 4;
constexpr int32_t kJetFullPressure = 40;
// The jet's blast starts creature wheels and reaches the draught types.
constexpr int32_t kJetActsOn[] = {kCreatureWheel, kTimedMotor, kBurner, kStriker, kFlame};
constexpr TypeSearch kJetSearch{.lists = kListFixed | kListMoving, .types = kJetActsOn};
constexpr Fix9 kBumperSpeed = 7168;
constexpr int32_t kBumperLastFrame = 2;
constexpr int32_t kPressHeavierThan = 100;
constexpr int32_t kPressDown = 4;  // the sequence the pressed press rests at
// The press starts the walking creatures it presses.
constexpr int32_t kPressStarts[] = {kCreature};
constexpr TypeSearch kPressSearch{.lists = kListMoving, .types = kPressStarts};

void SpringboardShape(SimWorld& world, Part* part);
int32_t SpringboardCollide(SimWorld& world, Part* mover);
void SpringboardTick(SimWorld& world, Part* part);
// Throws a part off the board: up between -10240 and -6144, sideways by where it lies on the board.
void SpringboardThrow(SimWorld& world, const Part* board, Part* part);

void PusherShape(SimWorld& world, Part* part);
void PusherFlip(SimWorld& world, Part* part, int32_t code);
int32_t PusherCollide(SimWorld& world, Part* mover);
void PusherTick(SimWorld& world, Part* part);
// The stroke's strike along the ray of the pusher's orientation.
void PusherStrike(SimWorld& world, Part* pusher);

void RamShape(SimWorld& world, Part* part);
int32_t RamCollide(SimWorld& world, Part* mover);
void RamTick(SimWorld& world, Part* part);

void SpringPunchShape(SimWorld& world, Part* part);
int32_t SpringPunchCollide(SimWorld& world, Part* mover);
void SpringPunchTick(SimWorld& world, Part* part);

void SpringPadShape(SimWorld& world, Part* part);
int32_t SpringPadCollide(SimWorld& world, Part* mover);
void SpringPadTick(SimWorld& world, Part* part);

void JetShape(SimWorld& world, Part* part);
void JetFlip(SimWorld& world, Part* part, int32_t code);
void JetTick(SimWorld& world, Part* part);

int32_t BumperCollide(SimWorld& world, Part* mover);
void BumperTick(SimWorld& world, Part* part);

void LiftColumnTick(SimWorld& world, Part* part);

void PressShape(SimWorld& world, Part* part);
void PressFlip(SimWorld& world, Part* part, int32_t code);
int32_t PressCollide(SimWorld& world, Part* mover);
void PressTick(SimWorld& world, Part* part);
