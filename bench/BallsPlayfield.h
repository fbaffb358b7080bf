#pragma once
// The playfield the drawing benchmarks share: 172 balls of the shipped types in rows over a walled
// floor (175 parts) in an 800 x 600 565 screen whose dirty list is flushed into a front buffer.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/BenchBuffers.h"
#include "core/GKFileSource.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKPalette.h"
#include "platform/Files.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/SimMachine.h"

namespace bench {

inline constexpr int32_t kBalls = 172;
inline constexpr GKRect kBallsField{16, 24, 568, 378};

// The machine source in a fresh temporary folder: three walls, and the balls in rows, three
// materials in turn.
inline std::string BallsMachineFile() {
    std::string json = R"({ "parts": [ { "type": 1, "at": [0, 360], "size": [568, 16] },
    { "type": 1, "at": [0, 0], "size": [16, 360] }, { "type": 1, "at": [552, 0], "size": [16, 360] })";
    static constexpr int32_t kMaterials[] = {0, 9, 68};
    for (int32_t i = 0; i < kBalls; ++i) {
        int32_t x = 24 + (i % 20) * 26 + (i / 20 % 2) * 9, y = 8 + (i / 20) * 24;
        json += ", { \"type\": " + std::to_string(kMaterials[i % 3]) + ", \"at\": [" + std::to_string(x) +
                ", " + std::to_string(y) + "] }";
    }
    json += " ] }";
    std::string path = platform::CreateTempDirectory("bench-balls") + "/machine.json";
    std::ofstream(path) << json;
    return path;
}

// The machine loaded, the screen with its dirty list and the front buffer it is flushed into.
struct BallsPlayfield {
    BallsPlayfield() = default;
    BallsPlayfield(const BallsPlayfield&) = delete;
    BallsPlayfield& operator=(const BallsPlayfield&) = delete;
    // The world and the search path are left empty for the next benchmark.
    virtual ~BallsPlayfield() {
        ResetSimWorld(Sim());
        GKResetFileSources();
    }
    // False when the machine does not load.
    virtual bool Load() {
        if (!gk::LoadMachine(Sim(), BallsMachineFile(), GK_PARTS_VOLUME, machine)) return false;
        for (int i = 0; i < 256; ++i)
            GKGlobalPalette.entries[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 53), 0};
        GKGlobalPalette.BuildColorTable();
        for (GKBuffer* b : {&screen, &front}) b->SetPixelFormat(GKPixelFormat565);
        screen.SetOutput(&front);
        screen.AddDirty(0, 0, 1, 1, false);  // makes the list that the drawing records into
        screen.ClearDirty();
        screen.SetFlags(GKDrawDirty);
        Sim().draw.playfield.Set(&screen, kBallsField);
        Sim().context.SetScrollOrigin(-kBallsField.x, -kBallsField.y);
        GKBuffer::SelectBuffer(&screen);
        return true;
    }
    // Loads the playfield; when it cannot, the benchmark is skipped with the reason.
    bool LoadFor(benchmark::State& state) {
        if (Load()) return true;
        state.SkipWithError("the shipped part data did not load");
        return false;
    }

    gk::Machine machine;
    GKBuffer screen{kW, kH, 16, true};
    GKBuffer front{kW, kH, 16, true};
};

}  // namespace bench
