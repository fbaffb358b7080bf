#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Small reactive parts: the turnable spike 53 that sets off creatures, the squashing ball 59, the
// jet 62 that charges up and blows, the bumper 64, the four-times animator 65, the lift column 69
// that reverses gravity above it, the two-layer scenery 71, the weight press 73, the striker 78
// that burns once lit and the firework 80.

constexpr int32_t kJetFullPressure = 40;
constexpr Fix9 kBumperSpeed = 7168;
constexpr int32_t kPressHeavierThan = 100;
constexpr int32_t kFireworkTop = 40;  // a flying firework above this y bursts at once

// The handler rows and data contracts of these types.
PartFamily SmallTypeFamily();

// The spike's orientation 0-3: which of its four runs (sequences 6, 8, 11, 13) the frame lies in.
int32_t SpikeOrientation(SimWorld& world, int32_t frame);
void SpikeShape(SimWorld& world, Part* part);
void SpikeFlip(SimWorld& world, Part* part, int32_t code);
int32_t SpikeCollide(SimWorld& world, Part* mover);

void SquashShape(SimWorld& world, Part* part);
int32_t SquashCollide(SimWorld& world, Part* mover);
void SquashTick(SimWorld& world, Part* part);

void JetShape(SimWorld& world, Part* part);
void JetFlip(SimWorld& world, Part* part, int32_t code);
void JetTick(SimWorld& world, Part* part);

int32_t BumperCollide(SimWorld& world, Part* mover);
void BumperTick(SimWorld& world, Part* part);

int32_t FourTimesCollide(SimWorld& world, Part* mover);
void FourTimesTick(SimWorld& world, Part* part);

void LiftColumnTick(SimWorld& world, Part* part);

void TwoLayerShape(SimWorld& world, Part* part);
void TwoLayerDraw(SimWorld& world, Part* part, int32_t layer);

void PressShape(SimWorld& world, Part* part);
void PressFlip(SimWorld& world, Part* part, int32_t code);
int32_t PressCollide(SimWorld& world, Part* mover);
void PressTick(SimWorld& world, Part* part);

void StrikerShape(SimWorld& world, Part* part);
int32_t StrikerCollide(SimWorld& world, Part* mover);
void StrikerTick(SimWorld& world, Part* part);

void FireworkShape(SimWorld& world, Part* part);
void FireworkTick(SimWorld& world, Part* part);
