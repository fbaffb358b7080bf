#pragma once
#include <cstdint>

#include "graphics/GKRect.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/world/Part.h"

struct SimWorld;

// What the editor asks of the simulation about a selected part: the handles it offers, its extent
// on screen, the handle under the mouse, a free rope anchor under the mouse, and the cursor shape
// wanted over the playfield.

// The control bits of the part (EditHandles.h). Offering a flip or a turn tries it on the part and
// undoes it (with the trial-flip flag set, so nothing is marked for redrawing); a quarter turn is
// tried at most kMaxTurnTrials times before the part is put back as it was.
uint32_t GetPartControls(SimWorld& world, Part* part);
constexpr int32_t kMaxTurnTrials = 16;

// The part's extent in buffer pixels (playfield minus ScrollOrigin). A belt is the square round its
// second wheel (side 2r + 1); a rope (types 10, 76) the 16 x 14 box round its second end's anchor.
void GetExtentOnScreen(SimWorld& world, const Part* part, GKRect* rect);

// The EditAction code of the handle under the mouse (kEditRelease over none), checked in a fixed
// order so that a point in two handle boxes gives the first. Also asks for the handle's cursor.
int32_t HitTestEditHandles(SimWorld& world, Part* part);

// The part under the mouse with a free rope anchor (picking only parts with anchors), or null.
// A part with two anchors offers the one nearer the cursor (|dx| + |dy|; a tie gives anchor 1). A
// part is refused when that anchor holds a rope already, a pulley when its first neighbour slot is
// taken (its own rope slot holds the pulley's link record).
Part* PickFreeAnchorAtCursor(SimWorld& world, int32_t* anchor, Part* held);

// The busy cursor, applied at once.
void SetStandardCursor();
// Keeps the wanted playfield cursor shape and asks for it for this frame.
void SetPlayfieldCursor(SimWorld& world, int32_t shape);
// Remembers the wanted shape unless it is the playfield's plain shape (1).
void RememberPlayfieldCursor(SimWorld& world);
