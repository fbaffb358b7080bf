#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// Parts that a touch sets off or switches: the trigger plate 25, the popper 15, the eight-way
// catcher 119, the letter block 136 and the turnable spike 53 that sets off creatures. Their rows
// are in their families' files (Punches, ReactiveParts, SmallTypes).

// The block's font, loaded by its type-wide set-up.
constexpr const char* kLetterFontName = "Part136.gkf";
constexpr uint32_t kLetterSound = 3136;
// The spike's runs by orientation, and the edge that ends at its point.
constexpr int32_t kSpikeRuns[4] = {6, 8, 11, 13};
constexpr int32_t kSpikePointEdge = 2;

void TriggerPlateShape(SimWorld& world, Part* part);
int32_t TriggerPlateCollide(SimWorld& world, Part* mover);
void TriggerPlateTick(SimWorld& world, Part* part);

void PopperShape(SimWorld& world, Part* part);
int32_t PopperCollide(SimWorld& world, Part* mover);
void PopperTick(SimWorld& world, Part* part);
// A popper below its set-off frame goes to it and stops colliding.
void PopperSetOff(SimWorld& world, Part* part);
// The popper's set-off frame: the first sequence start from frame 1 on.
int32_t PopperSetOffFrame(SimWorld& world);

void CatcherShape(SimWorld& world, Part* part);
void CatcherFlip(SimWorld& world, Part* part, int32_t code);
int32_t CatcherCollide(SimWorld& world, Part* mover);

int32_t LetterSetUp(SimWorld& world, Part* part);
void LetterShape(SimWorld& world, Part* part);
int32_t LetterCollide(SimWorld& world, Part* mover);
void LetterDraw(SimWorld& world, Part* part, int32_t layer);

// The spike's orientation 0-3: which of its four runs (sequences 6, 8, 11, 13) the frame lies in.
int32_t SpikeOrientation(SimWorld& world, int32_t frame);
void SpikeShape(SimWorld& world, Part* part);
void SpikeFlip(SimWorld& world, Part* part, int32_t code);
int32_t SpikeCollide(SimWorld& world, Part* mover);
