/*
 * Works out where the editor drops a carried part. EditorGridOf picks the part's grid, SnapOnAxis
 * places one axis on it within the playfield, EditorDropPlace applies that to both axes, and
 * OnEditorGrid checks that a part's start position is already its own drop point.
 */
#include "game/EditorGrid.h"

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"

namespace {
constexpr int32_t kKeptMargin = 4;  // a part kept in the field shows at least this much of it
constexpr int32_t kFarMargin = 4;   // a dropped part's position stays this far inside the far sides
}  // namespace

EditorGrid EditorGridOf(const Part* part) {
    if (part->playFlags & kPlayKeptInField) return {};
    if (IsTypeOneOf(part->type, {kSeesaw, kLargeGear, kSmallGear, kSeesawB})) return {8, 0, 0};
    return {16, 8, HasTrait(part->type, kTraitPipe) ? 3 : 8};
}

int32_t SnapOnAxis(int32_t p, int32_t size, int32_t limit, int32_t step, int32_t offset) {
    // With no grid there is no snapping: a box that would end at or before 4 is pulled back so
    // exactly 4 pixels of it show, then capped at the limit.
    if (step == 0) {
        if (p + size <= kKeptMargin) p = kKeptMargin - size;
        return p > limit ? limit : p;
    }
    // The mask only works when step is a power of two. For example, p -20, size 16, step 16,
    // offset 8 gives -32 + 8 = -24; the box would end at -8, which is not past 0, so it moves one
    // step to -8.
    p = SnapDown(p, step, offset);
    if (p > limit) p -= step;
    if (p + size <= 0) p += step;
    return p;
}

EditorDropPoint EditorDropPlace(const Part* part, int32_t x, int32_t y, int32_t fieldW, int32_t fieldH) {
    const EditorGrid g = EditorGridOf(part);
    return {SnapOnAxis(x, part->boxW, fieldW - kFarMargin, g.step, g.offsetX),
            SnapOnAxis(y, part->boxH, fieldH - kFarMargin, g.step, g.offsetY)};
}

bool OnEditorGrid(const Part* part, int32_t fieldW, int32_t fieldH) {
    const EditorDropPoint at = EditorDropPlace(part, part->startX, part->startY, fieldW, fieldH);
    return at.x == part->startX && at.y == part->startY;
}
