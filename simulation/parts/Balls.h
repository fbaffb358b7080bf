#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// The balls (0, 9, 68, 28, 44, 43, 63, 87) and the ball dispenser (18). A ball's value is the
// distance it rolled, value2 its last roll step.
PartFamily BallFamily();

// frame 0 of the type's outlines, the roll distance cleared.
void BallShape(SimWorld& world, Part* part);
// Roll cycle of 0, 9, 68: one frame per 6 pixels rolled, in 8 frames (16 for type 9).
void RollFrame(SimWorld& world, Part* part);
// Roll cycle of 28 and 44: the resting step counts double.
void RollFrameDouble(SimWorld& world, Part* part);
// The idle ball (43): with animations on, a random idle run from frame 1 now and then.
void IdleBallTick(SimWorld& world, Part* part);
// The drifting ball (63): an air drag instead of gravity, while the level has gravity.
void DriftTick(SimWorld& world, Part* part);
// The programmable ball (87): rolls only in its rolling looks (frames 5-20), from the look's start.
void ProgBallTick(SimWorld& world, Part* part);
// Its own gravity step from its density in the level's air, then frame 0's outline.
void ProgBallShape(SimWorld& world, Part* part);
// Gives the part its property block (once; 0 when that fails), its default look and the type's
// density, elasticity and friction.
int32_t InitProgBallData(SimWorld& world, Part* part);

// The dispenser's orientation is the one whose start frame its frame is.
void DispenserShape(SimWorld& world, Part* part);
// Lit for more than 20 frames it plays its launch run once and fires one idle ball.
void DispenserTick(SimWorld& world, Part* part);
// Code 15 turns it to the next of its six orientations.
void DispenserFlip(SimWorld& world, Part* part, int32_t code);
