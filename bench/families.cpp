// The part families' machines scaled to 175 parts, per frame over 300 frames, from the shipped
// part data: balls of three materials rolling down ramps onto a walled floor, and beside it as
// many free balls of one kind dropped onto the same floor.
#include <benchmark/benchmark.h>

#include "core/GKFileSource.h"
#include "simulation/Environment.h"
#include "simulation/FrameStep.h"
#include "simulation/MachineReset.h"
#include "simulation/MachineRun.h"
#include "simulation/PartBounds.h"
#include "simulation/PartLists.h"
#include "simulation/PartPool.h"
#include "simulation/PartTypeLoad.h"
#include "simulation/PartTypes.h"
#include "simulation/SimWorld.h"
#include "simulation/parts/Walls.h"

namespace {

constexpr int32_t kFrames = 300;
constexpr int32_t kParts = 175;

Part* Put(int32_t type, int32_t x, int32_t y, int32_t w = 0, int32_t h = 0, uint32_t flips = 0) {
    Part* p = CreatePart(type);
    if (!p) return nullptr;
    p->x = p->prevX = p->startX = x;
    p->y = p->prevY = p->startY = y;
    p->fixX = x << 9;
    p->fixY = y << 9;
    if (w) {
        p->width = w;
        p->height = h;
        PartType(type).Resized(p);
    }
    p->shapeFlags |= flips;
    p->startShapeFlags = p->shapeFlags;
    PartType(type).RefreshShape(p);
    UpdateBounds(p);
    MovePartToList(p);
    return p;
}

// The floor and walls; then ramps (with `ramps`) and balls until 175 parts.
bool BuildMachine(bool ramps) {
    ResetSimWorld();
    GKResetFileSources();
    if (!GKAddSourceFile(GK_PARTS_VOLUME, 0) || !AllocPartPool(kParts)) return false;
    LoadEveryPartType();
    ComputeTypeGravity();
    int32_t n = 0;
    n += Put(1, 0, 360, 560, 16) != nullptr;
    n += Put(1, 0, 40, 16, 320) != nullptr;
    n += Put(1, 544, 40, 16, 320) != nullptr;
    if (ramps)
        for (int32_t i = 0; i < 7; ++i)
            n += Put(2, 24 + i * 72, 328, 64, 32, i % 2 ? kShapeMirrorX : 0) != nullptr;
    static constexpr int32_t kMaterials[] = {0, 9, 68};
    for (int32_t i = 0; n < kParts; ++i, ++n) {
        int32_t type = ramps ? kMaterials[i % 3] : 0;
        if (!Put(type, 24 + (i % 20) * 26, 20 + (i / 20) * 30)) return false;
    }
    JoinWalls(nullptr);
    return true;
}

void Machine(benchmark::State& state, bool ramps) {
    if (!BuildMachine(ramps)) {
        state.SkipWithError("the shipped part data did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        BeginMachineRun(MachineSettings{});
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) {
            SimulateFrame();
            SnapshotParts();
        }
    }
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ResetSimWorld();
    GKResetFileSources();
}

void FreeBalls(benchmark::State& state) { Machine(state, false); }
void BallsDownRamps(benchmark::State& state) { Machine(state, true); }

}  // namespace

BENCHMARK(FreeBalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BallsDownRamps)->Unit(benchmark::kMillisecond);
