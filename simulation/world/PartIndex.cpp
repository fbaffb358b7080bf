/*
 * Maps parts to and from the indices level files use. PartToIndex counts along the
 * fixed-then-moving walk, and IndexToPart looks parts up in the table that SetPartLoadTable
 * copied.
 */
#include "simulation/world/PartIndex.h"

#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

int32_t PartToIndex(SimWorld& world, const Part* part) {
    // A null part or a part only in the bin gets -1 without a walk.
    if (!part || !(part->runFlags & (kListFixed | kListMoving))) return -1;
    int32_t index = 0;
    for (Part* p : Parts(world, kListFixed | kListMoving)) {
        if (p == part) return index;
        ++index;
    }
    return -1;
}

Part* IndexToPart(SimWorld& world, int32_t index) {
    const std::vector<Part*>& table = world.loadTable;
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
    return table[static_cast<size_t>(index)];
}

void SetPartLoadTable(SimWorld& world, Part* const* parts, int32_t count) {
    world.loadTable.assign(parts, parts + (count > 0 ? count : 0));
}
