#include "game/EditorGrid.h"

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"

namespace {
constexpr int32_t kKeptMargin = 4;  // a part kept in the field shows at least this much of it
}

EditorGrid EditorGridOf(const Part* part) {
    if (part->playFlags & kPlayKeptInField) return {};
    if (IsTypeOneOf(part->type, {kSeesaw, kLargeGear, kSmallGear, kSeesawB})) return {8, 0, 0};
    return {16, 8, HasTrait(part->type, kTraitPipe) ? 3 : 8};
}

int32_t SnapOnAxis(int32_t p, int32_t size, int32_t limit, int32_t step, int32_t offset) {
    if (step == 0) {
        if (p + size <= kKeptMargin) p = kKeptMargin - size;
        return p > limit ? limit : p;
    }
    p = SnapDown(p, step, offset);
    if (p > limit) p -= step;
    if (p + size <= 0) p += step;
    return p;
}

bool OnEditorGrid(const Part* part) {
    EditorGrid g = EditorGridOf(part);
    return g.step == 0 || (SnapDown(part->startX, g.step, g.offsetX) == part->startX &&
                           SnapDown(part->startY, g.step, g.offsetY) == part->startY);
}
