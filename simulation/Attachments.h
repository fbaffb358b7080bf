#pragma once
#include <cstdint>

#include "simulation/Part.h"

// Ropes and belts, and the redraw marks that reach them. The link records are laid out by the
// rope and belt code; until then no part holds one, and the steps that follow links find none.
struct RopeLink;
struct BeltLink;

// redrawCode = code (not for type 49), then the same code for the part's belt and rope parts.
void UpdateAttachments(Part* part, int32_t code);
// UpdateAttachments(part, 1), InvalidateAttachments(part, 1) and InvalidatePart(part, 1).
void MarkPartMoved(Part* part);
// Erase rectangles for the part's belt and ropes, counted down over `count` frames.
void InvalidateAttachments(Part* part, int32_t count);
// An erase rectangle over the part, counted down over `count` frames.
void InvalidatePart(Part* part, int32_t count);
