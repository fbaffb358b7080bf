// Run-encoded alpha sprites and span fills in pixels per second, beside memcpy of the same bytes.
// Items are destination pixels covered; bytes are what a plain 16-bit copy of them would move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "bench/BenchBuffers.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKRunBitmap.h"
#include "graphics/GKSpan.h"
#include "platform/sdl/BlitPeer.h"

namespace {

using namespace bench;

constexpr int kSprites = 200;

struct Scene {
    GKBuffer screen{kW, kH, 16, true};
    GKBuffer source{kW, kH, 16, true};
    std::vector<uint8_t> image;
    GKBitmap sprite;
    int64_t spritePixels = 0;  // pixels of the sprite that any run covers
    std::vector<std::pair<int, int>> places;
    std::vector<GKSpan> spans = std::vector<GKSpan>(kH);
    std::vector<uint32_t> argb;  // the same sprite for SDL's blitter, alpha in the top byte

    Scene() {
        screen.SetPixelFormat(565);
        std::mt19937 rng(3103);
        FillRandom16(source, rng);
        std::memcpy(screen.Pixels(), source.Pixels(), size_t(screen.Stride()) * kH);
        // A disc, opaque inside and fading over a 6-pixel rim: mostly opaque runs, some alpha.
        std::vector<uint16_t> pixels;
        std::vector<uint8_t> alpha;
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const double d = std::hypot(x - 23.5, y - 23.5);
                const uint8_t a = d < 18 ? 255 : d >= 24 ? 0 : uint8_t(255 * (24 - d) / 6);
                alpha.push_back(a);
                spritePixels += a != 0;
                const uint16_t p = uint16_t(1 + rng() % 0x7ffe);
                pixels.push_back(p);
                argb.push_back(uint32_t(a) << 24 | ((p >> 10) & 31) << 19 | ((p >> 5) & 31) << 11 |
                               (p & 31) << 3);
            }
        image = GKRunBitmapBuild(kSprite, kSprite, pixels.data(), alpha.data());
        sprite = GKRunBitmapHeader(image);
        places = SpritePlaces(rng, kSprites);
        for (int y = 0; y < kH; ++y)
            spans[y] = GKSpan{y ? kSpanNewRow : 0u, 0, kW - 1, y + 1 < kH ? &spans[y + 1] : nullptr};
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Memcpy(benchmark::State& state) {
    Scene& s = TheScene();
    MemcpyBuffer(state, s.screen, s.source);
}
BENCHMARK(Memcpy);

// 200 run-encoded 48 x 48 sprites, some clipped; range(0) is the opacity in percent, range(1) the
// blend-set flags, range(2) 1 mirrors every other sprite (SDL's blitter cannot: its peer rows
// compare with the rows that mirror none).
void RunEncoded(benchmark::State& state) {
    Scene& s = TheScene();
    s.screen.ClearFlags(0xffff);
    s.screen.SetFlags(uint32_t(state.range(1)));
    s.screen.SetOpacity(float(state.range(0)) / 100.0f);
    const int mirrored = state.range(2) ? int(GKOrientMirrorX) : 0;
    for (auto _ : state) {
        int i = 0;
        for (auto [x, y] : s.places) s.screen.Draw(&s.sprite, x, y, (i++ & 1) ? mirrored : 0);
        benchmark::ClobberMemory();
    }
    s.screen.SetOpacity(1.0f);
    s.screen.ClearFlags(0xffff);
    CountPixels(state, int64_t(kSprites) * s.spritePixels);
}
BENCHMARK(RunEncoded)
    ->Args({100, 0, 0})
    ->Args({50, 0, 0})
    ->Args({100, 0, 1})
    ->Args({100, GKDrawBlendAdditive, 0})
    ->Args({50, GKDrawBlendWhitened, 0})
    ->ArgNames({"opacity", "set", "mirror"});

// SDL's surface blitter on the same work: the sprite with per-pixel alpha blended into a 16-bit
// 565 surface. range(0) is the opacity; range(1) 0 gives it as SDL's alpha modulation, 1 folds
// it into the alpha bytes (as a game would for a sprite drawn at one opacity); range(2) 1 has
// SDL run-length encode the sprite first, its fastest form for static alpha sprites.
void PeerRunEncoded(benchmark::State& state) {
    Scene& s = TheScene();
    const uint32_t opacity = uint32_t(state.range(0) * 255 / 100);
    const bool folded = state.range(1) != 0;
    std::vector<uint32_t> argb = s.argb;
    if (folded)
        for (uint32_t& p : argb) p = ((p >> 24) * opacity / 255) << 24 | (p & 0xffffff);
    platform::PeerSurface* target = platform::PeerTarget565(kW, kH);
    platform::PeerSurface* sprite =
        platform::PeerSpriteArgb(kSprite, kSprite, argb.data(), 4 * kSprite, folded ? 255 : uint8_t(opacity));
    PeerBlitPlaces(state, sprite, target, s.places, state.range(2) != 0);
    CountPixels(state, int64_t(kSprites) * s.spritePixels);
}
BENCHMARK(PeerRunEncoded)
    ->Args({100, 0, 0})
    ->Args({100, 0, 1})
    ->Args({50, 0, 0})
    ->Args({50, 1, 0})
    ->Args({50, 1, 1})
    ->ArgNames({"opacity", "folded", "rle"});

// A span list covering the whole screen: one 800-pixel span per row.
void SpanFill16(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        GKFillSpans16(s.screen.Pixels(), s.screen.Stride(), s.spans.data(), 0, 0x1234);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kW) * kH);
}
BENCHMARK(SpanFill16);

}  // namespace
