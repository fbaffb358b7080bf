// The part families' machines scaled to 175 parts, per frame over 300 frames, from the shipped
// part data, each filled up with balls in a closed box: balls of three materials rolling down ramps
// onto the floor; balls through straight, elbow and one-way pipes; balls knocking creature wheels whose
// belts turn gears running conveyors; balls in boxes of thick walls and ramps. Beside them as many
// free balls of one kind dropped onto the same floor, and free balls of the machines' three
// materials (mixed masses cost about four times one kind: most of what the machines cost beyond
// the balls of one kind is their balls' mix, not their parts).
#include <benchmark/benchmark.h>

#include "core/GKFileSource.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/Pipes.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

#include "bench/ShippedMachine.h"
#include "simulation/world/PartTypeIds.h"

namespace {

using bench::Put;
using bench::PutAtFrame;

constexpr int32_t kFrames = 300;
constexpr int32_t kParts = 175;

enum class Demo { FreeBalls, FreeMixedBalls, Ramps, Pipes, Gears, ThickBox };

// A straight pipe down into an elbow turning right into a one-way pipe; 3 parts.
int32_t PutPipeRun(int32_t x, int32_t y) {
    int32_t n = Put(kStraightPipe, x, y, 38, 96) != nullptr;
    n += PutAtFrame(kElbowPipe, x, y + 96, 3) != nullptr;
    n += PutAtFrame(kOneWayPipe, x + 64, y + 128, 4) != nullptr;
    return n;
}

// A creature wheel belted to a gear meshed with a second gear belted to a conveyor, a ball
// falling onto the wheel; 8 parts.
int32_t PutGearTrain(int32_t x, int32_t y) {
    Part* wheel = Put(kCreatureWheel, x, y + 20);
    Part* g1 = Put(kLargeGear, x + 100, y);
    Part* g2 = Put(kLargeGear, x + 132, y);
    Part* conveyor = Put(kConveyor, x + 130, y + 80, 96, 16);
    Part* belt1 = Put(kBelt, 0, 0);
    Part* belt2 = Put(kBelt, 0, 0);
    if (!wheel || !g1 || !g2 || !conveyor || !belt1 || !belt2) return 0;
    if (!JoinBelt(belt1, wheel, g1) || !JoinBelt(belt2, g2, conveyor)) return 0;
    return 6 + (Put(0, x + 20, y - 40) != nullptr) + (Put(0, x + 180, y + 60) != nullptr);
}

// A box of thick walls with a ramp in each lower corner; 5 parts.
int32_t PutThickBox(int32_t x, int32_t y) {
    int32_t n = Put(118, x, y + 128, 256, 32) != nullptr;
    n += Put(118, x, y, 32, 128) != nullptr;
    n += Put(118, x + 224, y, 32, 128) != nullptr;
    n += Put(2, x + 32, y + 96, 64, 32, kShapeMirrorX) != nullptr;
    n += Put(2, x + 160, y + 96, 64, 32) != nullptr;
    return n;
}

// The demo's machine; balls fill it up to 175 parts.
bool BuildMachine(Demo demo) {
    if (!bench::LoadShippedParts(kParts)) return false;
    int32_t n = 0;
    // A closed box: mixed masses fling the lighter balls high, and they must land back inside.
    n += Put(1, 0, 360, 560, 16) != nullptr;
    n += Put(1, 0, -56, 560, 16) != nullptr;
    n += Put(1, 0, -40, 16, 400) != nullptr;
    n += Put(1, 544, -40, 16, 400) != nullptr;
    int32_t top = 20, rowStep = 30;  // where the filling balls start, and their rows
    switch (demo) {
        case Demo::FreeBalls:
        case Demo::FreeMixedBalls:
            break;
        case Demo::Ramps:
            for (int32_t i = 0; i < 7; ++i)
                n += Put(2, 24 + i * 72, 328, 64, 32, i % 2 ? kShapeMirrorX : 0) != nullptr;
            break;
        case Demo::Pipes:
            for (int32_t i = 0; i < 3; ++i) n += PutPipeRun(24 + i * 176, 190);
            break;
        case Demo::Gears:
            for (int32_t i = 0; i < 2; ++i) n += PutGearTrain(24 + i * 260, 240);
            break;
        case Demo::ThickBox:
            for (int32_t i = 0; i < 2; ++i) n += PutThickBox(20 + i * 264, 180);
            break;
    }
    if (demo != Demo::FreeBalls && demo != Demo::FreeMixedBalls && demo != Demo::Ramps) {
        top = 0;  // closer rows, above the machines
        rowStep = 22;
    }
    static constexpr int32_t kMaterials[] = {0, 9, 68};
    for (int32_t i = 0; n < kParts; ++i, ++n) {
        int32_t type = demo == Demo::FreeBalls ? 0 : kMaterials[i % 3];
        if (!Put(type, 24 + (i % 20) * 26, top + (i / 20) * rowStep)) return false;
    }
    JoinWalls(Sim(), nullptr);
    return true;
}

void Machine(benchmark::State& state, Demo demo) { bench::RunFrames(state, BuildMachine(demo), kFrames); }

void FreeBalls(benchmark::State& state) { Machine(state, Demo::FreeBalls); }
void FreeMixedBalls(benchmark::State& state) { Machine(state, Demo::FreeMixedBalls); }
void BallsDownRamps(benchmark::State& state) { Machine(state, Demo::Ramps); }
void BallsThroughPipes(benchmark::State& state) { Machine(state, Demo::Pipes); }
void BallsTurningGearTrains(benchmark::State& state) { Machine(state, Demo::Gears); }
void BallsInThickWallBoxes(benchmark::State& state) { Machine(state, Demo::ThickBox); }

}  // namespace

BENCHMARK(FreeBalls)->Unit(benchmark::kMillisecond);
BENCHMARK(FreeMixedBalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BallsDownRamps)->Unit(benchmark::kMillisecond);
BENCHMARK(BallsThroughPipes)->Unit(benchmark::kMillisecond);
BENCHMARK(BallsTurningGearTrains)->Unit(benchmark::kMillisecond);
BENCHMARK(BallsInThickWallBoxes)->Unit(benchmark::kMillisecond);
