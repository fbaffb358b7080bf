// Sixty strollers walking along five walled shelves among 175 parts, the rest balls dropped onto
// them, per frame over 300 frames from the shipped part data; beside them 175 free balls dropped
// onto the same floor.
#include <benchmark/benchmark.h>

#include "bench/ShippedMachine.h"
#include "simulation/Links.h"
#include "simulation/parts/Creatures.h"
#include "simulation/parts/PartTypeState.h"
#include "simulation/parts/Walls.h"

namespace {

using bench::Put;

constexpr int32_t kFrames = 300;
constexpr int32_t kParts = 175;
constexpr int32_t kShelves = 5, kStrollersPerShelf = 12;

// The walled floor, then the strollers when asked, then balls up to 175 parts.
bool BuildMachine(bool strollers) {
    if (!bench::LoadShippedParts(kParts)) return false;
    int32_t n = 0;
    n += Put(1, 0, 360, 560, 16) != nullptr;
    n += Put(1, 0, 40, 16, 320) != nullptr;
    n += Put(1, 544, 40, 16, 320) != nullptr;
    if (strollers) {
        // Placed on the pose before their first step, they walk from the start.
        int32_t pose = KeyFrame(kCreatureType, 25);
        for (int32_t s = 0; s < kShelves; ++s) {
            int32_t y = 96 + s * 52;
            n += Put(1, 16, y, 528, 16) != nullptr;
            for (int32_t i = 0; i < kStrollersPerShelf; ++i, ++n)
                if (!bench::PutAtFrame(kCreatureType, 24 + i * 42, y - 26, pose, i % 2 ? kShapeMirrorX : 0))
                    return false;
        }
    }
    for (int32_t i = 0; n < kParts; ++i, ++n)
        if (!Put(0, 24 + (i % 20) * 26, 20 + (i / 20) * 30)) return false;
    JoinWalls(nullptr);
    return true;
}

void FreeBalls(benchmark::State& state) { bench::RunFrames(state, BuildMachine(false), kFrames); }
void StrollersAmongParts(benchmark::State& state) { bench::RunFrames(state, BuildMachine(true), kFrames); }

}  // namespace

BENCHMARK(FreeBalls)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StrollersAmongParts)->Unit(benchmark::kMillisecond)->Iterations(1);
