#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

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
int32_t SpikeOrientation(int32_t frame);
void SpikeShape(Part* part);
void SpikeFlip(Part* part, int32_t code);
int32_t SpikeCollide(Part* mover);

void SquashShape(Part* part);
int32_t SquashCollide(Part* mover);
void SquashTick(Part* part);

void JetShape(Part* part);
void JetFlip(Part* part, int32_t code);
void JetTick(Part* part);

int32_t BumperCollide(Part* mover);
void BumperTick(Part* part);

int32_t FourTimesCollide(Part* mover);
void FourTimesTick(Part* part);

void LiftColumnTick(Part* part);

void TwoLayerShape(Part* part);
void TwoLayerDraw(Part* part, int32_t layer);

void PressShape(Part* part);
void PressFlip(Part* part, int32_t code);
int32_t PressCollide(Part* mover);
void PressTick(Part* part);

void StrikerShape(Part* part);
int32_t StrikerCollide(Part* mover);
void StrikerTick(Part* part);

void FireworkShape(Part* part);
void FireworkTick(Part* part);
