// Sixty strollers walking along five walled shelves among 175 parts, per frame over 300 frames
// from the shipped part data: on each shelf four balls lie in gaps between the strollers for them
// to meet, and the rest of the balls drop into a walled bay beside the shelves. Beside that
// machine, the same floor and walls with 175 parts' worth of free balls dropped into the bay.
#include <benchmark/benchmark.h>

#include "bench/ShippedMachine.h"
#include "simulation/parts/Creatures.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"

namespace {

using bench::Put;

constexpr int32_t kFrames = 300;
constexpr int32_t kParts = 175;
constexpr int32_t kShelves = 5, kStrollersPerShelf = 12, kBallsPerShelf = 4;
constexpr int32_t kStrollerSpacing = 42, kStrollerWidth = 24, kStrollerHeight = 26;
constexpr int32_t kBallSize = 16;
constexpr int32_t kBayLeft = 560;  // the inner side of the wall between the shelves and the bay

// The walled floor, then the strollers, their shelves and the balls among them when asked, then
// balls in the bay up to 175 parts. Every part starts clear of every other: the bay's balls pile
// as free balls do, where dropped onto the shelves they would bury the strollers.
bool BuildMachine(bool strollers) {
    if (!bench::LoadShippedParts(kParts)) return false;
    int32_t n = 0;
    n += Put(1, 0, 360, 1104, 16) != nullptr;
    n += Put(1, 0, 40, 16, 320) != nullptr;
    n += Put(1, kBayLeft - 16, 40, 16, 320) != nullptr;
    n += Put(1, 1088, 40, 16, 320) != nullptr;
    if (strollers) {
        // Placed on the pose before their first step, they walk from the start.
        int32_t pose = KeyFrame(Sim(), kCreature, 25);
        for (int32_t s = 0; s < kShelves; ++s) {
            int32_t y = 96 + s * 52;
            n += Put(1, 16, y, 528, 16) != nullptr;
            for (int32_t i = 0; i < kStrollersPerShelf; ++i, ++n)
                if (!bench::PutAtFrame(kCreature, 24 + i * kStrollerSpacing, y - kStrollerHeight, pose,
                                       i % 2 ? kShapeMirrorX : 0))
                    return false;
            // In gaps that differ from shelf to shelf, just above the shelf.
            for (int32_t b = 0; b < kBallsPerShelf; ++b, ++n) {
                int32_t gap = (s + b * 5) % (kStrollersPerShelf - 1);
                if (!Put(0, 24 + kStrollerWidth + 1 + gap * kStrollerSpacing, y - kBallSize - 4))
                    return false;
            }
        }
    }
    for (int32_t i = 0; n < kParts; ++i, ++n)
        if (!Put(0, kBayLeft + 8 + (i % 20) * 26, 20 + (i / 20) * 30)) return false;
    JoinWalls(Sim(), nullptr);
    return true;
}

void FreeBalls(benchmark::State& state) { bench::RunFrames(state, BuildMachine(false), kFrames); }
void StrollersAmongParts(benchmark::State& state) { bench::RunFrames(state, BuildMachine(true), kFrames); }

}  // namespace

BENCHMARK(FreeBalls)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(StrollersAmongParts)->Unit(benchmark::kMillisecond)->Iterations(1);
