#pragma once
#include <cstdint>

#include "simulation/parts/FleeingCreature.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"

struct SimWorld;

// The walking creature, the stroller (kCreature, 54), and the parts that catch creatures: the trap 58
// takes a standing creature, the kicking animal 61 eats a creature of type 42 or 54 and kicks anything else
// touching its back, and the catcher 66 takes a 42.

// The handler rows and data contracts of these types.
PartFamily CreatureFamily();

// The creature's key frames: the starts of its sequences 3, 8, 9, 11, 15, 16, 20, 25 and 51, and its
// frame count (a state of its own past the last frame).
struct StrollerFrames {
    int32_t walk, tumble, landed, getUp, walkPose, secondWalk, idleTurn, idleEnd, lying, count;
};
StrollerFrames StrollerKeys(SimWorld& world);

// Pixels the creature walks on reaching `frame` in its first cycle (from walk) or its second (from
// secondWalk); 0 outside the cycles.
int32_t StrollerStep(const StrollerFrames& k, int32_t frame, bool second);

int32_t StrollerSetUp(SimWorld& world, Part* part);
void StrollerShape(SimWorld& world, Part* part);
int32_t StrollerCollide(SimWorld& world, Part* mover);
void StrollerTick(SimWorld& world, Part* part);
// A creature leaving a pipe in `direction` (kPipeRight .. kPipeUp): sideways it walks on facing the
// exit, up or down it tumbles. Other types are left alone.
void StrollerPipeExit(SimWorld& world, Part* part, int32_t direction);

int32_t TrapSetUp(SimWorld& world, Part* part);
void TrapTick(SimWorld& world, Part* part);

void AnimalShape(SimWorld& world, Part* part);
int32_t AnimalCollide(SimWorld& world, Part* mover);
void AnimalTick(SimWorld& world, Part* part);

void FleeingCatcherShape(SimWorld& world, Part* part);
void CatcherTick(SimWorld& world, Part* part);
