// Puzzle select on the shipped screen, drawn into an 800 x 600 565 buffer: a frame of the roll
// at a quarter and at three quarters beside a whole redraw of the screen at rest; and the list of
// 375 level files of category 0 in a folder on the search path beside one listing of that folder
// and a plain read of each file's header.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ScreenRedraw.h"
#include "core/GKFileSource.h"
#include "game/FanglerList.h"
#include "game/GameText.h"
#include "game/PlayerRecord.h"
#include "game/Screens.h"
#include "game/screens/FanglerSelect.h"
#include "graphics/GKMemoryBuffer.h"
#include "platform/headless/TestBackend.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"

namespace {

constexpr int32_t kLevels = 375;
constexpr uint32_t kRoller = 16009;

// A folder of 375 level headers "Fngl00NN.lev" (the names go on past 99 as the walk asks), the
// shipped screens on the search path, and the screen shown into the buffer.
struct Setup : BenchScreen {
    Setup() : BenchScreen("select") {
        if (folder.empty()) return;
        for (int32_t n = 0; n < kLevels; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, "%s/Fngl00%02d.lev", folder.c_str(), n);
            if (FILE* f = std::fopen(name, "wb")) {
                const unsigned char header[] = {0xEF, 0xAC, 0x15, 0x01, 0, 106, 0, 0, 0};
                std::fwrite(header, 1, sizeof header, f);
                std::fprintf(f, "Machine number %d", n + 1);
                std::fputc(0, f);
                std::fclose(f);
            }
        }
        // A data folder, searched before the volumes as the game searches its data folders.
        GKAddSource(folder.c_str(), 10);
        LoadShippedData();
        Player.Reset(nullptr, nullptr);
        Player.SetCategory(0);
        FanglerSelectShow(0);
        ok = GKFindButton(kRoller) != nullptr && FanglerList().size() == size_t(kLevels);
    }
    bool ok = false;
};
Setup& Bench() {
    static Setup setup;
    return setup;
}

// A frame of the roll at f: the roll's own wipe, then the draw pass of what it changed.
void RollFrame(benchmark::State& state) {
    Setup& s = Bench();
    if (!s.ok) return state.SkipWithError("the data set (FanglerSelect.gkv) was not built");
    GKIButton* roller = GKFindButton(kRoller);
    const uint32_t ms = uint32_t(state.range(0));
    int64_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FanglerSelectState().listShown = true;
        FanglerSelectState().lastSeen = true;
        FanglerSelectProcessLogic(16016, 0);
        FanglerSelectRoll(roller, 0);
        FanglerSelectState().rollTimer.SetElapsed(ms);
        state.ResumeTiming();
        FanglerSelectRoll(roller, 0);
        changed = HotspotsToRedraw();
        GKHotspotDrawAll(0, 0);
        state.PauseTiming();
        // Back to the list at rest for the next frame.
        FanglerSelectState().rollTimer.SetElapsed(1000);
        FanglerSelectRoll(roller, 0);
        FanglerSelectRoll(roller, 0);
        FanglerSelectProcessLogic(16001, 0);
        FanglerSelectRoll(roller, 0);
        FanglerSelectState().rollTimer.SetElapsed(1000);
        FanglerSelectRoll(roller, 0);
        FanglerSelectRoll(roller, 0);
        GKHotspotDrawAll(0, 0);
        state.ResumeTiming();
    }
    state.counters["hotspots_redrawn"] = double(changed);
    state.counters["pixels"] = 800.0 * 600.0;
    if (changed == 0) state.SkipWithError("the roll changed nothing");
}
BENCHMARK(RollFrame)->Arg(250)->Arg(750)->Unit(benchmark::kMicrosecond);

void WholeRedrawAtRest(benchmark::State& state) {
    if (!Bench().ok) return state.SkipWithError("the data set (FanglerSelect.gkv) was not built");
    RedrawWholeScreen(state, 15);
}
BENCHMARK(WholeRedrawAtRest)->Unit(benchmark::kMicrosecond);

void FillTheListOf375(benchmark::State& state) {
    if (!Bench().ok) return state.SkipWithError("the data set (FanglerSelect.gkv) was not built");
    for (auto _ : state) FillFanglerList();
    state.counters["rows"] = double(FanglerList().size());
    if (FanglerList().size() != size_t(kLevels)) state.SkipWithError("not every level was listed");
}
BENCHMARK(FillTheListOf375)->Unit(benchmark::kMillisecond);

// The floor: one listing of the folder, then each header opened and read.
void ListingAndHeaders(benchmark::State& state) {
    Setup& s = Bench();
    if (!s.ok) return state.SkipWithError("the data set (FanglerSelect.gkv) was not built");
    int64_t names = 0;
    for (auto _ : state) {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(s.folder))
            files.push_back(e.path().string());
        names = 0;
        for (const std::string& path : files)
            if (FILE* f = std::fopen(path.c_str(), "rb")) {
                char header[64];
                names += std::fread(header, 1, sizeof header, f) > 9;
                std::fclose(f);
            }
        benchmark::DoNotOptimize(names);
    }
    state.counters["headers"] = double(names);
}
BENCHMARK(ListingAndHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
