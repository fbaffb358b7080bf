#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Walls (1, 46, 48, 56, 60, 82-85, 125), the thick wall (118), the four-length parts (2, 99-102,
// 126), tiled scenery (121-124 and the ids sharing 121's record) and the colour block (127).
PartFamily WallFamily();

// A joining wall keeps the corner code of its first end (left or top) in value and of its second
// end in value2; 0 is no corner (draw/WallJoins draws and marks them).
bool IsWallType(const Part* part);
// Recomputes the part's corners (non-zero when it has one); with no part, every joining wall's.
int32_t JoinWalls(SimWorld& world, Part* part);
int32_t ComputeWallJoins(SimWorld& world, Part* wall);
int32_t ComputeThickWallJoins(SimWorld& world, Part* wall);
// The other joining walls of the mask's lists in play whose box overlaps the rectangle from
// (boxX + x1, boxY + y1) to (boxX + x2, boxY + y2), right and bottom excluded, chained through
// chainNext.
Part* FindWallsInRelRect(SimWorld& world, Part* part, uint32_t mask, int32_t x1, int32_t x2, int32_t y1,
                         int32_t y2);

// Walls keep an outline of their own: the rectangle of their box.
void WallShape(SimWorld& world, Part* part);
// The thick wall's rectangle, inset 3 pixels on the side its top-bottom mirroring chooses.
void ThickWallShape(SimWorld& world, Part* part);
// Keeps the thickness while the editor drags an end, then fits the box and the outline.
void WallResized(SimWorld& world, Part* part);

// The four-length parts: frame 0-3 is the length (16 to 64 wide); their outlines are type 2's.
int32_t StretchSetUp(SimWorld& world, Part* part);
void StretchShape(SimWorld& world, Part* part);
void StretchResized(SimWorld& world, Part* part);
void StretchFlip(SimWorld& world, Part* part, int32_t code);

// Scenery draws only while the game shows scenery (option 0x4). Tiled scenery repeats its frame 0
// on a grid fixed to the buffer; the colour block fills its box with its palette colour (value,
// 0 meaning 5).
void SceneryResized(SimWorld& world, Part* part);
void DrawTiledScenery(SimWorld& world, Part* part, int32_t layer);
void DrawColourBlock(SimWorld& world, Part* part, int32_t layer);
void ColourBlockResized(SimWorld& world, Part* part);
