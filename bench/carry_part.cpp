// A part carried over a full playfield: 172 balls of the shipped types on a walled floor (175
// parts, stopped) in an 800 x 600 565 screen, one ball in the hand moved 3 pixels a frame. Each
// frame is what the puzzle loop draws for it: the erase pass, the parts under the restored
// rectangles, the carried part's decorations and the dirty-list flush. Beside it, in the same run:
// the whole playfield redrawn and presented, and a memcpy of the playfield's pixels.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/BenchBuffers.h"
#include "bench/CarriedBall.h"
#include "graphics/GKBuffer.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kFrames = 100;

using Playfield = bench::CarriedBall;

void Report(benchmark::State& state, const Playfield& field, int64_t framesPerIteration) {
    state.counters["per_frame"] =
        benchmark::Counter(double(framesPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["parts"] = double(field.Count());
}

void BM_CarryPart(benchmark::State& state) {
    Playfield field;
    if (!field.LoadFor(state)) return;
    int32_t f = 0;
    for (auto _ : state)
        for (int32_t i = 0; i < kFrames; ++i) field.Frame(f++);
    Report(state, field, kFrames);
    if (field.Count() != bench::kBalls + 3) state.SkipWithError("the playfield lost parts");
}

void BM_WholeRedraw(benchmark::State& state) {
    Playfield field;
    if (!field.LoadFor(state)) return;
    for (auto _ : state) {
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&field.screen);
        field.screen.ClearDirty();
        benchmark::ClobberMemory();
    }
    Report(state, field, 1);
}

// The playfield's pixels copied row by row: the floor of any redraw of it.
void BM_MemcpyPlayfield(benchmark::State& state) {
    GKBuffer from(bench::kW, bench::kH, 16, true), to(bench::kW, bench::kH, 16, true);
    for (auto _ : state) {
        for (int32_t y = bench::kBallsField.y; y < bench::kBallsField.y + bench::kBallsField.h; ++y)
            std::memcpy(to.Pixels() + size_t(y) * size_t(to.Stride()) + size_t(bench::kBallsField.x) * 2,
                        from.Pixels() + size_t(y) * size_t(from.Stride()) + size_t(bench::kBallsField.x) * 2,
                        size_t(bench::kBallsField.w) * 2);
        benchmark::ClobberMemory();
    }
    bench::CountPixels(state, int64_t(bench::kBallsField.w) * bench::kBallsField.h);
}

}  // namespace

BENCHMARK(BM_CarryPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyPlayfield)->Unit(benchmark::kMicrosecond);
