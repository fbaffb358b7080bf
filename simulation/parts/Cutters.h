#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"

struct SimWorld;

// The rope cutters: 37 (with an idle run) and 77. A touch on a trigger edge or a poke starts a
// cutter; its first active step cuts the first rope whose path crosses its blade, then it plays
// its cutting run to its stop frame. 37 cuts ropes of type 10, 77 those of types 10 and 76.

// The handler rows and data contracts of these types.
PartFamily CutterFamily();

// The blade, in playfield pixels, by the cutter's type and mirror.
IntSegment CutterBlade(const Part* cutter);

// Cuts the first rope in the fixed list whose path crosses the blade (playfield pixels) where it
// crosses: the rope keeps the half from its end A, which now hangs from a new rope end, and a new
// rope part holds the half to end B from a second new end. Every part the cut needs is made
// first; when one cannot be made (the pool used up) the others are freed and the rope stays
// whole. True when a rope was cut.
bool CutRope(SimWorld& world, Part* cutter, const IntSegment& blade);

void CutterShape(SimWorld& world, Part* part);
void CutterFlip(SimWorld& world, Part* part, int32_t code);
void CutterDraw(SimWorld& world, Part* part, int32_t layer);
int32_t CutterCollide(SimWorld& world, Part* mover);
void CutterTick(SimWorld& world, Part* part);
