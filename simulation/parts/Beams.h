#pragma once
#include <cstdint>

#include "graphics/GKColor.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Light beams: the red, green and blue lamps 91-93 and the colour mixer 95 throw beams that turn at
// the mirror 94 and stop at the first part in their way; the colour filter 96 passes matching light
// to its guests, the light-sensitive part 148 glows, and live sensors near a beam count its frames.

// Directions: 0 right, 1 down, 2 left, 3 up; 4 the light is absorbed.
constexpr int32_t kBeamAbsorbed = 4;
// vx of an emitter whose last segment is drawn to its full end.
constexpr int32_t kBeamFullLength = -4096;

extern const IntPoint kBeamDirections[4];
extern const IntPoint kBeamStartOffsets[2][4];  // lamps, mixer
extern const GKColor kBeamColours[8];
extern const int32_t kBeamColourCodes[8];
extern const int32_t kMirrorTurnTable[4][4];

// The handler rows and data contracts of these types and the mirror.
PartFamily BeamFamily();

bool IsBeamEmitter(int32_t type);
// The emitter's point block, or null.
LightPointBlock* BeamPoints(const Part* part);

int32_t LightSetUp(SimWorld& world, Part* part);
GKColor BeamColour(const Part* part);
void InvalidateBeam(SimWorld& world, Part* part);
int32_t StartBeam(SimWorld& world, Part* part, int32_t direction);
void BeamTick(SimWorld& world, Part* part);
// The frame's beam pass, after the parts' step: every emitter of the fixed list traces its beam,
// then the world is checked.
void BeamPass(SimWorld& world);
int32_t TraceBeam(SimWorld& world, Part* emitter, IntPoint& end, int32_t& result);
int32_t BeamHitsPart(const Part* part, IntPoint start, IntPoint& end, int32_t& edge);
int32_t BeamHitFilter(Part* emitter, Part* hit, int32_t edge);
void LightPartsOnBeam(SimWorld& world, Part* part);
void DrawBeam(SimWorld& world, Part* part, int32_t layer);

void LightShape(SimWorld& world, Part* part);
void LightFlip(SimWorld& world, Part* part, int32_t code);
void LightTick(SimWorld& world, Part* part);

void CombinerShape(SimWorld& world, Part* part);
void CombinerFlip(SimWorld& world, Part* part, int32_t code);
void CombinerTick(SimWorld& world, Part* part);

void FilterShape(SimWorld& world, Part* part);
void FilterTick(SimWorld& world, Part* part);

void GlowShape(SimWorld& world, Part* part);
void GlowTick(SimWorld& world, Part* part);

void TurnablePieceShape(SimWorld& world, Part* part);
void TurnablePieceFlip(SimWorld& world, Part* part, int32_t code);
