#pragma once
#include <cstdint>

#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"

struct SimWorld;

// What the cursor hits of one part: null, the part, or (once links exist) its belt or rope part.
// Not a pure query: picking a belt's first wheel swaps the belt's wheels.
Part* PickHit(SimWorld& world, Part* held, Part* part);
// The part under the cursor; leaves the hovered part in PickHover.
Part* PickPartAtCursor(SimWorld& world, Part* held);
// Is the cursor inside the part's outline? A part without an outline (and type 21) answers by its
// image rectangle, where it must also be the topmost of it and the hovered part.
bool CursorInOutline(SimWorld& world, const Part* part);
// Squared distance from the part's centre to the cursor in playfield pixels.
int64_t CursorDistance(SimWorld& world, const Part* part);
// The cursor in playfield pixels: the mouse in its buffer plus the scroll.
IntPoint CursorInPlayfield(const SimWorld& world);
// Is the mouse over the playfield's area, in the playfield's buffer?
bool CursorOverPlayfield(const SimWorld& world);
// The free wheel under the cursor, picked as a belt's next wheel is (the held belt's swap of its
// wheels included), or null.
Part* FreeWheelAtCursor(SimWorld& world);
// BeltInReachWith, the wheel under the cursor picked by FreeWheelAtCursor.
bool BeltInReach(SimWorld& world, const BeltLink* belt);
