// The frame step: SimulateFrame and the snapshot for 10, 50 and 172 balls (175 parts) dropped onto a floor
// between two walls, over the same 300 frames; beside it the peer engine stepping as many circles
// of the same size from the same places in the same box (1/30 s, 8 velocity and 3 position
// iterations). Each reports its time per frame; the step also its edge tests per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/GKFileSource.h"
#include "platform/Files.h"
#include "simulation/physics/FrameStep.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/SimMachine.h"

#ifdef GK_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace {

constexpr int32_t kFrames = 300;
constexpr int32_t kLeft = 40, kRight = 600, kFloor = 380, kBall = 12;

// Where ball i starts: rows of 25 from the top, a little apart.
void BallPlace(int32_t i, int32_t& x, int32_t& y) {
    x = kLeft + 24 + (i % 25) * 21 + (i / 25 % 2) * 7;
    y = 10 + (i / 25) * 24;
}

std::string MachineFile(int32_t balls) {
    std::string json = R"({ "types": [
  { "fixed": true, "part": { "type": 103, "mass": 1000, "density": 100, "elasticity": 128, "friction": 64,
    "image": [16, 16], "frames": [[[0, 0], [15, 0], [15, 15], [0, 15]]] } },
  { "fixed": false, "part": { "type": 9, "mass": 100, "density": 100, "elasticity": 160, "friction": 32,
    "image": [12, 12], "frames": [[[4, 0], [8, 0], [11, 4], [11, 8], [8, 11], [4, 11], [0, 8], [0, 4]]] } } ],
  "parts": [ { "type": 1, "at": [40, 380], "size": [576, 16] }, { "type": 1, "at": [40, 0], "size": [16, 380] },
             { "type": 1, "at": [600, 0], "size": [16, 380] })";
    for (int32_t i = 0; i < balls; ++i) {
        int32_t x = 0, y = 0;
        BallPlace(i, x, y);
        json += ", { \"type\": 9, \"at\": [" + std::to_string(x) + ", " + std::to_string(y) + "] }";
    }
    json += " ] }";
    std::string path = platform::CreateTempDirectory("bench-sim") + "/machine.json";
    std::ofstream(path) << json;
    return path;
}

void PerFrame(benchmark::State& state) {
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SimStep(benchmark::State& state) {
    int32_t balls = static_cast<int32_t>(state.range(0));
    gk::Machine m;
    std::string path = MachineFile(balls);
    bool loaded = gk::LoadMachine(path, "", m);
    platform::DeleteFile(path);
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path).parent_path(), ignored);
    if (!loaded) {
        state.SkipWithError("the machine did not load");
        return;
    }
    int64_t tests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BeginMachineRun(m.settings);
        Sim().segmentTests = 0;
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) {
            SimulateFrame();
            SnapshotParts();
        }
        tests += Sim().segmentTests;
    }
    PerFrame(state);
    state.counters["edge_tests_per_frame"] =
        benchmark::Counter(double(tests) / kFrames, benchmark::Counter::kAvgIterations);
    ResetSimWorld();
    GKResetFileSources();
}
// 175 parts: the pool's size, with the floor and the two walls.
BENCHMARK(SimStep)->Arg(10)->Arg(50)->Arg(172)->Unit(benchmark::kMillisecond);

#ifdef GK_HAVE_BOX2D
// The same box in metres (32 pixels each) with the same fall: 272 / 512 pixels per frame squared.
constexpr float kScale = 32.0f;

void PeerStep(benchmark::State& state) {
    int32_t balls = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        b2World world(b2Vec2(0.0f, 272.0f / 512.0f * 900.0f / kScale));
        auto wall = [&world](float x, float y, float w, float h) {
            b2BodyDef def;
            def.position.Set((x + w / 2) / kScale, (y + h / 2) / kScale);
            b2PolygonShape box;
            box.SetAsBox(w / 2 / kScale, h / 2 / kScale);
            world.CreateBody(&def)->CreateFixture(&box, 0.0f);
        };
        wall(kLeft, kFloor, kRight + 16 - kLeft, 16);
        wall(kLeft, 0, 16, kFloor);
        wall(kRight, 0, 16, kFloor);
        for (int32_t i = 0; i < balls; ++i) {
            int32_t x = 0, y = 0;
            BallPlace(i, x, y);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set((x + kBall / 2.0f) / kScale, (y + kBall / 2.0f) / kScale);
            b2CircleShape circle;
            circle.m_radius = kBall / 2.0f / kScale;
            b2FixtureDef fixture;
            fixture.shape = &circle;
            fixture.density = 1.0f;
            fixture.restitution = 160.0f / 256.0f;
            fixture.friction = 32.0f / 256.0f;
            world.CreateBody(&def)->CreateFixture(&fixture);
        }
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) world.Step(1.0f / 30.0f, 8, 3);
    }
    PerFrame(state);
}
BENCHMARK(PeerStep)->Arg(10)->Arg(50)->Arg(172)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
