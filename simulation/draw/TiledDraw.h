#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// The Draw handler of resizable walls and pipes: a run of tiles along the part's long side, the
// first and last frames of the run at the ends and its middle frames repeated between.
void DrawTiledPart(SimWorld& world, Part* part, int32_t layer);
class KogAnim;

// A run of tile frames: across from frame 0 (the first sequence), down from the second
// sequence's start.
struct TileRun {
    int32_t first = 0, length = 0;
};
TileRun TileRunOf(const KogAnim& anim, bool horizontal);
// The shortest run that has middle frames to repeat.
constexpr int32_t kMinTileRun = 3;
// The frame of tile k of `count` in a run of `length` frames from `first`.
int32_t TileFrame(int32_t first, int32_t length, int32_t k, int32_t count);
