#pragma once
#include <cstdint>
#include <vector>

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
// Which of two parts is drawn on top (a missing part loses; ties go to b).
Part* PickTopmost(SimWorld& world, Part* a, Part* b);
// The selected part goes just below the first part drawn above it in each of its layers.
void AddSelectedToLayerLists(SimWorld& world);
void ClearLayerLists(SimWorld& world);
void DrawLayers(SimWorld& world);
// DrawLayers with the frame sounds of the parts in `quiet` (sorted) muted.
void DrawLayersQuietly(SimWorld& world, const std::vector<const Part*>& quiet);
// The type's Draw in this layer; puzzle scenery only while GameOptions has 0x2.
void DrawPartSlot(SimWorld& world, Part* part, int32_t layer);
// Clipped to each restored rectangle of this frame that the part's box meets.
void DrawPartUnderErase(SimWorld& world, Part* part, int32_t layer);
// The clip rectangle becomes the playfield.
void ClipToPlayfield(SimWorld& world);
// A run frame whose restored rectangles cover more pixels than this is drawn whole: restoring
// piece by piece and drawing each part under every rectangle it meets then costs more than the
// background and every part once: between 28,700 and 32,800 pixels as more balls of the playfield
// move (bench/part_draw.cpp, BM_MovedBalls), and from 30,000 up on the running machine (its
// crossover_area).
constexpr int64_t kWholeFrameArea = 30000;
// Pixels under the rectangles restored this frame.
int64_t RestoredArea(SimWorld& world);
// The run loop's drawing of the parts, after the erase passes: DrawAllParts(0), or, when the
// restored rectangles cover more than wholeFrameArea pixels, the background over the whole
// playfield and every part, the marks counted down as DrawAllParts(0) counts them and the parts
// it would not have drawn drawn quietly. The picture is the same either way. True when whole.
// Given the area the erase passes were given, it draws whole every frame whose restored
// rectangles they left unfilled.
bool DrawRunFrame(SimWorld& world, int64_t wholeFrameArea = kWholeFrameArea);
// The invariant's reference: background over the whole playfield, then every part, drawn as a
// frame that restores the whole playfield.
void DrawPlayfieldWhole(SimWorld& world);
