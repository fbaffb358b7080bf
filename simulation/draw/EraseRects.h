#pragma once
#include <cstdint>

#include "graphics/GKRect.h"
#include "simulation/world/DrawState.h"
#include "simulation/world/FixMath.h"

struct SimWorld;

// The erase rectangles. Whatever changed on the playfield adds a rectangle with a count of
// frames; when it falls due its background is restored and it moves to the screen-copy list,
// which tells that frame's drawing where to draw parts again. Counts 1 and 2 also get an unfilled
// twin of count + 64. Rectangles of one count merge when their union costs little more.

constexpr int32_t kEraseTwin = 64;
constexpr int32_t kEraseGrowth = 50;

// When the pool is empty and n > 0, n new nodes become the pool; a failed allocation reports
// "init_er_rect() could not allocate buffer" and aborts.
void init_er_rect(SimWorld& world, int32_t n);
// Frees every block of nodes at exit; the lists are emptied with them.
void FreeEraseRectPool(SimWorld& world);
void ClearEraseList(SimWorld& world);
void ClearScreenCopyList(SimWorld& world);
// rect is x, y, w, h in buffer pixels.
void AddEraseRect(SimWorld& world, const GKRect& rect, int32_t count);
// A box in playfield coordinates.
void InvalidateBox(SimWorld& world, IntPoint position, IntPoint size, int32_t count);
void InvalidateLine(SimWorld& world, IntPoint p1, IntPoint p2, int32_t count);
// The sagging rope's curve; below a sag of 5 a line.
void InvalidateCurve(SimWorld& world, IntPoint p1, IntPoint p2, int32_t count, int32_t sag);
void InvalidateBelt(SimWorld& world, Part* beltPart, int32_t which);
// Bit 1 adds the whole view with count 1, bit 2 with count 2.
void InvalidateView(SimWorld& world, int32_t which);
// Counts every node down; fills the ones falling due in the background colour and moves them,
// with their twins, to the screen-copy list. When those due cover more than `wholeFrameArea`
// pixels the frame is to be drawn whole (DrawRunFrame with the same area), which fills the whole
// playfield: they are moved unfilled. True when they were filled.
bool EraseBackground(SimWorld& world, int64_t wholeFrameArea = INT64_MAX);
// The erase list's rectangles falling due in the coming pass (count 1), packed: kept as they come
// and go, so always the list's own; null when there are none.
const EraseChain* DueEraseChain(SimWorld& world);
// Marks the parts under the rectangles due in the coming pass for drawing inside them.
void MarkPartsUnderErase(SimWorld& world);
// Moving parts behind a front type are drawn again after it.
void MarkPartsBehindFront(SimWorld& world);
// Redraws the interface hotspots under the restored rectangles (through the game's hook).
void RedrawHotspotsUnderErase(SimWorld& world);

// Nodes in a list, for tests and the benchmarks.
int32_t EraseListLength(const EraseRect* list);
// The cost of restoring the corners' rectangle.
uint32_t EraseRectCost(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
