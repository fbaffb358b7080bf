// Lines, dirty-rectangle merging and a composed frame: background, 175 sprites, lines and the
// dirty list, beside memcpy of one screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/BenchBuffers.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"

namespace {

using namespace bench;

struct Scene {
    GKBuffer screen{kW, kH, 16, true};
    GKBuffer background{kW, kH, 16, true};
    DiscSprite8 sprite;
    std::vector<std::array<int, 4>> lines;
    int64_t linePixels = 0;
    std::vector<GKRect> rects;
    std::vector<std::pair<int, int>> places;

    Scene() {
        screen.SetPixelFormat(565);
        background.SetPixelFormat(565);
        std::mt19937 rng(3107);
        FillRandom16(background, rng);
        sprite.Paint(rng);
        for (int i = 0; i < 200; ++i) {
            std::array<int, 4> l{int(rng() % kW), int(rng() % kH), int(rng() % kW), int(rng() % kH)};
            lines.push_back(l);
            linePixels += std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1])) + 1;
        }
        // The playfield's 180 erase rectangles: part-sized boxes over the screen.
        for (int i = 0; i < 180; ++i)
            rects.push_back(
                {int(rng() % kW) - 20, int(rng() % kH) - 20, 8 + int(rng() % 64), 8 + int(rng() % 64)});
        places = SpritePlaces(rng, 175);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Memcpy(benchmark::State& state) {
    Scene& s = TheScene();
    MemcpyBuffer(state, s.screen, s.background);
}
BENCHMARK(Memcpy);

// 200 random lines across the screen; items are line pixels.
void RandomLines(benchmark::State& state) {
    Scene& s = TheScene();
    s.screen.ClearFlags(0xffff);
    s.screen.SetColor(GKRGB(255, 255, 0));
    for (auto _ : state) {
        for (const auto& l : s.lines) s.screen.DrawLine(l.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * s.linePixels);
}
BENCHMARK(RandomLines);

// 180 rectangles added to one merging list, then cleared; items are rectangles.
void DirtyMerge180(benchmark::State& state) {
    Scene& s = TheScene();
    GKDirty list;
    const GKRect screen{0, 0, kW, kH};
    for (auto _ : state) {
        for (const GKRect& r : s.rects) list.Add(r.x, r.y, r.w, r.h, &screen);
        benchmark::DoNotOptimize(list.area);
        list.Clear();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(s.rects.size()));
}
BENCHMARK(DirtyMerge180);

// One frame: the background copied in, 175 transparent sprites and 200 lines drawn with dirty
// tracking, the 180 erase rectangles added, and the list merged and cleared. Items are frames.
void ComposedFrame(benchmark::State& state) {
    Scene& s = TheScene();
    GKBitmap back = s.background.GetBitmap();
    s.screen.ClearFlags(0xffff);
    s.screen.SetColor(GKRGB(255, 255, 0));
    for (auto _ : state) {
        s.screen.ClearFlags(GKDrawTransparent | GKDrawDirty);
        s.screen.Draw(&back, 0, 0, 0);
        s.screen.SetFlags(GKDrawTransparent | GKDrawDirty);
        for (auto [x, y] : s.places) s.screen.Draw(&s.sprite.bitmap, x, y, 0);
        for (const auto& l : s.lines) s.screen.DrawLine(l.data());
        for (const GKRect& r : s.rects) s.screen.AddDirty(r.x, r.y, r.w, r.h, true);
        benchmark::DoNotOptimize(s.screen.Dirty()->area);
        s.screen.ClearDirty();
        benchmark::ClobberMemory();
    }
    s.screen.ClearFlags(0xffff);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ComposedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
