#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

// The playfield's parts drawn in nine layers, 8 first: each frame only the parts whose redraw
// mark is pending, those marked under a restored rectangle clipped to it.

constexpr int32_t kDrawUnderErase = 0x40;  // redrawCode: drawn only inside restored rectangles
constexpr int32_t kDrawFramesMask = 0x3F;  // redrawCode: frames still to draw

// Rebuilds the layer lists (every part with all, else the marked ones, counting their marks down)
// and draws them.
void DrawAllParts(int32_t all);
void AddToLayerLists(Part* part);
// The selected part goes just below the first part drawn above it in each of its layers.
void AddSelectedToLayerLists();
void ClearLayerLists();
void DrawLayers();
// The type's Draw in this layer; puzzle scenery only while GameOptions has 0x2.
void DrawPartSlot(Part* part, int32_t layer);
// Clipped to each restored rectangle of this frame that the part's box meets.
void DrawPartUnderErase(Part* part, int32_t layer);
// The clip rectangle becomes the playfield.
void ClipToPlayfield();
// One playfield frame outside the run loop: the erase passes, the parts, the editor's marks.
void RedrawPlayfield();
// The invariant's reference: background over the whole playfield, then every part, drawn as a
// frame that restores the whole playfield.
void DrawPlayfieldWhole();
