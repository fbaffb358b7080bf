// A 175-part level (172 balls between three walls): OpenLevel of its file beside reading the
// file's bytes, and a frame of the run loop (pump, update, draw, present on the headless back-end,
// unpaced) beside the headless stepper's frame over the same 300 frames. Both frames draw into a
// 640 x 480 playfield buffer. The ratios are the figures to read: OpenLevel / read, run loop / stepper.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/SimWork.h"
#include "game/LevelFile.h"
#include "game/OpenLevel.h"
#include "game/ProgramLoop.h"
#include "game/RunControl.h"
#include "graphics/GKMemoryBuffer.h"
#include "platform/Files.h"
#include "platform/headless/TestBackend.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/run/Goals.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/LevelTool.h"
#include "tools/gk/SimMachine.h"

namespace {

constexpr int32_t kFrames = 300;
constexpr int32_t kBalls = 172;

// The machine as gk sim reads it, saved as a level file; empty when it did not load.
struct BenchLevel {
    gk::Machine machine;
    std::string dir, path;
    BenchLevel() {
        platform::UseHeadlessBackend();
        std::string json = R"({ "types": [
  { "fixed": false, "part": { "type": 9, "mass": 100, "density": 100, "elasticity": 160, "friction": 32,
    "image": [12, 12], "frames": [[[4, 0], [8, 0], [11, 4], [11, 8], [8, 11], [4, 11], [0, 8], [0, 4]]] } } ],
  "parts": [ { "type": 1, "at": [40, 380], "size": [576, 16] }, { "type": 1, "at": [40, 0], "size": [16, 380] },
             { "type": 1, "at": [600, 0], "size": [16, 380] })";
        for (int32_t i = 0; i < kBalls; ++i)
            json += ", { \"type\": 9, \"at\": [" + std::to_string(64 + (i % 25) * 21 + (i / 25 % 2) * 7) +
                    ", " + std::to_string(10 + (i / 25) * 24) + "] }";
        json += " ] }";
        dir = platform::CreateTempDirectory("bench-level");
        std::ofstream(dir + "/machine.json") << json;
        if (!gk::LoadMachine(Sim(), dir + "/machine.json", "", machine)) return;
        path = dir + "/level.lev";
        if (SaveLevelFile(path.c_str()) != 1) path.clear();
    }
    ~BenchLevel() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

BenchLevel& Bench() {
    static BenchLevel level;
    return level;
}

void ReadLevelBytes(benchmark::State& state) {
    if (Bench().path.empty()) return state.SkipWithError("the level was not built");
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!platform::ReadWholeFile(Bench().path, bytes))
            return state.SkipWithError("the level cannot be read");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(ReadLevelBytes)->Unit(benchmark::kMicrosecond);

void OpenLevelOf175Parts(benchmark::State& state) {
    if (Bench().path.empty()) return state.SkipWithError("the level was not built");
    for (auto _ : state) OpenLevel(Bench().path.c_str(), kModeBuilder);
    state.counters["parts"] = bench::PlacedParts();
}
BENCHMARK(OpenLevelOf175Parts)->Unit(benchmark::kMicrosecond);

void PerFrame(benchmark::State& state) {
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The opened level with a playfield buffer to draw into.
class Playfield {
public:
    Playfield() : buffer_(640, 480, 16, GKPixelFormat565) {
        OpenLevel(Bench().path.c_str(), kModeBuilder);
        init_er_rect(Sim(), 200);
        Sim().draw.playfield.Set(&buffer_, {0, 0, 640, 480});
    }
    ~Playfield() { Sim().draw.playfield.Set(nullptr, {}); }
    Playfield(const Playfield&) = delete;
    Playfield& operator=(const Playfield&) = delete;

private:
    GKMemoryBuffer buffer_;
};

void MachineRunFrame(benchmark::State& state) {
    if (Bench().path.empty()) return state.SkipWithError("the level was not built");
    Playfield playfield;
    for (auto _ : state) {
        state.PauseTiming();
        BeginMachineRun(Sim(), Bench().machine.settings);
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) StepMachine(Sim());
    }
    PerFrame(state);
}
BENCHMARK(MachineRunFrame)->Unit(benchmark::kMillisecond);

void RunLoopFrame(benchmark::State& state) {
    if (Bench().path.empty()) return state.SkipWithError("the level was not built");
    Playfield playfield;
    gk::RunWindow window;  // the pump's window
    FrameRateCapOn = 0;    // pacing waits, it does no work
    for (auto _ : state) {
        state.PauseTiming();
        BeginMachineRun(Sim(), Bench().machine.settings);
        PrepareRun();
        SetLoopMode(2);
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) {
            CurrentLoop->Pump(30);
            CurrentLoop->Update();
            CurrentLoop->Draw();
            CurrentLoop->Present();
        }
    }
    SetLoopMode(0);
    FrameRateCapOn = 1;
    PerFrame(state);
}
BENCHMARK(RunLoopFrame)->Unit(benchmark::kMillisecond);

}  // namespace
