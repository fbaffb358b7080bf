/*
 * Draws a resizable part as a row or column of equal tiles along its longer side. TileRunOf picks
 * the frame run from the animation's sequences, DrawTiledPart counts the whole tiles that fit and
 * steps across, and TileFrame gives each tile its frame so the ends differ from the middle.
 */
#include "simulation/draw/TiledDraw.h"

#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {}  // namespace

int32_t TileFrame(int32_t first, int32_t length, int32_t k, int32_t count) {
    if (k == 0) return first;
    if (k == count - 1) return first + length - 1;
    // A run without middle frames repeats its first frame between the ends.
    if (length < kMinTileRun) return first;
    // With first 10, length 5 and count 6, the frames are 10, 11, 12, 13, 11, 14.
    return first + 1 + (k - 1) % (length - 2);
}

TileRun TileRunOf(const KogAnim& anim, bool horizontal) {
    int32_t horizontalId = 0, verticalId = 0, verticalStart = 0;
    anim.GetSequence(0, &horizontalId, nullptr);
    // With no second sequence the vertical run's length comes from sequence 0.
    if (!anim.GetSequence(1, &verticalId, &verticalStart)) verticalId = 0;
    TileRun run;
    run.first = horizontal ? 0 : verticalStart;
    run.length = horizontal ? anim.GetSequenceLength(horizontalId) : anim.GetSequenceLength(verticalId);
    // A horizontal part whose first sequence is empty uses the length of the whole sequence.
    if (horizontal && run.length < 1) run.length = anim.GetSequenceLength(kAnimWholeSequence);
    return run;
}

void DrawTiledPart(SimWorld& world, Part* part, int32_t) {
    KogAnim* anim = PartAnim(world, part->type);
    if (!anim) return;
    const bool horizontal = part->boxW >= part->boxH;
    const auto [first, length] = TileRunOf(*anim, horizontal);
    GKRect tile;
    if (length < 1 || !anim->GetFrameRect(first, &tile)) return;
    const int32_t step = horizontal ? tile.w : tile.h;
    if (step < 1) return;
    // Only whole tiles are drawn: a 100-pixel side with 32-pixel tiles gives 3 tiles.
    const int32_t count = (horizontal ? part->boxW : part->boxH) / step;
    if (count < 1) return;
    const SimContext& c = world.context;
    int32_t x = part->x - c.scrollX, y = part->y - c.scrollY, orientation = 0;
    if (part->shapeFlags & kShapeFlipBits) {
        orientation = horizontal ? 2 : 1;
        // A flipped vertical thick wall is shifted right by the tile width less 16.
        if (!horizontal && part->type == kThickWall) x += tile.w - 16;
    }
    for (int32_t k = 0; k < count; ++k) {
        anim->Draw(world, TileFrame(first, length, k, count), x, y, orientation);
        (horizontal ? x : y) += step;
    }
}
