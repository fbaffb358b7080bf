#pragma once
#include <cstdint>

#include "simulation/Part.h"
#include "simulation/parts/PartFamilies.h"

// The walls', four-length parts' and scenery's handler rows.
PartFamily WallFamily();

// Walls keep an outline of their own: the rectangle of their box.
void WallShape(Part* part);
// Keeps the thickness while the editor drags an end, then fits the box and the outline.
void WallResized(Part* part);

// The four-length parts: frame 0-3 is the length (16 to 64 wide); their outlines are type 2's.
int32_t StretchSetUp(Part* part);
void StretchShape(Part* part);
void StretchResized(Part* part);
void StretchFlip(Part* part, int32_t code);
