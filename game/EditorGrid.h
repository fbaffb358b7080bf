#pragma once
#include <cstdint>

struct Part;

// Where the editor puts a dropped part: a 16-pixel grid at 8 on both axes (at 3 on y for the
// pipes), an 8-pixel grid for the small gears and their kind, no grid for a part kept inside the
// playfield.
struct EditorGrid {
    int32_t step = 0;  // 0: no grid
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

EditorGrid EditorGridOf(const Part* part);
// p down to a multiple of step, plus offset.
inline int32_t SnapDown(int32_t p, int32_t step, int32_t offset) { return (p & ~(step - 1)) + offset; }
// A position on one axis for a box of `size` whose far limit is `limit`: on the grid, kept from
// passing the limit and from leaving the playfield's near side entirely.
int32_t SnapOnAxis(int32_t p, int32_t size, int32_t limit, int32_t step, int32_t offset);
// Where the editor drops the part when it is carried to (x, y) in a playfield of the size given:
// on its grid, with its position kept from passing the far side less 4 and its box from leaving
// the near side entirely.
struct EditorDropPoint {
    int32_t x = 0, y = 0;
};
EditorDropPoint EditorDropPlace(const Part* part, int32_t x, int32_t y, int32_t fieldW, int32_t fieldH);
// Whether a drop at the part's start puts it back there, in a playfield of the size given.
bool OnEditorGrid(const Part* part, int32_t fieldW, int32_t fieldH);
