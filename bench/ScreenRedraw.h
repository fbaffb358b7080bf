#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "ui/GKHotspot.h"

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
