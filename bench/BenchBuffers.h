#pragma once
// What the drawing benchmarks set up alike: an 800 x 600 16-bit screen, buffers of random pixels,
// a round 48 x 48 8-bit sprite, sprite places over the screen, the memcpy baseline and the
// counters. Items are destination pixels; bytes are what a plain 16-bit copy of them would move.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "graphics/GKBitmap.h"
#include "graphics/GKBuffer.h"
#include "platform/sdl/BlitPeer.h"

namespace bench {

constexpr int kW = 800, kH = 600, kSprite = 48;

inline void CountPixels(benchmark::State& state, int64_t pixelsPerIteration) {
    state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
    state.SetBytesProcessed(state.iterations() * pixelsPerIteration * 2);
}

// The baseline every drawing result is read against: one whole 16-bit buffer copied by memcpy.
inline void MemcpyBuffer(benchmark::State& state, GKBuffer& to, const GKBuffer& from) {
    for (auto _ : state) {
        std::memcpy(to.Pixels(), from.Pixels(), size_t(to.Stride()) * size_t(to.Height()));
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(to.Width()) * to.Height());
}

// Every pixel of a 16-bit buffer set to a random value, row by row.
inline void FillRandom16(GKBuffer& buffer, std::mt19937& rng) {
    for (int y = 0; y < buffer.Height(); ++y) {
        auto* row = reinterpret_cast<uint16_t*>(buffer.Pixels() + size_t(y) * size_t(buffer.Stride()));
        for (int x = 0; x < buffer.Width(); ++x) row[x] = uint16_t(rng());
    }
}

// Whether (x, y) of the sprite square lies in its disc (about 80% of the square).
inline bool InDisc(int x, int y) {
    const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1;
    return dx * dx + dy * dy <= kSprite * kSprite;
}

// The round 8-bit sprite with a 565 colour table. The bitmap points into the object, so it is
// neither copied nor moved.
struct DiscSprite8 {
    std::vector<uint8_t> indices = std::vector<uint8_t>(size_t(kSprite) * kSprite);
    std::vector<uint16_t> table = std::vector<uint16_t>(257);
    GKBitmap bitmap{kSprite, kSprite, 1, kSprite, indices.data(), table.data(), 0};

    DiscSprite8() = default;
    DiscSprite8(const DiscSprite8&) = delete;
    DiscSprite8& operator=(const DiscSprite8&) = delete;

    // Random colour indices 1..255 in the disc, transparent 0 around it, then a random table.
    void Paint(std::mt19937& rng) {
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
                indices[y * kSprite + x] = InDisc(x, y) ? uint8_t(1 + rng() % 255) : 0;
        for (int i = 0; i < 256; ++i) table[i] = uint16_t(rng() | 1);
        table[256] = 565;
    }
};

// `count` sprite positions over the screen and up to half a sprite beyond its edges, so that some
// sprites are clipped.
inline std::vector<std::pair<int, int>> SpritePlaces(std::mt19937& rng, int count) {
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < count; ++i)
        places.emplace_back(int(rng() % (kW + kSprite)) - kSprite / 2,
                            int(rng() % (kH + kSprite)) - kSprite / 2);
    return places;
}

// The SDL peer's run of the same work: sprite blitted onto target at every place, each
// iteration. Both surfaces are freed after; a missing one skips the benchmark.
// With runs, the peer claims SDL's run-length form: the benchmark fails when SDL did not take it.
// With keyedPixels of 0 or more, it claims a keyed copy of that many pixels a sprite (counter
// `peer_drawn`): the benchmark fails when the sprite lost its key, blends or draws other pixels.
inline void PeerBlitPlaces(benchmark::State& state, platform::PeerSurface* sprite,
                           platform::PeerSurface* target, const std::vector<std::pair<int, int>>& places,
                           bool runs, int keyedPixels = -1) {
    if (!target || !sprite) {
        state.SkipWithError("SDL surfaces could not be made");
    } else if (runs && !platform::PeerEncodeRuns(sprite)) {
        state.SkipWithError("SDL refused RLE");
    } else {
        for (auto _ : state) {
            for (auto [x, y] : places) platform::PeerBlit(sprite, target, x, y);
            benchmark::ClobberMemory();
        }
        state.counters["peer_rle"] = platform::PeerRunsTaken(sprite);
        if (runs && !platform::PeerRunsTaken(sprite))
            state.SkipWithError("SDL blitted without RLE: the peer is not what it claims");
        if (keyedPixels >= 0) {
            const int drawn = platform::PeerKeyedPixels(sprite, target);
            state.counters["peer_drawn"] = drawn;
            if (drawn != keyedPixels)
                state.SkipWithError(
                    "SDL's sprite is not a keyed copy of the disc: the peer is not what it claims");
        }
    }
    platform::PeerFree(sprite);
    platform::PeerFree(target);
}

}  // namespace bench
