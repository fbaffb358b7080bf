#pragma once
// Building a machine from the shipped part data for the simulation benchmarks.
#include <benchmark/benchmark.h>

#include "bench/SimWork.h"
#include "core/GKFileSource.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace bench {

// A fresh world with a pool of `parts` and the shipped part types loaded as a level load has them.
inline bool LoadShippedParts(int32_t parts) {
    ResetSimWorld(Sim());
    GKResetFileSources();
    if (!GKAddSourceFile(GK_PARTS_VOLUME, 0) || !AllocPartPool(Sim(), parts)) return false;
    LoadEveryPartType(Sim());
    ComputeTypeGravity(Sim());
    return true;
}

// A part placed at (x, y) as its start, sized w by h when w is given, flipped by `flips`.
inline Part* Put(int32_t type, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0, uint32_t flips = 0) {
    Part* p = CreatePart(Sim(), type);
    if (!p) return nullptr;
    PlaceAtStart(p, x, y);
    if (w) {
        p->width = w;
        p->height = h;
        PartType(Sim(), type).Resized(Sim(), p);
    }
    p->shapeFlags |= flips;
    p->startShapeFlags = p->shapeFlags;
    PartType(Sim(), type).RefreshShape(Sim(), p);
    UpdateBounds(Sim(), p);
    MovePartToList(Sim(), p);
    return p;
}

// Put, starting on `frame`.
inline Part* PutAtFrame(int32_t type, int32_t x, int32_t y, int32_t frame, uint32_t flips = 0) {
    Part* p = Put(type, x, y, 0, 0, flips);
    if (!p) return nullptr;
    p->frame = p->startFrame = frame;
    PartType(Sim(), type).RefreshShape(Sim(), p);
    UpdateBounds(Sim(), p);
    return p;
}

// Runs the machine built (false: the part data did not load) as RunMachineFrames does; the world is
// reset after.
inline void RunFrames(benchmark::State& state, bool built, int32_t frames) {
    if (!built) {
        state.SkipWithError("the shipped part data did not load");
        return;
    }
    RunMachineFrames(state, MachineSettings{}, frames);
    ResetSimWorld(Sim());
    GKResetFileSources();
}

}  // namespace bench
