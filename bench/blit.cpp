// The blitters and fills in pixels per second, beside memcpy of the same bytes. Items are
// destination pixels; bytes are the bytes a plain copy of those pixels would move.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/GKBuffer.h"
#include "platform/BlitPeer.h"

namespace {

constexpr int kW = 800, kH = 600, kSprite = 48, kSprites = 200;

struct Scene {
    GKBuffer screen{kW, kH, 16, true};
    GKBuffer source{kW, kH, 16, true};
    std::vector<uint8_t> indices = std::vector<uint8_t>(kSprite * kSprite);
    std::vector<uint16_t> table = std::vector<uint16_t>(257);
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kSprite * kSprite);
    GKBitmap sprite8, sprite16;
    std::vector<std::pair<int, int>> places;

    Scene() {
        screen.SetPixelFormat(565);
        source.SetPixelFormat(565);
        std::mt19937 rng(7);
        std::memset(screen.Pixels(), 0x21, size_t(screen.Stride()) * kH);
        for (int i = 0; i < kW * kH; ++i) reinterpret_cast<uint16_t*>(source.Pixels())[i] = uint16_t(rng());
        // A round sprite: a disc of colours with a transparent surround (about 20% of the square).
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x) {
                const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1;
                const bool inside = dx * dx + dy * dy <= kSprite * kSprite;
                indices[y * kSprite + x] = inside ? uint8_t(1 + rng() % 255) : 0;
                pixels[y * kSprite + x] = inside ? uint16_t(1 + rng() % 0xfffe) : 0;
            }
        for (int i = 0; i < 256; ++i) table[i] = uint16_t(rng() | 1);
        table[256] = 565;
        sprite8 = GKBitmap{kSprite, kSprite, 1, kSprite, indices.data(), table.data(), 0};
        sprite16 = GKBitmap{kSprite, kSprite,     2, 2 * kSprite, reinterpret_cast<uint8_t*>(pixels.data()),
                            nullptr, kGKBitmap565};
        // Positions over the whole screen and a little beyond, so that some sprites are clipped.
        for (int i = 0; i < kSprites; ++i)
            places.emplace_back(int(rng() % (kW + kSprite)) - kSprite / 2,
                                int(rng() % (kH + kSprite)) - kSprite / 2);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Count(benchmark::State& state, int64_t pixelsPerIteration) {
    state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
    state.SetBytesProcessed(state.iterations() * pixelsPerIteration * 2);
}

void Memcpy(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        std::memcpy(s.screen.Pixels(), s.source.Pixels(), size_t(s.screen.Stride()) * kH);
        benchmark::ClobberMemory();
    }
    Count(state, int64_t(kW) * kH);
}
BENCHMARK(Memcpy);

void FullCopy16(benchmark::State& state) {
    Scene& s = TheScene();
    GKBitmap view = s.source.GetBitmap();
    s.screen.ClearFlags(0xffff);
    for (auto _ : state) {
        s.screen.Draw(&view, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    Count(state, int64_t(kW) * kH);
}
BENCHMARK(FullCopy16);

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
    Count(state, int64_t(kW) * kH);
}
BENCHMARK(Fill16)->Arg(0)->Arg(GKDrawTranslucent)->ArgName("flags");

// 200 sprites of 48 x 48 at fixed random places (some clipped), transparent, optionally mirrored.
void Sprites(benchmark::State& state, bool eightBit) {
    Scene& s = TheScene();
    GKBitmap* bm = eightBit ? &s.sprite8 : &s.sprite16;
    const int orient = int(state.range(0));
    s.screen.ClearFlags(0xffff);
    s.screen.SetFlags(GKDrawTransparent);
    for (auto _ : state) {
        for (auto [x, y] : s.places) s.screen.Draw(bm, x, y, orient);
        benchmark::ClobberMemory();
    }
    Count(state, int64_t(kSprites) * kSprite * kSprite);
}
void Sprites8To16(benchmark::State& state) { Sprites(state, true); }
void Sprites16To16(benchmark::State& state) { Sprites(state, false); }
BENCHMARK(Sprites8To16)->Arg(0)->Arg(GKOrientMirrorX)->ArgName("orient");
BENCHMARK(Sprites16To16)->Arg(0)->Arg(GKOrientMirrorX)->ArgName("orient");

// The sprite scaled to 96 x 96 (2x) or 24 x 24 (0.5x); items are target pixels.
void Scaled8To16(benchmark::State& state) {
    Scene& s = TheScene();
    const int size = int(state.range(0));
    s.screen.ClearFlags(0xffff);
    s.screen.SetFlags(GKDrawTransparent);
    for (auto _ : state) {
        for (auto [x, y] : s.places) s.screen.DrawScaled(&s.sprite8, x, y, size, size, 0);
        benchmark::ClobberMemory();
    }
    Count(state, int64_t(kSprites) * size * size);
}
BENCHMARK(Scaled8To16)->Arg(96)->Arg(24)->ArgName("size");

// The same 200 sprites through SDL's colour-keyed surface blitter into an RGB565 surface.
void PeerSprites(benchmark::State& state, bool eightBit) {
    Scene& s = TheScene();
    platform::PeerSurface* target = platform::PeerTarget565(kW, kH);
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i)
        rgb[i][0] = uint8_t(i), rgb[i][1] = uint8_t(255 - i), rgb[i][2] = uint8_t(i * 7);
    platform::PeerSurface* sprite =
        eightBit ? platform::PeerSprite8(kSprite, kSprite, s.indices.data(), kSprite, rgb)
                 : platform::PeerSprite565(kSprite, kSprite, s.pixels.data(), 2 * kSprite);
    if (!target || !sprite) {
        state.SkipWithError("SDL surfaces could not be made");
    } else {
        for (auto _ : state) {
            for (auto [x, y] : s.places) platform::PeerBlit(sprite, target, x, y);
            benchmark::ClobberMemory();
        }
    }
    platform::PeerFree(sprite);
    platform::PeerFree(target);
    Count(state, int64_t(kSprites) * kSprite * kSprite);
}
void PeerSprites8To16(benchmark::State& state) { PeerSprites(state, true); }
void PeerSprites16To16(benchmark::State& state) { PeerSprites(state, false); }
BENCHMARK(PeerSprites8To16);
BENCHMARK(PeerSprites16To16);

}  // namespace
