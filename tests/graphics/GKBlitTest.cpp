// The drawing rules that the differential test does not pin by itself: the fold of equivalent
// modes, the examples of the drawing rules, and the mended faults.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/GKBlit.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKSpriteRuns.h"
#include "tests/graphics/BlitReference.h"

namespace {

using K = GKBlitTableKind;

TEST(GKFoldDrawMode, DistinctLoopsPerTable) {
    struct Row {
        K table;
        size_t distinct;
    } rows[] = {{K::Copy16, 8},
                {K::Copy8To16, 16},
                {K::Copy8To16Mirrored, 16},
                {K::Copy8, 16},
                {K::Scaled16, 8},
                {K::Scaled8To16, 16},
                {K::Scaled8To16Mirrored, 16},
                {K::Scaled8, 16},
                {K::Quarter, 16},
                {K::QuarterScaled, 16},
                {K::Fill16, 8},
                {K::Fill8, 16}};
    for (const auto& r : rows) {
        std::set<uint32_t> loops;
        for (uint32_t m = 0; m < 32; ++m)
            if (GKFoldDrawMode(r.table, m) != kModeEmpty) loops.insert(GKFoldDrawMode(r.table, m));
        EXPECT_EQ(loops.size(), r.distinct) << int(r.table);
    }
    // The sixteen loops of a bitmap table.
    std::set<uint32_t> bitmapLoops;
    for (uint32_t m = 0; m < 32; ++m) bitmapLoops.insert(GKFoldDrawMode(K::Copy8, m));
    const uint32_t T = GKModeT, R = GKModeR, Z = GKModeZ, KK = GKModeK, X = GKModeX;
    EXPECT_EQ(bitmapLoops, (std::set<uint32_t>{0, T, R, T | R, Z, R | Z, KK, T | KK, R | KK, T | R | KK,
                                               Z | KK, R | Z | KK, X, R | X, KK | X, R | KK | X}));
}

TEST(GKFoldDrawMode, Examples) {
    const uint32_t T = GKModeT, R = GKModeR, Z = GKModeZ, KK = GKModeK, X = GKModeX;
    struct Row {
        K table;
        uint32_t mode, loop;
    } rows[] = {
        {K::Copy8To16, T | Z | X, Z},
        {K::Copy8To16, T | X, X},
        {K::Copy8, T | Z, Z},
        {K::Copy16, T | R, T},
        {K::Copy16, R | KK, KK},
        {K::Scaled16, R, kModeEmpty},
        {K::Scaled16, T | Z, Z},
        {K::Fill16, T | R | Z | X, Z | X},
        {K::Fill16, T | KK, KK},
        {K::Fill8, T | R | Z | X | KK, R | Z | X | KK},
        {K::Quarter, Z | X | KK, Z | KK},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GKFoldDrawMode(r.table, r.mode), r.loop) << int(r.table) << " " << r.mode;
    for (uint32_t m = 0; m < 32; ++m) {
        EXPECT_EQ(GKPlainLoopFor(K::Copy8, m), GKPlainLoopFor(K::Copy8, GKFoldDrawMode(K::Copy8, m)));
        EXPECT_NE(GKPlainLoopFor(K::Copy16, m), nullptr);
        EXPECT_EQ(GKScaledLoopFor(K::Scaled16, m) == nullptr, (m & GKModeR) != 0);
        EXPECT_NE(GKFillLoopFor(K::Fill8, m), nullptr);
    }
}

// A 16-bit buffer of w x h filled with `fill`.
struct Buffer16 : GKMemoryBuffer {
    Buffer16(int w, int h, int format = 555, uint16_t fill = 0) : GKMemoryBuffer(w, h, 16, format) {
        FillRaw(fill);
    }
    std::vector<uint32_t> Row(int y) const {
        std::vector<uint32_t> out;
        for (int x = 0; x < Width(); ++x) out.push_back(At(x, y));
        return out;
    }
    std::vector<uint32_t> All() const {
        std::vector<uint32_t> out;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) out.push_back(At(x, y));
        return out;
    }
};

// A 1-byte bitmap over its own storage, with a colour table.
struct Bitmap8 {
    std::vector<uint8_t> pixels;
    std::vector<uint16_t> table = std::vector<uint16_t>(257, 0);
    GKBitmap bm;
    Bitmap8(int w, int h, std::vector<uint8_t> values) : pixels(std::move(values)) {
        for (int i = 0; i < 256; ++i) table[i] = uint16_t(i);
        table[256] = 555;
        bm = GKBitmap{int16_t(w), int16_t(h), 1, int16_t(w), pixels.data(), table.data(), 0};
    }
};

struct Bitmap16 {
    std::vector<uint16_t> pixels;
    GKBitmap bm;
    Bitmap16(int w, int h, std::vector<uint16_t> values, bool is565 = false) : pixels(std::move(values)) {
        bm = GKBitmap{int16_t(w),
                      int16_t(h),
                      2,
                      int16_t(2 * w),
                      reinterpret_cast<uint8_t*>(pixels.data()),
                      nullptr,
                      uint16_t(is565 ? kGKBitmap565 : 0)};
    }
};

TEST(GKBufferDraw, HalfTurnIsBothMirrors) {
    std::vector<uint16_t> values;
    for (int i = 0; i < 12; ++i) values.push_back(uint16_t(i + 1));
    for (auto [a, b] : {std::pair{8, 3}, std::pair{9, 2}, std::pair{10, 1}, std::pair{11, 0}}) {
        Bitmap16 bm(4, 3, values);
        Buffer16 one(6, 5), two(6, 5);
        one.Draw(&bm.bm, 1, 1, a);
        two.Draw(&bm.bm, 1, 1, b);
        EXPECT_EQ(one.All(), two.All()) << a << " vs " << b;
    }
}

TEST(GKBufferDraw, ClippedAndMirroredColumns) {
    std::vector<uint16_t> values;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) values.push_back(uint16_t(x + 1));
    Bitmap16 bm(20, 10, values);
    Buffer16 b(30, 10);
    b.Draw(&bm.bm, -5, 0, 0);
    EXPECT_EQ(b.At(0, 0), 6u) << "source column 5";
    EXPECT_EQ(b.At(14, 3), 20u);
    EXPECT_EQ(b.At(15, 3), 0u) << "15 columns";
    b.FillRaw(0);
    b.Draw(&bm.bm, -5, 0, GKOrientMirrorX);
    EXPECT_EQ(b.At(0, 0), 15u) << "source column 14";
    EXPECT_EQ(b.At(14, 9), 1u) << "down to column 0";
}

TEST(GKBufferDraw, SixteenBitBitmapIsConvertedOnce) {
    Bitmap16 bm(2, 1, {0x7fff, 0x03e0});
    Buffer16 b(2, 1, 565);
    b.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(bm.bm.flags & kGKBitmap565, kGKBitmap565);
    EXPECT_EQ(bm.pixels[0], 0xffdf);
    EXPECT_EQ(bm.pixels[1], 0x07c0);
    EXPECT_EQ(b.At(0, 0), 0xffdfu);
    b.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(bm.pixels[0], 0xffdf) << "drawn again: nothing converted";
    Buffer16 back(2, 1, 555);
    back.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(bm.pixels[0], 0x7fff);
    EXPECT_EQ(bm.bm.flags & kGKBitmap565, 0);
}

TEST(GKBufferDraw, ColourTableAgreesWithTheBuffer) {
    Bitmap8 bm(1, 1, {1});
    bm.table[1] = 0x7c1f;  // 555 red + blue
    Buffer16 b(1, 1, 565);
    b.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(bm.table[256], 565);
    EXPECT_EQ(b.At(0, 0), 0xf81fu);
    bm.table[256] = 0;  // a table not built yet is only relabelled
    bm.table[1] = 0x1234;
    b.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(bm.table[1], 0x1234);
    EXPECT_EQ(bm.table[256], 565);
}

TEST(GKBufferDraw, EightBitBitmapWithoutColourTableDrawsNothingInto16Bit) {
    Bitmap8 bm(2, 2, {1, 2, 3, 4});
    bm.bm.colorTable = nullptr;
    Buffer16 b(2, 2, 555, 0x1111);
    b.Draw(&bm.bm, 0, 0, 0);
    b.DrawScaled(&bm.bm, 0, 0, 2, 2, 0);
    EXPECT_EQ(b.All(), std::vector<uint32_t>(4, 0x1111));
}

TEST(GKBufferDraw, TransparentZBufferXorRunsTheZLoop) {
    Bitmap16 bm(3, 1, {5, 0, 6});
    Buffer16 b(3, 1);
    reinterpret_cast<uint16_t*>(b.Pixels())[2] = 9;
    b.SetFlags(GKDrawTransparent | GKDrawZBuffering | GKDrawXor);
    b.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(b.Row(0), (std::vector<uint32_t>{5, 0, 9}));
}

TEST(GKBufferDraw, RemappedSixteenBit) {
    Bitmap16 bm(2, 1, {5, 6});
    Buffer16 b(2, 1);
    b.SetFlags(GKDrawRemapped);
    b.DrawScaled(&bm.bm, 0, 0, 2, 1, 0);
    EXPECT_EQ(b.Row(0), (std::vector<uint32_t>{0, 0})) << "scaled R entries are empty";
    b.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(b.Row(0), (std::vector<uint32_t>{5, 6})) << "plain R copies";
}

TEST(GKBufferDraw, CheckerboardParity) {
    Bitmap8 bm(3, 2, {1, 1, 1, 1, 1, 1});
    Buffer16 b(3, 2);
    b.SetFlags(GKDrawTranslucent);
    b.Draw(&bm.bm, 0, 0, 0);
    EXPECT_EQ(b.All(), (std::vector<uint32_t>{1, 0, 1, 0, 1, 0})) << "8-to-16: even pixels";
    Buffer16 f(2, 2);
    f.SetFlags(GKDrawTranslucent | GKDrawFill);
    f.SetColor(GKPixelColor(7));
    GKRect r{0, 0, 2, 2};
    f.DrawRect(&r);
    EXPECT_EQ(f.All(), (std::vector<uint32_t>{0, 7, 7, 0})) << "fill: odd pixels";
    Buffer16 s(3, 2);
    s.SetFlags(GKDrawTranslucent);
    s.DrawScaled(&bm.bm, 0, 0, 3, 2, 0);
    EXPECT_EQ(s.All(), (std::vector<uint32_t>{0, 1, 0, 1, 0, 1})) << "scaled: odd pixels";
}

TEST(GKBufferDraw, PlainEightTo16TransparentTestsTheIndex) {
    // Index 2's colour is 0: mode T (and TR) draw it, as 0; TK, Z and X do not.
    struct Row {
        uint32_t flags;
        uint32_t expected;
    } rows[] = {{GKDrawTransparent, 0},
                {GKDrawTransparent | GKDrawRemapped, 0},
                {GKDrawTransparent | GKDrawTranslucent, 0x55},
                {GKDrawZBuffering, 0x55},
                {GKDrawXor, 0x55}};
    for (const auto& r : rows) {
        Bitmap8 bm(1, 1, {2});
        bm.table[2] = 0;
        Buffer16 b(1, 1, 555, 0x55);
        b.ClearFlags(0xffff);
        b.SetFlags(r.flags);
        b.Draw(&bm.bm, 0, 0, 0);
        EXPECT_EQ(b.At(0, 0), r.expected) << std::hex << r.flags;
        b.FillRaw(0x55);
        b.DrawScaled(&bm.bm, 0, 0, 1, 1, 0);
        EXPECT_EQ(b.At(0, 0), 0x55u) << "scaled loops test the colour";
    }
}

TEST(GKBufferDraw, OnePixelFillIsALine) {
    Buffer16 b(3, 3, 555, 0x11);
    b.SetFlags(GKDrawFill | GKDrawZBuffering);
    b.SetColor(GKPixelColor(0x22));
    GKRect r{1, 0, 1, 3};
    b.DrawRect(&r);
    // A line ignores the draw flags, so Z does not hold it back.
    EXPECT_EQ(b.All(), (std::vector<uint32_t>{0x11, 0x22, 0x11, 0x11, 0x22, 0x11, 0x11, 0x22, 0x11}));
}

TEST(GKBufferDraw, OutlineRectangle) {
    Buffer16 b(4, 4);
    b.SetColor(GKPixelColor(3));
    GKRect r{0, 0, 4, 3};
    b.DrawRect(&r);
    EXPECT_EQ(b.All(), (std::vector<uint32_t>{3, 3, 3, 3, 3, 0, 0, 3, 3, 3, 3, 3, 0, 0, 0, 0}));
}

TEST(GKBufferDraw, QuarterTurns) {
    // 3 x 2 bitmap:  1 2 3
    //                4 5 6
    Bitmap8 bm(3, 2, {1, 2, 3, 4, 5, 6});
    GKMemoryBuffer b(2, 3, 8);
    b.FillRaw(0);
    b.DrawRotated(&bm.bm, 0, 0, 0);
    // Turned clockwise: column c of the bitmap becomes row c, bottom row first.
    EXPECT_EQ(b.At(0, 0), 4u);
    EXPECT_EQ(b.At(1, 0), 1u);
    EXPECT_EQ(b.At(0, 2), 6u);
    EXPECT_EQ(b.At(1, 2), 3u);
    b.Draw(&bm.bm, 0, 0, GKOrientQuarterTurn | GKOrientMirrorX);
    EXPECT_EQ(b.At(0, 0), 6u);
    EXPECT_EQ(b.At(1, 2), 1u);
    Buffer16 sixteen(3, 3, 555, 0x99);
    sixteen.DrawRotated(&bm.bm, 0, 0, 0);
    sixteen.DrawRotatedScaled(&bm.bm, 0, 0, 3, 2, 0);
    EXPECT_EQ(sixteen.All(), std::vector<uint32_t>(9, 0x99)) << "no quarter turns into 16 bits";
}

TEST(GKBufferDraw, ThreeBytePixels) {
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 8, 4, 248};
    GKBitmap bm{3, 1, 3, 9, rgb.data(), nullptr, 0};
    Buffer16 b555(3, 1, 555), b565(3, 1, 565);
    b555.Draw(&bm, 0, 0, 0);
    b565.Draw(&bm, 0, 0, 0);
    EXPECT_EQ(b555.Row(0), (std::vector<uint32_t>{0x7c00, 0x03e0, 0x041f}));
    EXPECT_EQ(b565.Row(0), (std::vector<uint32_t>{0xf800, 0x07e0, 0x083f}));
    GKBuffer b24(3, 1, 24, true);
    b24.Draw(&bm, 0, 0, GKOrientMirrorX);
    EXPECT_EQ(b24.Pixels()[0], 8);
    EXPECT_EQ(b24.Pixels()[8], 0);
}

TEST(GKBufferDraw, ConvertPixels) {
    Bitmap16 bm(3, 1, {0x7fff, 0x0421, 0x001f});
    ConvertPixels555To565(&bm.bm, 565);
    EXPECT_EQ(bm.pixels, (std::vector<uint16_t>{0xffdf, 0x0841, 0x001f}));
    EXPECT_EQ(bm.bm.flags, kGKBitmap565);
    ConvertPixels555To565(&bm.bm, 565);  // converts whatever the flag says
    EXPECT_EQ(bm.pixels[1], 0x1081);
    ConvertPixels555To565(&bm.bm, 888);
    EXPECT_EQ(bm.pixels[1], 0x1081);
    ConvertPixels555To565(&bm.bm, 555);
    EXPECT_EQ(bm.pixels[1], 0x0841);
    EXPECT_EQ(bm.bm.flags, 0);
}

TEST(GKBufferDraw, ScaledSampling) {
    // Unclipped, target pixel i shows source column floor(i * width / w) up to the rounding of
    // the 32-bit fraction, which can only fall short where i * width / w is a whole number.
    for (auto [bw, w] : {std::pair{4, 8}, std::pair{8, 4}, std::pair{3, 7}, std::pair{7, 3},
                         std::pair{10, 30}, std::pair{5, 5}, std::pair{1, 9}, std::pair{9, 1}}) {
        std::vector<uint16_t> values;
        for (int i = 0; i < bw; ++i) values.push_back(uint16_t(i + 1));
        Bitmap16 bm(bw, 1, values);
        Buffer16 b(w, 1);
        b.DrawScaled(&bm.bm, 0, 0, w, 1, 0);
        for (int i = 0; i < w; ++i) {
            const int exact = i * bw / w;
            const int shown = int(b.At(i, 0)) - 1;
            const bool whole = (i * bw) % w == 0;
            EXPECT_TRUE(shown == exact || (whole && i > 0 && shown == exact - 1))
                << bw << "->" << w << " at " << i << ": " << shown;
        }
    }
}

// Fault: DrawScaled agreed no formats, so a bitmap drawn scaled before any plain Draw showed the
// colours of the other layout.
TEST(GKBufferDrawFault, ScaledDrawingAgreesFormats) {
    Bitmap16 bm(1, 1, {0x7c00});  // 555 red
    Buffer16 b(2, 2, 565);
    b.DrawScaled(&bm.bm, 0, 0, 2, 2, 0);
    EXPECT_EQ(b.At(1, 1), 0xf800u);
    EXPECT_EQ(bm.bm.flags & kGKBitmap565, kGKBitmap565);
    Bitmap8 eight(1, 1, {1});
    eight.table[1] = 0x03e0;  // 555 green
    b.DrawScaled(&eight.bm, 0, 0, 2, 2, 0);
    EXPECT_EQ(b.At(0, 0), 0x07c0u);
    EXPECT_EQ(eight.table[256], 565);
}

// Fault: a mirrored scaled draw clipped on the left started at the wrong source column. Clipping
// must never change which source pixel a destination pixel shows.
TEST(GKBufferDrawFault, ClippingKeepsTheSourcePixelOfEveryTargetPixel) {
    std::vector<uint16_t> values;
    for (int i = 0; i < 13; ++i) values.push_back(uint16_t(i + 1));
    for (int orient : {0, 1, 2, 3}) {
        for (int w : {5, 13, 29, 40}) {
            Bitmap16 bm(13, 1, values);
            Buffer16 whole(48, 1);
            whole.DrawScaled(&bm.bm, 2, 0, w, 1, orient);
            for (int left = 0; left < w; left += 3) {
                for (int right : {0, 2}) {
                    Buffer16 cut(48, 1);
                    cut.SetClipRectXYWH(2 + left, 0, std::max(0, w - left - right), 1);
                    cut.DrawScaled(&bm.bm, 2, 0, w, 1, orient);
                    for (int x = 2 + left; x < 2 + w - right; ++x)
                        ASSERT_EQ(cut.At(x, 0), whole.At(x, 0))
                            << "orient " << orient << " w " << w << " cut " << left << "/" << right << " x "
                            << x;
                }
            }
        }
    }
}

// Fault: the clip offsets times the scale were 32-bit products; a huge target mostly off screen
// wrapped them. They are 64-bit, so the visible part shows the columns the model says.
TEST(GKBufferDrawFault, HugeScaledTargetsSampleExactly) {
    Bitmap16 bm(4, 1, {1, 2, 3, 4});
    const int w = 1 << 30;
    for (int orient : {0, 1}) {
        Buffer16 b(8, 1);
        const int x = -(w / 2) - 3;  // the middle of the target is near the buffer's left edge
        b.DrawScaled(&bm.bm, x, 0, w, 1, orient);
        blitref::Image expected{8, 1, 2, 555, std::vector<uint16_t>(8, 0), {}};
        blitref::Image source{4, 1, 2, 555, {1, 2, 3, 4}, {}};
        blitref::Draw d{blitref::Kind::Scaled, x, 0, w, 1, orient, GKDrawTransparent, 0, 0, 8, 1, 0};
        blitref::Apply(expected, source, d, GKRemapTable);
        EXPECT_EQ(b.Row(0), std::vector<uint32_t>(expected.pixels.begin(), expected.pixels.end())) << orient;
        EXPECT_EQ(b.At(0, 0), orient ? 2u : 3u);
    }
}

}  // namespace

namespace {

TEST(GKBufferDraw, DrawingAViewOfItselfMovesPixelsLikeACopy) {
    Buffer16 b(4, 3);
    for (int i = 0; i < 12; ++i) reinterpret_cast<uint16_t*>(b.Pixels())[i] = uint16_t(i + 1);
    b.ClearFlags(0xffff);
    GKBitmap self = b.GetBitmap();
    b.Draw(&self, 0, 1, 0);  // one row down: rows overlap in memory
    EXPECT_EQ(b.All(), (std::vector<uint32_t>{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace

namespace {

// A buffer that, like the screen buffer, reports draws that no loop served.
struct ReportingBuffer : GKMemoryBuffer {
    int unsupported = 0;
    ReportingBuffer(int bits) : GKMemoryBuffer(4, 4, bits) {}
    void Draw(GKBitmap* bm, int x, int y, int orient) override {
        if (!DrawBitmap(bm, x, y, orient)) {
            ++unsupported;
            ReportUnsupportedDraw(bm);
        }
    }
};

TEST(GKBufferDraw, DrawSaysWhenNoLoopServed) {
    uint16_t px[4] = {1, 2, 3, 4};
    GKBitmap sixteen{2, 2, 2, 4, reinterpret_cast<uint8_t*>(px), nullptr, 0};
    uint8_t ix[4] = {1, 2, 3, 4};
    GKBitmap eightNoTable{2, 2, 1, 2, ix, nullptr, 0};
    ReportingBuffer eight(8), sixteenBuffer(16);
    eight.Draw(&sixteen, 0, 0, 0);  // 2 bytes into 1: no pairing
    EXPECT_EQ(eight.unsupported, 1);
    sixteenBuffer.Draw(&eightNoTable, 0, 0, 0);  // no colour table
    EXPECT_EQ(sixteenBuffer.unsupported, 1);
    sixteenBuffer.Draw(&sixteen, 0, 0, 0);
    eight.Draw(&eightNoTable, 0, 0, 0);
    EXPECT_EQ(sixteenBuffer.unsupported + eight.unsupported, 2);
    EXPECT_EQ(eight.PrepareDepth(0), 0);
}

// A bitmap's kept runs follow what the plain keyed draw would draw after the bitmap changed
// under them: a colour table with other words, pixels converted to the other format (565 green 1
// becomes 0 in 555, so transparent), other pixels at the same address once the runs are dropped.
TEST(GKBufferDraw, KeptRunsAreMadeAgainWhenTheirBitmapChanged) {
    struct Row {
        const char* what;
        int bytes;
        void (*change)(GKBitmap& bm, GKSpriteRuns& runs);
        int secondFormat;
    };
    auto none = [](GKBitmap&, GKSpriteRuns&) {};
    auto dropped = [](GKBitmap& bm, GKSpriteRuns& runs) {
        bm.pixels[0] = 0, bm.pixels[bm.stride + 2] = 3;
        runs.Drop();
    };
    const Row rows[] = {
        {"colour table", 1, [](GKBitmap& bm, GKSpriteRuns&) { bm.colorTable[2] = 0x7c00; }, 565},
        {"format", 1, none, 555},
        {"format", 2, none, 555},
        {"pixels dropped", 1, dropped, 565},
        {"pixels dropped", 2, dropped, 565},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.what) + (row.bytes == 1 ? " 8-bit" : " 16-bit"));
        Bitmap8 b8(3, 2, {1, 2, 0, 0, 2, 1});
        b8.table[256] = 565;
        Bitmap16 b16(3, 2, {0x20, 0x421, 0, 0, 0x20, 0x421}, true);
        GKBitmap& bm = row.bytes == 1 ? b8.bm : b16.bm;
        GKSpriteRuns runs;
        for (int round = 0; round < 2; ++round) {
            const int format = round == 0 ? 565 : row.secondFormat;
            Buffer16 plain(4, 2, format, 0x1111), kept(4, 2, format, 0x1111);
            plain.SetFlags(GKDrawTransparent), kept.SetFlags(GKDrawTransparent);
            plain.Draw(&bm, 1, 0, 0);  // converts the shared pixels or table in place
            GKBitmap withRuns = bm;
            withRuns.runs = &runs;
            kept.Draw(&withRuns, 1, 0, 0);
            EXPECT_EQ(kept.All(), plain.All()) << "format " << format;
            if (round == 0) row.change(bm, runs);
        }
        EXPECT_GT(runs.RunCount(), 0u);
    }
}

// The kept runs of a 1-byte bitmap are made again when any one word of its colour table changed:
// each of the 256 colours in turn, every index drawn, kept and plain draws compared after each.
TEST(GKBufferDraw, KeptRunsFollowEveryWordOfTheColourTable) {
    std::vector<uint8_t> indices(256);
    for (int i = 0; i < 256; ++i) indices[size_t(i)] = uint8_t(i);
    Bitmap8 b8(16, 16, indices);
    for (int i = 0; i < 256; ++i) b8.table[size_t(i)] = uint16_t(0x0101 * i + 1);
    b8.table[256] = 565;
    GKSpriteRuns runs;
    GKBitmap withRuns = b8.bm;
    withRuns.runs = &runs;
    for (int word = -1; word < 256; ++word) {
        SCOPED_TRACE("word " + std::to_string(word));
        if (word >= 0) b8.table[size_t(word)] ^= 0x8421;
        Buffer16 plain(18, 17, 565, 0x1111), kept(18, 17, 565, 0x1111);
        plain.SetFlags(GKDrawTransparent), kept.SetFlags(GKDrawTransparent);
        plain.Draw(&b8.bm, 1, 1, 0);
        kept.Draw(&withRuns, 1, 1, 0);
        ASSERT_EQ(kept.All(), plain.All());
    }
    EXPECT_EQ(runs.RunCount(), 16u);
}

// Kept runs of every length from 1 to 140 pixels (row r holds one run of r + 1, from column r % 3)
// draw what the plain keyed loop draws, in every mirroring, whole and cut at either side.
TEST(GKBufferDraw, KeptRunsOfEveryLengthDrawAsThePlainLoop) {
    constexpr int kSide = 143, kRows = 140;
    std::vector<uint16_t> values(size_t(kSide) * kRows, 0);
    for (int r = 0; r < kRows; ++r)
        for (int x = r % 3; x <= r % 3 + r; ++x)
            values[size_t(r) * kSide + size_t(x)] = uint16_t(r * 977 + x + 1);
    Bitmap16 b16(kSide, kRows, values, true);
    const struct {
        const char* what;
        int x;
    } places[] = {{"whole", 4}, {"cut left", -61}, {"cut right", 70}};
    for (int orient = 0; orient < 4; ++orient) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(place.what) + " orient " + std::to_string(orient));
            GKSpriteRuns runs;
            GKBitmap withRuns = b16.bm;
            withRuns.runs = &runs;
            Buffer16 plain(150, 142, 565, 0x1111), kept(150, 142, 565, 0x1111);
            plain.SetFlags(GKDrawTransparent), kept.SetFlags(GKDrawTransparent);
            plain.Draw(&b16.bm, place.x, 1, orient);
            kept.Draw(&withRuns, place.x, 1, orient);
            EXPECT_EQ(kept.All(), plain.All());
            EXPECT_EQ(runs.RunCount(), size_t(kRows));
        }
    }
}

}  // namespace
