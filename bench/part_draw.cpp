// The composed playfield frame: 172 balls of the shipped types falling onto a walled floor (175
// parts) in an 800 x 600 565 screen. Each frame is the step, the erase passes, DrawAllParts(0) and
// the dirty-list flush into a second buffer, as the run loop does, averaged over 300 frames. Beside
// it, in the same run: a whole redraw of the playfield (background, then every part) and a memcpy
// of the whole screen. The composed frame also reports the erase rectangles merged per frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/BenchBuffers.h"
#include "core/GKFileSource.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "platform/Files.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/Walls.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/SimMachine.h"

namespace {

constexpr int32_t kFrames = 300;
constexpr int32_t kBalls = 172;
constexpr GKRect kField{16, 24, 568, 378};

// Three walls and the balls in rows, three materials in turn.
std::string MachineFile() {
    std::string json = R"({ "parts": [ { "type": 1, "at": [0, 360], "size": [568, 16] },
    { "type": 1, "at": [0, 0], "size": [16, 360] }, { "type": 1, "at": [552, 0], "size": [16, 360] })";
    static constexpr int32_t kMaterials[] = {0, 9, 68};
    for (int32_t i = 0; i < kBalls; ++i) {
        int32_t x = 24 + (i % 20) * 26 + (i / 20 % 2) * 9, y = 8 + (i / 20) * 24;
        json += ", { \"type\": " + std::to_string(kMaterials[i % 3]) + ", \"at\": [" + std::to_string(x) +
                ", " + std::to_string(y) + "] }";
    }
    json += " ] }";
    std::string path = platform::CreateTempDirectory("bench-draw") + "/machine.json";
    std::ofstream(path) << json;
    return path;
}

// The machine loaded, the screen with its dirty list and the front buffer it is flushed into.
class Playfield {
public:
    bool Load() {
        if (!gk::LoadMachine(MachineFile(), GK_PARTS_VOLUME, machine)) return false;
        for (int i = 0; i < 256; ++i)
            GKGlobalPalette.entries[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 53), 0};
        GKGlobalPalette.BuildColorTable();
        for (GKBuffer* b : {&screen, &front}) b->SetPixelFormat(GKPixelFormat565);
        screen.SetOutput(&front);
        screen.AddDirty(0, 0, 1, 1, false);  // makes the list that the drawing records into
        screen.ClearDirty();
        screen.SetFlags(GKDrawDirty);
        Sim().draw.playfield.Set(&screen, kField);
        Sim().context.scrollX = -kField.x;
        Sim().context.scrollY = -kField.y;
        GKBuffer::SelectBuffer(&screen);
        return true;
    }
    // A run begun, its walls joined and the whole playfield drawn and shown.
    void Begin() {
        BeginMachineRun(machine.settings);
        JoinWalls(nullptr);
        ClearEraseList();
        DrawPlayfieldWhole();
        GKBuffer::PresentWhole(&screen);
        screen.ClearDirty();
    }

    gk::Machine machine;
    GKBuffer screen{bench::kW, bench::kH, 16, true};
    GKBuffer front{bench::kW, bench::kH, 16, true};
};

void PerFrame(benchmark::State& state, int64_t framesPerIteration) {
    state.counters["per_frame"] =
        benchmark::Counter(double(framesPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComposedFrame(benchmark::State& state) {
    Playfield field;
    if (!field.Load()) {
        state.SkipWithError("the shipped part data did not load");
        return;
    }
    int64_t merges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Begin();
        int64_t before = Sim().draw.merges;
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) {
            StepMachine();
            field.screen.FlushDirty(true);
        }
        merges += Sim().draw.merges - before;
    }
    PerFrame(state, kFrames);
    state.counters["merges_per_frame"] = double(merges) / double(state.iterations() * kFrames);
    ResetSimWorld();
    GKResetFileSources();
}

void BM_WholeRedraw(benchmark::State& state) {
    Playfield field;
    if (!field.Load()) {
        state.SkipWithError("the shipped part data did not load");
        return;
    }
    field.Begin();
    for (auto _ : state) {
        DrawPlayfieldWhole();
        GKBuffer::PresentWhole(&field.screen);
        field.screen.ClearDirty();
        benchmark::ClobberMemory();
    }
    PerFrame(state, 1);
    ResetSimWorld();
    GKResetFileSources();
}

void BM_MemcpyScreen(benchmark::State& state) {
    GKBuffer from(bench::kW, bench::kH, 16, true), to(bench::kW, bench::kH, 16, true);
    bench::MemcpyBuffer(state, to, from);
}

}  // namespace

BENCHMARK(BM_ComposedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);
