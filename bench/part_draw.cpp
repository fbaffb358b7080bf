// The composed playfield frame: 172 balls of the shipped types falling onto a walled floor (175
// parts) in an 800 x 600 565 screen. Each frame is the step, the erase passes, DrawAllParts(0) and
// the dirty-list flush into a second buffer, as the run loop does, averaged over 300 frames. Beside
// it, in the same run: a whole redraw of the playfield (background, then every part) and a memcpy
// of the whole screen. The composed frame also reports the erase rectangles merged per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BallsPlayfield.h"
#include "bench/BenchBuffers.h"
#include "core/GKFileSource.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/Walls.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kFrames = 300;

// The shared playfield, run from its start.
class Playfield : public bench::BallsPlayfield {
public:
    // A run begun, its walls joined and the whole playfield drawn and shown.
    void Begin() {
        BeginMachineRun(Sim(), machine.settings);
        JoinWalls(Sim(), nullptr);
        ClearEraseList(Sim());
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&screen);
        screen.ClearDirty();
    }
};

void PerFrame(benchmark::State& state, int64_t framesPerIteration) {
    state.counters["per_frame"] =
        benchmark::Counter(double(framesPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComposedFrame(benchmark::State& state) {
    Playfield field;
    if (!field.LoadFor(state)) return;
    int64_t merges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Begin();
        int64_t before = Sim().draw.merges;
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) {
            StepMachine(Sim());
            field.screen.FlushDirty(true);
        }
        merges += Sim().draw.merges - before;
    }
    PerFrame(state, kFrames);
    state.counters["merges_per_frame"] = double(merges) / double(state.iterations() * kFrames);
}

void BM_WholeRedraw(benchmark::State& state) {
    Playfield field;
    if (!field.LoadFor(state)) return;
    field.Begin();
    for (auto _ : state) {
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&field.screen);
        field.screen.ClearDirty();
        benchmark::ClobberMemory();
    }
    PerFrame(state, 1);
}

void BM_MemcpyScreen(benchmark::State& state) {
    GKBuffer from(bench::kW, bench::kH, 16, true), to(bench::kW, bench::kH, 16, true);
    bench::MemcpyBuffer(state, to, from);
}

}  // namespace

BENCHMARK(BM_ComposedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);
