// The frame step: SimulateFrame and the snapshot for 10, 50 and 172 balls (175 parts) dropped onto a floor
// between two walls, over the same 300 frames; beside it the peer engine stepping the same machine:
// a body per part with the part's outline as its polygon, at the part's place, falling as the ball
// type falls (1/30 s, 8 velocity and 3 position iterations). Each reports its time per frame and
// the work done: the step its parts in play and in contact and its edge tests, the peer its
// touching contacts and awake bodies.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "bench/SimWork.h"
#include "core/GKFileSource.h"
#include "platform/Files.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/SimMachine.h"

#ifdef GK_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace {

constexpr int32_t kFrames = 300;
constexpr int32_t kLeft = 40, kBall = 9;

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

// The machine of `balls` balls, loaded into the world.
bool LoadPile(int32_t balls, gk::Machine& m) {
    std::string path = MachineFile(balls);
    bool loaded = gk::LoadMachine(Sim(), path, "", m);
    platform::DeleteFile(path);
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path).parent_path(), ignored);
    return loaded;
}

void EndPile() {
    ResetSimWorld(Sim());
    GKResetFileSources();
}

void SimStep(benchmark::State& state) {
    gk::Machine m;
    if (!LoadPile(static_cast<int32_t>(state.range(0)), m)) {
        state.SkipWithError("the machine did not load");
        return;
    }
    bench::RunMachineFrames(state, m.settings, kFrames);
    EndPile();
}
// 175 parts: the pool's size, with the floor and the two walls.
BENCHMARK(SimStep)->Arg(10)->Arg(50)->Arg(172)->Unit(benchmark::kMillisecond);

#ifdef GK_HAVE_BOX2D
// Metres of 32 pixels; a frame is 1/30 s.
constexpr float kScale = 32.0f;
constexpr float kFrameRate = 30.0f;

// The peer's world made from the loaded machine: one body per part, its polygon the part's outline
// in the part's place, static for fixed parts; gravity the ball type's step (1/512 pixel per frame
// squared), elasticity and friction the types' (1/256).
void BuildPeer(b2World& world) {
    const float g = PartType(Sim(), kBall).gravityStep / 512.0f * kFrameRate * kFrameRate / kScale;
    world.SetGravity(b2Vec2(0.0f, g));
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
        if (!p->outline || p->pointsPerFrame < 3 || p->pointsPerFrame > b2_maxPolygonVertices) continue;
        const float cx = p->width / 2.0f, cy = p->height / 2.0f;
        b2Vec2 points[b2_maxPolygonVertices];
        for (int32_t k = 0; k < p->pointsPerFrame; ++k)
            points[k].Set((p->outline[k].x - cx) / kScale, (p->outline[k].y - cy) / kScale);
        b2PolygonShape shape;
        shape.Set(points, p->pointsPerFrame);
        b2BodyDef def;
        def.type = (p->runFlags & kRunInMoving) ? b2_dynamicBody : b2_staticBody;
        def.position.Set((p->x + cx) / kScale, (p->y + cy) / kScale);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1.0f;
        fixture.restitution = PartType(Sim(), p->type).elasticity / 256.0f;
        fixture.friction = PartType(Sim(), p->type).friction / 256.0f;
        world.CreateBody(&def)->CreateFixture(&fixture);
    }
}

void PeerStep(benchmark::State& state) {
    gk::Machine m;
    if (!LoadPile(static_cast<int32_t>(state.range(0)), m)) {
        state.SkipWithError("the machine did not load");
        return;
    }
    int32_t touching = 0, awake = 0, bodies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Made and counted (and the last one destroyed) outside the timed frames.
        auto world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
        BuildPeer(*world);
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) world->Step(1.0f / kFrameRate, 8, 3);
        state.PauseTiming();
        touching = awake = bodies = 0;
        for (b2Contact* c = world->GetContactList(); c; c = c->GetNext()) touching += c->IsTouching();
        for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) ++bodies, awake += b->IsAwake();
        world.reset();
        state.ResumeTiming();
    }
    bench::PerFrame(state, kFrames);
    state.counters["bodies"] = bodies;
    state.counters["touching"] = touching;
    state.counters["awake"] = awake;
    EndPile();
}
BENCHMARK(PeerStep)->Arg(10)->Arg(50)->Arg(172)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
