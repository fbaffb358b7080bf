/*
 * Turns a pooled record into a part of a given type, either a fresh one from the pool or a hidden
 * part made during the run and recycled. Both paths go through InitPartOfType, which copies the
 * type record's defaults, runs SetUp and RefreshShape, and takes the bounds last.
 */
#include "simulation/physics/PartMaking.h"

#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

bool InitPartOfType(SimWorld& world, Part* part, int32_t type) {
    const PartTypeRecord& record = PartType(world, type);
    part->type = type;
    part->runFlags = record.initRunFlags;
    part->shapeFlags = record.initShapeFlags;
    part->playFlags = record.initPlayFlags;
    part->width = part->boxW = record.defaultW;
    part->height = part->boxH = record.defaultH;
    part->pointsPerFrame = record.pointsPerFrame;
    part->mass = record.mass;
    part->startX = part->startY = -1;
    if (record.SetUp && !record.SetUp(world, part)) return false;
    record.RefreshShape(world, part);
    // This is recorded after RefreshShape, so it holds the flags as the type's shape code left
    // them.
    part->startShapeFlags = part->shapeFlags;
    UpdateBounds(world, part);
    return true;
}

Part* CreatePart(SimWorld& world, int32_t type) {
    Part* part = NewPart(world);
    if (!part) return nullptr;
    if (!InitPartOfType(world, part, type)) {
        FreePart(world, part);
        return nullptr;
    }
    return part;
}

Part* CreateOrReusePart(SimWorld& world, int32_t type) {
    for (Part* p : Parts(world, kListFixed | kListMoving)) {
        if (p->type != type || !(p->shapeFlags & kShapeHidden) || !(p->runFlags & kRunMadeInRun)) continue;
        // The reused part is taken off its list and its blocks are released before the reset, so
        // it comes back in no list, like a new one.
        UnlinkPart(world, p);
        ReleasePartBlocks(p);
        *p = Part{};
        if (InitPartOfType(world, p, type)) {
            p->runFlags |= kRunMadeInRun;
            return p;
        }
        FreePart(world, p);
        // Only the first candidate is tried. If its SetUp fails, it returns to the pool and a new
        // part is made instead.
        break;
    }
    Part* part = CreatePart(world, type);
    if (part) part->runFlags |= kRunMadeInRun;
    return part;
}
