#pragma once
#include <cstdint>

#include "graphics/GKRect.h"
#include "simulation/world/DrawState.h"
#include "simulation/world/FixMath.h"

// The erase rectangles. Whatever changed on the playfield adds a rectangle with a count of
// frames; when it falls due its background is restored and it moves to the screen-copy list,
// which tells that frame's drawing where to draw parts again. Counts 1 and 2 also get an unfilled
// twin of count + 64. Rectangles of one count merge when their union costs little more.

constexpr int32_t kEraseTwin = 64;
constexpr int32_t kEraseGrowth = 50;

// When the pool is empty and n > 0, n new nodes become the pool; a failed allocation reports
// "init_er_rect() could not allocate buffer" and aborts.
void init_er_rect(int32_t n);
// Frees every block of nodes at exit; the lists are emptied with them.
void FreeEraseRectPool();
void ClearEraseList();
void ClearScreenCopyList();
// rect is x, y, w, h in buffer pixels.
void AddEraseRect(const GKRect& rect, int32_t count);
// A box in playfield coordinates.
void InvalidateBox(IntPoint position, IntPoint size, int32_t count);
void InvalidateLine(IntPoint p1, IntPoint p2, int32_t count);
// The sagging rope's curve; below a sag of 5 a line.
void InvalidateCurve(IntPoint p1, IntPoint p2, int32_t count, int32_t sag);
void InvalidateBelt(Part* beltPart, int32_t which);
// Bit 1 adds the whole view with count 1, bit 2 with count 2.
void InvalidateView(int32_t which);
// Counts every node down; fills the ones falling due in the background colour and moves them,
// with their twins, to the screen-copy list.
void EraseBackground();
// Marks the parts under the rectangles due in the coming pass for drawing inside them.
void MarkPartsUnderErase();
// Moving parts behind a front type are drawn again after it.
void MarkPartsBehindFront();
// Redraws the interface hotspots under the restored rectangles (through the game's hook).
void RedrawHotspotsUnderErase();

// Nodes in a list, for tests and the benchmarks.
int32_t EraseListLength(const EraseRect* list);
// The cost of restoring the corners' rectangle.
uint32_t EraseRectCost(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
