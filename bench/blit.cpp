// The blitters and fills in pixels per second, beside memcpy of the same bytes. Items are
// destination pixels; bytes are the bytes a plain copy of those pixels would move.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/BenchBuffers.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKSpriteRuns.h"
#include "platform/sdl/BlitPeer.h"

namespace {

using namespace bench;

constexpr int kSprites = 200;

// Rows of the wider source that the unequal-stride copy reads: 800 of its 832 pixels.
constexpr int kWideW = kW + 32;

struct Scene {
    GKBuffer screen{kW, kH, 16, true};
    GKBuffer source{kW, kH, 16, true};
    GKBuffer wideSource{kWideW, kH, 16, true};
    DiscSprite8 sprite8;
    // The same disc as 16-bit 565 pixels, 0 around it.
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kSprite * kSprite);
    GKBitmap sprite16;
    std::vector<std::pair<int, int>> places;

    Scene() {
        screen.SetPixelFormat(565);
        source.SetPixelFormat(565);
        wideSource.SetPixelFormat(565);
        std::mt19937 rng(7);
        std::memset(screen.Pixels(), 0x21, size_t(screen.Stride()) * kH);
        FillRandom16(source, rng);
        FillRandom16(wideSource, rng);
        sprite8.Paint(rng);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
                pixels[y * kSprite + x] = InDisc(x, y) ? uint16_t(1 + rng() % 0xfffe) : 0;
        sprite16 = GKBitmap{kSprite, kSprite,     2, 2 * kSprite, reinterpret_cast<uint8_t*>(pixels.data()),
                            nullptr, kGKBitmap565};
        places = SpritePlaces(rng, kSprites);
    }
};

// The disc's pixels, the ones a keyed draw of either sprite changes.
int DiscPixels() {
    int n = 0;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) n += InDisc(x, y);
    return n;
}

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Memcpy(benchmark::State& state) {
    Scene& s = TheScene();
    MemcpyBuffer(state, s.screen, s.source);
}
BENCHMARK(Memcpy);

// The baseline of the fills: memset of the whole buffer.
void Memset(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        std::memset(s.screen.Pixels(), 0x5a, size_t(s.screen.Stride()) * kH);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kW) * kH);
}
BENCHMARK(Memset);

// The whole screen copied from a buffer of its own stride (range 0: one block) or from 800 pixels
// of each row of a wider buffer (range 1: row by row).
void FullCopy16(benchmark::State& state) {
    Scene& s = TheScene();
    GKBitmap view = state.range(0) ? s.wideSource.GetBitmap() : s.source.GetBitmap();
    view.width = int16_t(kW);
    s.screen.ClearFlags(0xffff);
    for (auto _ : state) {
        s.screen.Draw(&view, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kW) * kH);
}
BENCHMARK(FullCopy16)->Arg(0)->Arg(1)->ArgName("unequal_strides");

void Fill16(benchmark::State& state) {
    Scene& s = TheScene();
    s.screen.ClearFlags(0xffff);
    s.screen.SetFlags(uint32_t(state.range(0)) | GKDrawFill);
    s.screen.SetColor(GKRGB(200, 100, 50));
    GKRect all{0, 0, kW, kH};
    for (auto _ : state) {
        s.screen.DrawRect(&all);
        benchmark::ClobberMemory();
    }
    s.screen.ClearFlags(0xffff);
    CountPixels(state, int64_t(kW) * kH);
}
BENCHMARK(Fill16)->Arg(0)->Arg(GKDrawTranslucent)->ArgName("flags");

// 200 sprites of 48 x 48 at fixed random places (some clipped), transparent, optionally mirrored;
// with "runs" the bitmap keeps its opaque runs (made at the first draw, before timing), and the
// benchmark fails when a draw did not take them.
void Sprites(benchmark::State& state, bool eightBit) {
    Scene& s = TheScene();
    GKBitmap bm = eightBit ? s.sprite8.bitmap : s.sprite16;
    const int orient = int(state.range(0));
    GKSpriteRuns runs;
    if (state.range(1)) bm.runs = &runs;
    s.screen.ClearFlags(0xffff);
    s.screen.SetFlags(GKDrawTransparent);
    s.screen.Draw(&bm, 0, 0, orient);
    for (auto _ : state) {
        for (auto [x, y] : s.places) s.screen.Draw(&bm, x, y, orient);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kSprites) * kSprite * kSprite);
    state.counters["runs"] = double(runs.RunCount());
    if (state.range(1) && runs.RunCount() == 0) state.SkipWithError("the sprite's runs were not made");
}
void Sprites8To16(benchmark::State& state) { Sprites(state, true); }
void Sprites16To16(benchmark::State& state) { Sprites(state, false); }
BENCHMARK(Sprites8To16)->ArgsProduct({{0, GKOrientMirrorX}, {0, 1}})->ArgNames({"orient", "runs"});
BENCHMARK(Sprites16To16)->ArgsProduct({{0, GKOrientMirrorX}, {0, 1}})->ArgNames({"orient", "runs"});

// The sprite scaled to 96 x 96 (2x) or 24 x 24 (0.5x); items are target pixels.
void Scaled8To16(benchmark::State& state) {
    Scene& s = TheScene();
    const int size = int(state.range(0));
    s.screen.ClearFlags(0xffff);
    s.screen.SetFlags(GKDrawTransparent);
    for (auto _ : state) {
        for (auto [x, y] : s.places) s.screen.DrawScaled(&s.sprite8.bitmap, x, y, size, size, 0);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kSprites) * size * size);
}
BENCHMARK(Scaled8To16)->Arg(96)->Arg(24)->ArgName("size");

// The same 200 sprites through SDL's colour-keyed surface blitter into an RGB565 surface. With
// "converted" the 8-bit sprite is first converted once to the target's format, as SDL would have a
// game do for a sprite drawn many times; with "rle" it is then run-length encoded, SDL's fastest
// form for a static sprite (SDL takes no runs for an 8-bit sprite drawn into 16 bits, and the
// benchmark fails when the runs were not taken). The peer's palette keeps the key's colour apart
// from every other, so that the converted sprite keeps the same transparent pixels; every peer
// fails unless its sprite keeps its key, does not blend and draws the disc's pixels.
void PeerSprites(benchmark::State& state, bool eightBit) {
    Scene& s = TheScene();
    platform::PeerSurface* target = platform::PeerTarget565(kW, kH);
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i) rgb[i][0] = rgb[i][1] = rgb[i][2] = uint8_t(i);
    rgb[0][0] = 255, rgb[0][1] = 0, rgb[0][2] = 255;
    platform::PeerSurface* sprite =
        eightBit ? platform::PeerSprite8(kSprite, kSprite, s.sprite8.indices.data(), kSprite, rgb)
                 : platform::PeerSprite565(kSprite, kSprite, s.pixels.data(), 2 * kSprite);
    if (eightBit && state.range(1)) {
        platform::PeerSurface* converted = platform::PeerConverted(sprite, target);
        platform::PeerFree(sprite);
        sprite = converted;
    }
    PeerBlitPlaces(state, sprite, target, s.places, state.range(0) != 0, DiscPixels());
    CountPixels(state, int64_t(kSprites) * kSprite * kSprite);
}
void PeerSprites8To16(benchmark::State& state) { PeerSprites(state, true); }
void PeerSprites16To16(benchmark::State& state) { PeerSprites(state, false); }
BENCHMARK(PeerSprites8To16)->Args({0, 0})->Args({0, 1})->Args({1, 1})->ArgNames({"rle", "converted"});
BENCHMARK(PeerSprites16To16)->Args({0, 0})->Args({1, 0})->ArgNames({"rle", "converted"});

}  // namespace
