// Text drawing in glyphs per second: a coverage (anti-aliased) font blended into 565 and 8-bit
// buffers, against a 1-bit font of the same shapes, which only sets pixels. The fonts are made
// here with the font writer: 8 x 12 glyphs of rounded strokes, advance 9, line height 14.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontWriter.h"
#include "graphics/GKPalette.h"
#include "platform/Files.h"

namespace {

constexpr int kGlyphW = 8, kGlyphH = 12, kAdvance = 9, kLine = 14;
constexpr int kBufferW = 640, kBufferH = 480;

// Coverage of pixel (x, y) of character c: a ring whose radius and thickness vary with the
// code, its edges anti-aliased over about one pixel.
uint8_t Shape(int c, int x, int y) {
    const float cx = 3.5f, cy = 5.5f, radius = 2.5f + float(c % 3), half = 0.8f + float(c % 2) * 0.4f;
    const float d = std::fabs(std::hypot(float(x) - cx, (float(y) - cy) * 0.8f) - radius);
    const float a = std::fmin(std::fmax(half + 0.5f - d, 0.0f), 1.0f);
    return uint8_t(std::lround(a * 255.0f));
}

GKFont* MakeFont(bool coverage) {
    GKFontGlyph glyphs[256] = {};
    std::vector<uint8_t> data;
    for (int c = 0; c < 256; ++c) {
        GKFontGlyph& g = glyphs[c];
        g.cellHeight = kLine;
        if (c <= ' ') {
            g.advance = c == ' ' ? kAdvance : 0;
            continue;
        }
        g.xOffset = 0, g.yOffset = 1, g.width = kGlyphW, g.height = kGlyphH, g.advance = kAdvance;
        g.offset = uint32_t(coverage ? data.size() : data.size() / 4);
        for (int y = 0; y < kGlyphH; ++y) {
            uint32_t word = 0;
            for (int x = 0; x < kGlyphW; ++x) {
                const uint8_t a = Shape(c, x, y);
                if (coverage) data.push_back(a);
                if (a >= 128) word |= 0x80000000u >> x;
            }
            if (!coverage)
                for (int i = 0; i < 4; ++i) data.push_back(uint8_t(word >> (8 * i)));
        }
    }
    const std::string path =
        platform::TempDirectory() + (coverage ? "/bench_text_coverage.gkf" : "/bench_text_1bit.gkf");
    if (!GKWriteFont(path.c_str(), "Bench", coverage ? uint32_t(GKFontCoverage) : 0u, glyphs, data))
        return nullptr;
    return GKFont::Load(path.c_str());
}

// One line of 70 printable characters (630 pixels), drawn on every text line of the buffer.
const std::string& Line() {
    static const std::string line = [] {
        std::string s;
        for (int i = 0; i < 70; ++i) s += char('!' + (i * 7) % 94);
        return s;
    }();
    return line;
}

std::unique_ptr<GKBuffer> MakeBuffer(int bits) {
    auto b = std::make_unique<GKBuffer>(kBufferW, kBufferH, bits, true);
    if (bits == 16) {
        b->SetPixelFormat(GKPixelFormat565);
        b->Clear(GKRGB(40, 60, 90));
        b->SetColor(GKRGB(255, 236, 39));
    } else {
        // A spread of colours in 10-245, as the game's palettes have; the background is index 20.
        for (int i = 0; i < 256; ++i)
            b->Palette()->entries[i] = {uint8_t(i * 37), uint8_t(i * 11), uint8_t(255 - i), 0};
        for (int y = 0; y < kBufferH; ++y)
            for (int x = 0; x < kBufferW; ++x) b->Pixels()[y * b->Stride() + x] = 20;
        b->SetColor(200);
    }
    return b;
}

void DrawText(benchmark::State& state, bool coverage, int bits) {
    GKFont* font = MakeFont(coverage);
    if (!font) {
        state.SkipWithError("cannot write the font");
        return;
    }
    auto buffer = MakeBuffer(bits);
    const std::string& line = Line();
    const int lines = kBufferH / kLine;
    for (auto _ : state) {
        for (int i = 0; i < lines; ++i) font->DrawText(buffer.get(), line.c_str(), 4, i * kLine, -1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(lines) * int64_t(line.size()));
    font->Remove();
}

void BM_TextCoverage565(benchmark::State& state) { DrawText(state, true, 16); }
BENCHMARK(BM_TextCoverage565);

void BM_TextCoverage8(benchmark::State& state) { DrawText(state, true, 8); }
BENCHMARK(BM_TextCoverage8);

void BM_TextOneBit565(benchmark::State& state) { DrawText(state, false, 16); }
BENCHMARK(BM_TextOneBit565);

void BM_TextOneBit8(benchmark::State& state) { DrawText(state, false, 8); }
BENCHMARK(BM_TextOneBit8);

}  // namespace
