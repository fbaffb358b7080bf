#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

// Which of two parts is drawn on top (a missing part loses; ties go to b).
Part* PickTopmost(Part* a, Part* b);
// What the cursor hits of one part: null, the part, or (once links exist) its belt or rope part.
// Not a pure query: picking a belt's first wheel swaps the belt's wheels.
Part* PickHit(Part* held, Part* part);
// The part under the cursor; leaves the hovered part in PickHover.
Part* PickPartAtCursor(Part* held);
// Squared distance from the part's centre to the cursor in playfield pixels.
int64_t CursorDistance(const Part* part);
