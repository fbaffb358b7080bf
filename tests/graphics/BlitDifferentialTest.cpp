// Random draws through the real loops and through the reference model, compared pixel by pixel.
// GK_BLIT_CASES raises the number of cases, GK_BLIT_SEED changes the seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>

#include "graphics/GKBlit.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKSpriteRuns.h"
#include "tests/graphics/BlitReference.h"
#include "tests/graphics/GraphicsTestFixture.h"

namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v ? std::strtoull(v, nullptr, 10) : fallback;
}

struct Case {
    blitref::Image buffer, bitmap;
    blitref::Draw draw;
    int bufferStrideExtra = 0, bitmapStrideExtra = 0;
};

const char* KindName(blitref::Kind k) {
    switch (k) {
        case blitref::Kind::Plain:
            return "Draw";
        case blitref::Kind::Scaled:
            return "DrawScaled";
        case blitref::Kind::Rotated:
            return "DrawRotated";
        case blitref::Kind::RotatedScaled:
            return "DrawRotatedScaled";
        case blitref::Kind::Fill:
            return "DrawRect fill";
    }
    return "?";
}

std::string Describe(const Case& c) {
    std::ostringstream o;
    o << KindName(c.draw.kind) << " buffer " << c.buffer.width << "x" << c.buffer.height << " bpp "
      << c.buffer.bytesPerPixel << " fmt " << c.buffer.format << " | bitmap " << c.bitmap.width << "x"
      << c.bitmap.height << " bpp " << c.bitmap.bytesPerPixel << " fmt " << c.bitmap.format << " table "
      << (c.bitmap.colorTable.empty() ? 0 : c.bitmap.colorTable[256]) << " | at " << c.draw.x << ","
      << c.draw.y << " size " << c.draw.w << "x" << c.draw.h << " orient " << c.draw.orient << " flags 0x"
      << std::hex << c.draw.flags << std::dec << " clip " << c.draw.clipX << "," << c.draw.clipY << " "
      << c.draw.clipW << "x" << c.draw.clipH;
    return o.str();
}

// Values with many zeros, so that transparency and the Z test are exercised.
uint16_t RandomValue(std::mt19937_64& rng, uint32_t mask) {
    return (rng() % 3 == 0) ? 0 : uint16_t(rng() & mask);
}

// The largest sizes a case picks. The wide limits reach the rows that the loops take in long
// vector groups (32 pixels and more) and the fills that go to the C library's wide stores.
struct Limits {
    int bufferW = 40, bufferH = 30, bitmapSide = 24, drawSide = 50;
};
constexpr Limits kSmall{};
constexpr Limits kWide{200, 12, 120, 210};

Case RandomCase(std::mt19937_64& rng, const Limits& limits) {
    Case c;
    auto pick = [&](int lo, int hi) { return lo + int(rng() % uint64_t(hi - lo + 1)); };
    c.buffer.width = pick(1, limits.bufferW);
    c.buffer.height = pick(1, limits.bufferH);
    c.buffer.bytesPerPixel = pick(0, 3) == 0 ? 1 : 2;
    c.buffer.format = pick(0, 1) ? 555 : 565;
    const int kindPick = pick(0, 9);
    c.draw.kind = kindPick < 4   ? blitref::Kind::Plain
                  : kindPick < 7 ? blitref::Kind::Scaled
                  : kindPick < 8 ? blitref::Kind::Rotated
                  : kindPick < 9 ? blitref::Kind::RotatedScaled
                                 : blitref::Kind::Fill;
    // Quarter turns draw only 1 into 1 byte: give them mostly 8-bit buffers.
    if ((c.draw.kind == blitref::Kind::Rotated || c.draw.kind == blitref::Kind::RotatedScaled) && pick(0, 4))
        c.buffer.bytesPerPixel = 1;
    c.buffer.pixels.resize(size_t(c.buffer.width) * c.buffer.height);
    for (auto& p : c.buffer.pixels) p = RandomValue(rng, c.buffer.bytesPerPixel == 1 ? 0xff : 0xffff);

    c.bitmap.width = pick(1, limits.bitmapSide);
    c.bitmap.height = pick(1, limits.bitmapSide);
    c.bitmap.bytesPerPixel = c.buffer.bytesPerPixel == 1 ? (pick(0, 9) ? 1 : 2) : (pick(0, 1) ? 1 : 2);
    c.bitmap.format = pick(0, 1) ? 555 : 565;
    c.bitmap.pixels.resize(size_t(c.bitmap.width) * c.bitmap.height);
    for (auto& p : c.bitmap.pixels) p = RandomValue(rng, c.bitmap.bytesPerPixel == 1 ? 0xff : 0xffff);
    if (c.bitmap.bytesPerPixel == 1 && pick(0, 30)) {
        c.bitmap.colorTable.resize(257);
        for (int i = 0; i < 256; ++i) c.bitmap.colorTable[i] = (rng() % 8 == 0) ? 0 : uint16_t(rng());
        c.bitmap.colorTable[256] = pick(0, 1) ? 555 : 565;
    }
    c.bufferStrideExtra = pick(0, 1) * 4;
    c.bitmapStrideExtra = pick(0, 3);

    const int flagBits[5] = {0x1, 0x4, 0x80, 0x100, 0x200};
    for (int bit : flagBits)
        if (pick(0, 1)) c.draw.flags |= uint32_t(bit);
    c.draw.orient = pick(0, 15);
    // A quarter-turn bit sends Draw and DrawScaled to the turned forms: keep most of them plain.
    if ((c.draw.kind == blitref::Kind::Plain || c.draw.kind == blitref::Kind::Scaled) && pick(0, 3))
        c.draw.orient &= ~4;
    if (c.draw.kind == blitref::Kind::Scaled || c.draw.kind == blitref::Kind::RotatedScaled ||
        c.draw.kind == blitref::Kind::Fill) {
        c.draw.w = pick(1, limits.drawSide);
        c.draw.h = pick(1, limits.drawSide);
    }
    // Positions and clips that mostly overlap, cut at any edge.
    const int spanW = c.draw.kind == blitref::Kind::Plain           ? c.bitmap.width
                      : c.draw.kind == blitref::Kind::Rotated       ? c.bitmap.height
                      : c.draw.kind == blitref::Kind::RotatedScaled ? c.draw.h
                                                                    : c.draw.w;
    const int spanH = c.draw.kind == blitref::Kind::Plain           ? c.bitmap.height
                      : c.draw.kind == blitref::Kind::Rotated       ? c.bitmap.width
                      : c.draw.kind == blitref::Kind::RotatedScaled ? c.draw.w
                                                                    : c.draw.h;
    c.draw.x = pick(-spanW - 1, c.buffer.width);
    c.draw.y = pick(-spanH - 1, c.buffer.height);
    if (pick(0, 1)) {
        c.draw.clipX = 0, c.draw.clipY = 0, c.draw.clipW = c.buffer.width, c.draw.clipH = c.buffer.height;
    } else {
        c.draw.clipX = pick(0, c.buffer.width - 1);
        c.draw.clipY = pick(0, c.buffer.height - 1);
        c.draw.clipW = pick(pick(0, 9) ? 1 : 0, c.buffer.width - c.draw.clipX);
        c.draw.clipH = pick(pick(0, 9) ? 1 : 0, c.buffer.height - c.draw.clipY);
    }
    c.draw.color =
        c.buffer.bytesPerPixel == 1 ? uint32_t(rng() & 0xff) : uint32_t(0x10000 | (rng() & 0xffff));
    return c;
}

// Runs the case through GKBuffer and returns the buffer's pixels as the model stores them. With
// `runs` the bitmap keeps its opaque runs there.
std::vector<uint16_t> RunReal(const Case& c, GKSpriteRuns* runs = nullptr) {
    // Extra stride: a buffer one pixel wider whose clip keeps draws off the extra column would
    // change what is drawn, so the buffer keeps its width; only the bitmap gets a padded stride.
    GKBuffer buffer(c.buffer.width, c.buffer.height, c.buffer.bytesPerPixel * 8, true);
    buffer.SetPixelFormat(c.buffer.format);
    const int bs = buffer.Stride();
    for (int y = 0; y < c.buffer.height; ++y)
        for (int x = 0; x < c.buffer.width; ++x) {
            const uint16_t v = c.buffer.pixels[size_t(y) * c.buffer.width + x];
            if (c.buffer.bytesPerPixel == 1)
                buffer.Pixels()[y * bs + x] = uint8_t(v);
            else
                reinterpret_cast<uint16_t*>(buffer.Pixels() + y * bs)[x] = v;
        }

    const int bpp = c.bitmap.bytesPerPixel;
    const int stride = c.bitmap.width * bpp + c.bitmapStrideExtra * bpp;
    std::vector<uint8_t> storage(size_t(stride) * c.bitmap.height + 2);
    uint8_t* base = storage.data() + ((reinterpret_cast<uintptr_t>(storage.data()) & 1) ? 1 : 0);
    for (int y = 0; y < c.bitmap.height; ++y)
        for (int x = 0; x < c.bitmap.width; ++x) {
            const uint16_t v = c.bitmap.pixels[size_t(y) * c.bitmap.width + x];
            if (bpp == 1)
                base[y * stride + x] = uint8_t(v);
            else
                reinterpret_cast<uint16_t*>(base + y * stride)[x] = v;
        }
    std::vector<uint16_t> table = c.bitmap.colorTable;
    GKBitmap bm;
    bm.width = int16_t(c.bitmap.width);
    bm.height = int16_t(c.bitmap.height);
    bm.bytesPerPixel = int16_t(bpp);
    bm.stride = int16_t(stride);
    bm.pixels = base;
    bm.colorTable = table.empty() ? nullptr : table.data();
    bm.flags = (bpp == 2 && c.bitmap.format == 565) ? kGKBitmap565 : 0;
    bm.runs = runs;

    buffer.ClearFlags(0xffff);
    buffer.SetFlags(c.draw.flags);
    buffer.SetClipRectXYWH(c.draw.clipX, c.draw.clipY, c.draw.clipW, c.draw.clipH);
    const auto& d = c.draw;
    switch (d.kind) {
        case blitref::Kind::Plain:
            buffer.Draw(&bm, d.x, d.y, d.orient);
            break;
        case blitref::Kind::Scaled:
            buffer.DrawScaled(&bm, d.x, d.y, d.w, d.h, d.orient);
            break;
        case blitref::Kind::Rotated:
            buffer.DrawRotated(&bm, d.x, d.y, d.orient);
            break;
        case blitref::Kind::RotatedScaled:
            buffer.DrawRotatedScaled(&bm, d.x, d.y, d.w, d.h, d.orient);
            break;
        case blitref::Kind::Fill: {
            buffer.SetFlags(0x8);
            buffer.SetColor(d.color);
            GKRect r{d.x, d.y, d.w, d.h};
            buffer.DrawRect(&r);
            break;
        }
    }
    std::vector<uint16_t> out(c.buffer.pixels.size());
    for (int y = 0; y < c.buffer.height; ++y)
        for (int x = 0; x < c.buffer.width; ++x)
            out[size_t(y) * c.buffer.width + x] =
                c.buffer.bytesPerPixel == 1 ? buffer.Pixels()[y * bs + x]
                                            : reinterpret_cast<uint16_t*>(buffer.Pixels() + y * bs)[x];
    return out;
}

// A fill whose clipped width or height is 1 is drawn as a line (a test of its own); the model
// covers the fill loops.
bool FillIsLine(const blitref::Draw& d) {
    const int x1 = std::max(d.x, d.clipX), x2 = std::min(d.x + d.w, d.clipX + d.clipW);
    const int y1 = std::max(d.y, d.clipY), y2 = std::min(d.y + d.h, d.clipY + d.clipH);
    return x2 - x1 == 1 || y2 - y1 == 1;
}

using BlitDifferential = GraphicsTest;

// Runs `cases` random cases from `seed` through both and reports the first few differences.
void RunCases(uint64_t seed, uint64_t cases, const Limits& limits) {
    std::mt19937_64 rng(seed);
    int failures = 0;
    uint64_t changed = 0, run = 0, withRuns = 0;
    for (uint64_t n = 0; n < cases && failures < 5; ++n) {
        // A scrambled remap table shows what Remapped loops do; the shipped table is the identity.
        if (n % 2 == 1)
            for (int i = 0; i < 256; ++i) GKRemapTable[i] = uint8_t(rng() % 5 == 0 ? 0 : rng());
        else
            GKResetRemapTable();
        Case c = RandomCase(rng, limits);
        if (c.draw.kind == blitref::Kind::Fill && FillIsLine(c.draw)) continue;
        // A plain draw runs again keyed (transparent alone) with the bitmap's opaque runs kept.
        GKSpriteRuns runs;
        for (bool kept : {false, true}) {
            if (kept && c.draw.kind != blitref::Kind::Plain) break;
            if (kept) c.draw.flags = GKDrawTransparent;
            blitref::Image expected = c.buffer;
            blitref::Apply(expected, c.bitmap, c.draw, GKRemapTable);
            if (!kept) ++run, changed += expected.pixels != c.buffer.pixels;
            const std::vector<uint16_t> real = RunReal(c, kept ? &runs : nullptr);
            for (size_t i = 0; i < real.size(); ++i) {
                if (real[i] != expected.pixels[i]) {
                    ADD_FAILURE() << "case " << n << (kept ? " keyed with runs" : "") << ": " << Describe(c)
                                  << "\n  first difference at (" << i % size_t(c.buffer.width) << ", "
                                  << i / size_t(c.buffer.width) << "): got 0x" << std::hex << real[i]
                                  << ", model 0x" << expected.pixels[i];
                    ++failures;
                    break;
                }
            }
        }
        withRuns += runs.RunCount() > 0;
    }
    // Many cases must draw something, or the comparison proves little.
    EXPECT_GT(changed * 3, run) << changed << " of " << run << " cases changed the buffer";
    EXPECT_GT(withRuns * 10, run) << withRuns << " of " << run << " cases drew kept runs";
}

TEST_F(BlitDifferential, RandomDrawsMatchTheModel) {
    RunCases(EnvNumber("GK_BLIT_SEED", 20261215), EnvNumber("GK_BLIT_CASES", 6000), kSmall);
}

TEST_F(BlitDifferential, WideDrawsMatchTheModel) {
    RunCases(EnvNumber("GK_BLIT_SEED", 20261216), EnvNumber("GK_BLIT_CASES", 6000) / 4, kWide);
}

}  // namespace
