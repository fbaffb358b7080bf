#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// The playfield's parts drawn in nine layers, 8 first: each frame only the parts whose redraw
// mark is pending, those marked under a restored rectangle clipped to it.

constexpr int32_t kDrawUnderErase = 0x40;  // redrawCode: drawn only inside restored rectangles
constexpr int32_t kDrawFramesMask = 0x3F;  // redrawCode: frames still to draw

// Rebuilds the layer lists (every part with all, else the marked ones, counting their marks down)
// and draws them.
void DrawAllParts(SimWorld& world, int32_t all);
void AddToLayerLists(SimWorld& world, Part* part);
// The selected part goes just below the first part drawn above it in each of its layers.
void AddSelectedToLayerLists(SimWorld& world);
void ClearLayerLists(SimWorld& world);
void DrawLayers(SimWorld& world);
// The type's Draw in this layer; puzzle scenery only while GameOptions has 0x2.
void DrawPartSlot(SimWorld& world, Part* part, int32_t layer);
// Clipped to each restored rectangle of this frame that the part's box meets.
void DrawPartUnderErase(SimWorld& world, Part* part, int32_t layer);
// The clip rectangle becomes the playfield.
void ClipToPlayfield(SimWorld& world);
// One playfield frame outside the run loop: the erase passes, the parts, the editor's marks.
void RedrawPlayfield(SimWorld& world);
// The invariant's reference: background over the whole playfield, then every part, drawn as a
// frame that restores the whole playfield.
void DrawPlayfieldWhole(SimWorld& world);
