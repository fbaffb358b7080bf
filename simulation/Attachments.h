#pragma once
#include <cstdint>

#include "simulation/Part.h"

// The redraw marks of a part and of the belt and ropes joined to it.

// redrawCode = code (not for type 49), then the same code for the part's belt and rope parts.
void UpdateAttachments(Part* part, int32_t code);
// UpdateAttachments(part, 1), InvalidateAttachments(part, 1) and InvalidatePart(part, 1).
void MarkPartMoved(Part* part);
// Erase rectangles for the part's belt and ropes, counted down over `count` frames.
void InvalidateAttachments(Part* part, int32_t count);
// An erase rectangle over the part, counted down over `count` frames.
void InvalidatePart(Part* part, int32_t count);
// Erase rectangles along a rope's path; `stopped` measures it as while editing.
void InvalidateRope(Part* ropePart, int32_t count, bool stopped);
