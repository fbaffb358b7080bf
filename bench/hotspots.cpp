// The mouse pass walks every listed hotspot once a frame. Measured over 200 hotspots in ten
// priorities against a plain loop hit-testing the same rectangles in an array; the counter
// "frame_pct" is the share of a 50 ms frame one pass takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "ui/GKHotspot.h"

namespace {

constexpr int kHotspots = 200;
constexpr double kFrameSeconds = 0.05;

struct Field {
    GKBuffer buffer{800, 600, 16, false};
    std::vector<std::unique_ptr<GKHotspot>> hotspots;
    Field() {
        GKResetUiState();
        for (int i = 0; i < kHotspots; ++i) {
            auto h = std::make_unique<GKHotspot>();
            h->id = uint32_t(i + 1);
            h->SetPriority(uint32_t(100 * (1 + i % 10)));
            h->SetRect({(i % 20) * 40, (i / 20) * 60, 36, 50});
            h->cursorId = 1 + i % 3;
            h->buffer = &buffer;
            GKHotspotAdd(h.get());
            hotspots.push_back(std::move(h));
        }
        GKInputState.buffer = &buffer;
        GKInputState.mouseX = 790;  // over the last column, no button pressed
        GKInputState.mouseY = 570;
        GKInputState.left = 0;
        GKHotspotProcessMouse(0);  // takes off the new marks
    }
    ~Field() { GKResetUiState(); }
};

void FrameShare(benchmark::State& state) {
    state.counters["frame_pct"] =
        benchmark::Counter(double(state.iterations()) / (100.0 / kFrameSeconds),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void HotspotMousePass(benchmark::State& state) {
    Field field;
    for (auto _ : state) {
        GKHotspotProcessMouse(0);
        benchmark::ClobberMemory();
    }
    FrameShare(state);
}
BENCHMARK(HotspotMousePass);

// The baseline: the same rectangles in an array, each tested against the mouse.
void PlainHitTestLoop(benchmark::State& state) {
    Field field;
    std::vector<GKRect> rects;
    for (auto& h : field.hotspots) rects.push_back(h->Bounds());
    for (auto _ : state) {
        int inside = 0;
        const int32_t mx = GKInputState.mouseX, my = GKInputState.mouseY;
        for (const GKRect& r : rects) inside += r.x <= mx && mx < r.x + r.w && r.y <= my && my < r.y + r.h;
        benchmark::DoNotOptimize(inside);
    }
    FrameShare(state);
}
BENCHMARK(PlainHitTestLoop);

}  // namespace
