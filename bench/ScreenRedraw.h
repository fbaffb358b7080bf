#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GKFileSource.h"
#include "game/GameText.h"
#include "graphics/GKMemoryBuffer.h"
#include "platform/headless/TestBackend.h"
#include "ui/GKHotspot.h"

// What a screen benchmark sets up first: the headless back-end drawing into an 800 x 600 565
// buffer, and a scratch folder /tmp/gk-bench-NAME-XXXXXX (empty when it could not be made),
// removed with everything in it at the end.
struct BenchScreen {
    explicit BenchScreen(const char* name) : screen(800, 600, 16, GKPixelFormat565) {
        platform::UseHeadlessBackend();
        GKBuffer::SelectBuffer(&screen);
        std::string pattern = std::string("/tmp/gk-bench-") + name + "-XXXXXX";
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~BenchScreen() {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // The shipped screens on the search path and the game's texts loaded.
    static void LoadShippedData() {
        GKAddSource(GK_PROGRAM_DIR, 1);
        GKAddSourceFile("System.gkv", 1);
        GameText::Load();
    }
    GKMemoryBuffer screen;
    std::string folder;
};

// The hotspots the next draw pass will draw.
inline int64_t HotspotsToRedraw() {
    int64_t n = 0;
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next) n += h->redrawCount != 0;
    return n;
}

// The whole screen shown redrawn each iteration: every hotspot marked, then the draw pass. Fails
// when fewer than `fewest` hotspots were drawn (the screen has not its buttons).
inline void RedrawWholeScreen(benchmark::State& state, int64_t fewest) {
    int64_t hotspots = 0;
    for (auto _ : state) {
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next) h->redrawCount = 1;
        hotspots = HotspotsToRedraw();
        GKHotspotDrawAll(0, 0);
    }
    state.counters["hotspots_drawn"] = double(hotspots);
    if (hotspots < fewest) state.SkipWithError("the screen has not its buttons");
}
