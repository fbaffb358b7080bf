#pragma once
#include <cstdint>

#include "graphics/GKRect.h"
#include "simulation/world/Part.h"

struct SimWorld;

// The editor's marks on the playfield: the carried part's icon, the animated selection frame, the
// cross of a part that cannot be dropped.

// The parts-bin icon of the SelectedPart's type centred on the cursor.
void DrawHeldPart(SimWorld& world);
// Mode 2 (cannot be dropped) first crosses the extent; then the selection frame; with handles the
// edit handles, and the area so covered goes on the erase list.
void DrawPartDecorations(SimWorld& world, Part* part, int32_t mode, int32_t handles);
// The handle icons of the controls round rect (the hovered one animated); rect grows by the
// handle size on each side where one stands.
void DrawEditHandles(SimWorld& world, uint32_t controls, GKRect* rect);
// An animated dashed frame round rect (negative sizes turned) in the dashes of `mode`.
void DrawSelectionRect(SimWorld& world, GKRect rect, int32_t mode);
// One playfield frame outside the run loop: the erase passes, the parts, the editor's marks.
void RedrawPlayfield(SimWorld& world);
