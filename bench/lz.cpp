// The LZ block decoder against zlib's inflate of the same bytes, in bytes of output per second.
// The data is what the decoder meets in the game: 16-bit art with flat areas, gradients, outlines
// and some noise, and a text table.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/GKLz.h"

namespace {

// A 640 x 480 image of 16-bit pixels (614400 bytes). The region tests are applied in order, so a
// pixel in a flat tile is never part of the disc. The fixed seed makes the noise the same on every
// run.
std::vector<uint8_t> ArtImage() {
    const int w = 640, h = 480;
    std::vector<uint8_t> image(static_cast<size_t>(w) * h * 2);
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint16_t c;
            // Tiles of 80 x 60 whose column and row indexes add up to a multiple of 3 are flat:
            // tile (0,0) and tile (2,1) are, tile (1,0) is not.
            if ((x / 80 + y / 60) % 3 == 0)
                c = 0x001F;                                                      // flat panel
            else if ((x - 320) * (x - 320) + (y - 240) * (y - 240) < 150 * 150)  // shaded disc
                c = static_cast<uint16_t>(((y / 8) << 11) | ((x / 10) << 5) | 8);
            else if (x % 40 < 2 || y % 40 < 2)
                c = 0;  // outlines
            else
                c = static_cast<uint16_t>(rng() % 4 == 0 ? rng() : 0x7BEF);  // textured ground
            // The low byte is stored first, then the high byte, whatever the host's byte order.
            image[2 * (static_cast<size_t>(y) * w + x)] = static_cast<uint8_t>(c);
            image[2 * (static_cast<size_t>(y) * w + x) + 1] = static_cast<uint8_t>(c >> 8);
        }
    }
    return image;
}

// Each line is a number from 0 to 99 followed by eight of the ten words and ends in ".\r\n".
std::vector<uint8_t> TextTable() {
    std::string text;
    const char* words[] = {"gear", "belt",   "ball",      "pulley", "rope",
                           "the",  "puzzle", "Professor", "solved", "parts"};
    std::mt19937 rng(9);
    // The size is checked only before each line, so the text can exceed 300000 bytes by up to one
    // line.
    while (text.size() < 300000) {
        text += std::to_string(rng() % 100) + " ";
        for (int i = 0; i < 8; ++i) text += std::string(words[rng() % 10]) + (i < 7 ? " " : ".\r\n");
    }
    return {text.begin(), text.end()};
}

// Both data sets are built once, on the first call, and shared by every benchmark. 0 selects the
// art, and any other value selects the text.
const std::vector<uint8_t>& Data(int which) {
    static const std::vector<uint8_t> art = ArtImage(), text = TextTable();
    return which == 0 ? art : text;
}

// Every benchmark counts the unpacked size per iteration, so encoding and decoding both report
// rates in the same bytes. The ratio is truncated to five characters: 0.123456 becomes "0.123".
void Label(benchmark::State& state, size_t packed) {
    const auto& data = Data(static_cast<int>(state.range(0)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.SetLabel(
        std::string(state.range(0) == 0 ? "art" : "text") + ", ratio " +
        std::to_string(static_cast<double>(packed) / static_cast<double>(data.size())).substr(0, 5));
}

void BM_LzDecode(benchmark::State& state) {
    const auto& data = Data(static_cast<int>(state.range(0)));
    // Sized to GKLzMaxPacked, then shrunk to what GKLzEncode returns. Encoding happens once,
    // outside the timed loop.
    std::vector<uint8_t> packed(GKLzMaxPacked(data.size()));
    packed.resize(GKLzEncode(packed.data(), data.data(), data.size()));
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        size_t n = GKLzDecode(packed.data(), packed.size(), out.data(), out.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    // Only the last decode's output is compared with the original.
    if (out != data) state.SkipWithError("LZ round trip differs");
    Label(state, packed.size());
}

void BM_ZlibInflate(benchmark::State& state) {
    const auto& data = Data(static_cast<int>(state.range(0)));
    // compressBound gives the largest possible output. compress2 overwrites packedSize with the
    // actual size, and resize trims the buffer to it.
    uLongf packedSize = compressBound(data.size());
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
    packed.resize(packedSize);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        // Reset on every iteration, because uncompress overwrites it with the number of bytes it
        // wrote.
        uLongf outSize = out.size();
        int result = uncompress(out.data(), &outSize, packed.data(), packed.size());
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    if (out != data) state.SkipWithError("zlib round trip differs");
    Label(state, packed.size());
}

void BM_LzEncode(benchmark::State& state) {
    const auto& data = Data(static_cast<int>(state.range(0)));
    std::vector<uint8_t> packed(GKLzMaxPacked(data.size()));
    size_t n = 0;
    for (auto _ : state) {
        // Encodes into the same buffer each time. n keeps the last size, which gives the ratio.
        n = GKLzEncode(packed.data(), data.data(), data.size());
        benchmark::DoNotOptimize(n);
    }
    Label(state, n);
}

BENCHMARK(BM_LzDecode)->Arg(0)->Arg(1);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1);
BENCHMARK(BM_LzEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
