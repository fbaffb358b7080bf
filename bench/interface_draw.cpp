// A full draw pass of the demo interface (every button redrawn) against memcpy of the pixels its
// buttons cover; "frame_pct" is the share of a 50 ms frame one pass takes, "hotspots_drawn" the
// buttons a pass drew (it fails when that falls below the demo's count).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKColor.h"
#include "graphics/GKMemoryBuffer.h"
#include "ui/GKHotspot.h"
#include "ui/GKInterface.h"

namespace {

constexpr double kFrameSeconds = 0.05;

void FrameShare(benchmark::State& state) {
    state.counters["frame_pct"] =
        benchmark::Counter(double(state.iterations()) / (100.0 / kFrameSeconds),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The demo loaded into a 565 buffer; false when the fixture was not built.
struct Demo {
    GKMemoryBuffer screen{800, 600, 16, GKPixelFormat565};
    GKInterface itf;
    bool loaded = false;
    Demo() {
        GKResetUiState();
        GKAddSource(GK_DEMO_UI_DIR, 50);
        uint32_t flags = GKBitmapTable::SetDefaultFlags(GKBitmapTableDirectory | GKBitmapTableReadAll);
        loaded = itf.Load(GK_DEMO_UI_DIR "/Demo.gki", 0) != 0 && itf.anim;
        GKBitmapTable::SetDefaultFlags(flags);
        itf.SetBuffer(&screen);
    }
    ~Demo() {
        itf.Unload();
        GKResetUiState();
        GKRemoveSources(50);
        GKResource::ResetList();
    }
    int32_t HotspotCount() const {
        int32_t n = 0;
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next) ++n;
        return n;
    }
    // The bytes of the pixels the buttons cover.
    size_t CoveredBytes() const {
        size_t bytes = 0;
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
            bytes += size_t(h->Bounds().w) * size_t(h->Bounds().h) * 2;
        return bytes;
    }
};

void DemoDrawPass(benchmark::State& state) {
    Demo demo;
    if (!demo.loaded) return state.SkipWithError("the demo interface was not built");
    const int32_t hotspots = demo.HotspotCount();
    int64_t drawn = 0;
    for (auto _ : state) {
        GKHotspotSetRedraw(1, 0, demo.itf.id);
        drawn += GKHotspotDrawAll(0, 0);
        benchmark::ClobberMemory();
    }
    // The pass is measured against every button's pixels: it must have drawn every button.
    const double perPass = double(drawn) / double(state.iterations());
    state.counters["hotspots"] = hotspots;
    state.counters["hotspots_drawn"] = perPass;
    if (perPass < hotspots) return state.SkipWithError("a pass drew fewer hotspots than the demo has");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(demo.CoveredBytes()));
    FrameShare(state);
}
BENCHMARK(DemoDrawPass);

void MemcpyOfCoveredPixels(benchmark::State& state) {
    Demo demo;
    if (!demo.loaded) return state.SkipWithError("the demo interface was not built");
    const size_t bytes = demo.CoveredBytes();
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    FrameShare(state);
}
BENCHMARK(MemcpyOfCoveredPixels);

}  // namespace
