/*
 * Decides which record a type id uses from the runs and shared list in PartTypeIds.h, and runs a
 * type's Resized handler for a loaded size.
 */
#include "simulation/world/PartTypes.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

bool IsTypeOneOf(int32_t type, std::initializer_list<int32_t> types) {
    for (int32_t t : types)
        if (t == type) return true;
    return false;
}

bool HasOwnPartRecord(int32_t type) {
    for (const PartIdRun& run : kOwnRecordRuns)
        if (type >= run.first && type <= run.last) return true;
    return false;
}

int32_t PartRecordOwner(int32_t type) {
    if (HasOwnPartRecord(type)) return type;
    // This is checked only after the run test; ids listed here get 121 instead of the default 110.
    if (std::ranges::find(kSharedTiledSceneryIds, type) != std::end(kSharedTiledSceneryIds))
        return kTiledScenery;
    return kPlainScenery;
}

void ResizedAsLoaded(SimWorld& world, Part* part) {
    // editAction is zeroed for the call and restored after it, so Resized sees no edit in
    // progress.
    int32_t action = std::exchange(world.editAction, 0);
    PartType(world, part->type).Resized(world, part);
    world.editAction = action;
}
