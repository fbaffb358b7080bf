#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "graphics/GKDirty.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontWriter.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/support/TestEnv.h"

namespace {

// A tiny 1-bit font: 'A' a 3x2 block (advance 4), 'B' 6 wide at xOffset 1 (advance 9), 'W' a
// 40-pixel-wide one-row glyph using two words per row.
GKFont* MakeFont(const std::string& dir, uint32_t flags, std::vector<uint8_t> data, GKFontGlyph (&g)[256]) {
    const std::string path = dir + "/f.gkf";
    EXPECT_TRUE(GKWriteFont(path.c_str(), "Tiny", flags, g, data));
    return GKFont::Load(path.c_str());
}

TEST(GKFont, WidthsAndHeights) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 2;
    g[uint8_t('A')] = {0, 0, 0, 3, 2, 4, 2};
    g[uint8_t('B')] = {0, 1, 0, 6, 1, 9, 5};
    GKFont* f = MakeFont(testenv::MakeTempDir("fw"), 0, std::vector<uint8_t>(8, 0), g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetTextWidth("AB", 2, true), 4 + 7);
    EXPECT_EQ(f->GetTextWidth("AB", 2, false), 4 + 9);
    EXPECT_EQ(f->GetTextWidth(nullptr, 2, false), 0);
    EXPECT_EQ(f->GetTextHeight("AB", -1), 5);
    EXPECT_EQ(f->GetTextHeight("AB", 1), 2);
    EXPECT_EQ(f->GetMaxHeight(), 5);
    EXPECT_STREQ(f->FontName(), "Tiny");
    EXPECT_TRUE(f->Remove());
}

// A hostile font's advances over a long text pass the int range: the width holds at its limit and
// drawing stays sound.
TEST(GKFont, HugeAdvancesDoNotOverflow) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g[uint8_t('A')] = {0, 0, 0, 1, 1, 65535, 1};
    GKFont* f = MakeFont(testenv::MakeTempDir("fh"), 0, std::vector<uint8_t>(4, 0xff), g);
    ASSERT_NE(f, nullptr);
    const std::string text(70000, 'A');
    EXPECT_EQ(f->GetTextWidth(text.c_str(), -1, false), INT32_MAX);
    auto b = gktest::MakeBuffer8(8, 2);
    b->SetColor(5);
    f->DrawText(b.get(), text.c_str(), -2000000000, 0, -1);
    f->DrawText(b.get(), text.c_str(), 3, 0, -1);
    EXPECT_EQ(gktest::Pixel8(*b, 3, 0), 5);
    EXPECT_TRUE(f->Remove());
}

TEST(GKFont, OneBitDrawWithClipAndTwoWordRows) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g[uint8_t('W')] = {0, 0, 0, 40, 1, 41, 1};
    // Row: word 0 = all set, word 1 = the first 8 pixels set.
    std::vector<uint8_t> data = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0xff};
    GKFont* f = MakeFont(testenv::MakeTempDir("fd"), 0, data, g);
    ASSERT_NE(f, nullptr);
    auto b = gktest::MakeBuffer8(50, 2);
    b->SetClipRectXYWH(33, 0, 17, 2);
    b->SetColor(7);
    f->DrawText(b.get(), "W", 0, 0, -1);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(gktest::Pixel8(*b, x, 0), (x >= 33 && x < 40) ? 7 : 0) << x;
    EXPECT_TRUE(f->Remove());
}

TEST(GKFont, ReductionCountsBitsInPixelOrder) {
    GKFontGlyph g[256] = {};
    // 16x8 at 8x: one row of two coverage bytes; left block 16 bits set, right block full.
    g[uint8_t('A')] = {0, 0, 0, 16, 8, 16, 8};
    std::vector<uint8_t> data;
    for (int row = 0; row < 8; ++row) {
        const uint32_t word = (row < 2 ? 0xff000000u : 0) | 0x00ff0000u;
        for (int i = 0; i < 4; ++i) data.push_back(uint8_t(word >> (8 * i)));
    }
    GKFont* f = MakeFont(testenv::MakeTempDir("fr"), GKFontEightTimes, data, g);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Flags(), uint32_t(GKFontReduced));
    ASSERT_EQ(f->Data().size(), 2u);
    EXPECT_EQ(f->Data()[0], 64);
    EXPECT_EQ(f->Data()[1], 255);
    EXPECT_TRUE(f->Remove());
}

TEST(GKFont, CoverageBlend16) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g[uint8_t('A')] = {0, 0, 0, 2, 1, 2, 1};
    GKFont* f = MakeFont(testenv::MakeTempDir("fb"), GKFontCoverage, {255, 128}, g);
    ASSERT_NE(f, nullptr);
    for (int format : {555, 565}) {
        auto b = gktest::MakeBuffer16(2, 1, format, 0);
        b->SetColor(GKRGB(255, 255, 255));
        f->DrawText(b.get(), "A", 0, 0, -1);
        EXPECT_EQ(gktest::Pixel16(*b, 0, 0), format == 565 ? 0xffff : 0x7fff);
        // White at coverage 128 over black: every channel about half way (565 green has 6 bits).
        EXPECT_EQ(gktest::Pixel16(*b, 1, 0), format == 565 ? 0x7bef : 0x3def) << format;
    }
    EXPECT_TRUE(f->Remove());
}

TEST(GKFont, MalformedFilesAreRefused) {
    GKFontGlyph g[256] = {};
    g[uint8_t('A')] = {0, 0, 0, 8, 8, 8, 8};
    const std::string dir = testenv::MakeTempDir("fm");
    EXPECT_EQ(MakeFont(dir, GKFontCoverage, std::vector<uint8_t>(63), g), nullptr);
    g[uint8_t('A')].offset = 0xffffffffu;
    EXPECT_EQ(MakeFont(dir, 0, std::vector<uint8_t>(64), g), nullptr);
    const uint8_t truncated[] = {0xea, 0x03, 'x'};
    EXPECT_EQ(GKFont::Parse(truncated, sizeof truncated), nullptr);
    const uint8_t newer[] = {0xeb, 0x03};
    EXPECT_EQ(GKFont::Parse(newer, sizeof newer), nullptr);
    EXPECT_EQ(GKFont::Load((dir + "/missing.gkf").c_str()), nullptr);
}

}  // namespace

namespace {

TEST(GKFont, RemoveClearsBufferFontAndDirtyIsTheUnion) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 2;
    g[uint8_t('A')] = {0, 0, 0, 1, 2, 3, 2};
    GKFont* f = MakeFont(testenv::MakeTempDir("fx"), 0, std::vector<uint8_t>(8, 0xff), g);
    ASSERT_NE(f, nullptr);
    auto b = gktest::MakeBuffer8(20, 4);
    b->SetFont(f);
    b->SetColor(3);
    b->SetFlags(GKDrawDirty);
    b->DrawText("AAA", 2, 1);
    EXPECT_EQ(gktest::Pixel8(*b, 2, 1), 3);
    EXPECT_EQ(gktest::Pixel8(*b, 8, 2), 3);
    EXPECT_EQ(gktest::Pixel8(*b, 3, 1), 0);
    // One dirty rectangle: the union of the glyph boxes drawn (columns 2, 5 and 8, rows 1 and 2),
    // cut by the clip.
    auto dirty = [&] {
        const GKDirtyNode* n = b->Dirty()->next;
        EXPECT_EQ(b->Dirty()->Count(), 1);
        return n ? std::vector<int>{n->x1, n->y1, n->x2, n->y2} : std::vector<int>{};
    };
    EXPECT_EQ(dirty(), (std::vector<int>{2, 1, 9, 3}));
    b->ClearDirty();
    b->SetClipRectXYWH(3, 0, 20, 2);
    b->DrawText("AAA", 2, 1);
    EXPECT_EQ(dirty(), (std::vector<int>{5, 1, 9, 2}));
    b->ClearDirty();
    EXPECT_TRUE(f->Remove());
    EXPECT_EQ(b->Font(), nullptr);
}

// Coverage mixes each channel of the text colour with the pixel under it (hand-computed rows).
TEST(GKFont, CoverageMixesEveryChannel) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g[uint8_t('A')] = {0, 0, 0, 1, 1, 1, 1};
    g[uint8_t('B')] = {1, 0, 0, 1, 1, 1, 1};
    g[uint8_t('C')] = {2, 0, 0, 1, 1, 1, 1};
    GKFont* f = MakeFont(testenv::MakeTempDir("fc"), GKFontCoverage, {128, 64, 200}, g);
    ASSERT_NE(f, nullptr);
    struct Row {
        int format;
        uint16_t old, text;
        uint16_t expected[3];  // at coverage 128, 64, 200
    } rows[] = {
        {555, 0x128a, 0x7c58, {0x4571, 0x29ed, 0x64b5}},  // old (4, 20, 10), text (31, 2, 24)
        {565, 0x250a, 0xf8b8, {0x8ad1, 0x53ed, 0xc995}},  // old (4, 40, 10), text (31, 5, 24)
    };
    for (const Row& r : rows) {
        auto b = gktest::MakeBuffer16(3, 1, r.format, r.old);
        b->SetColor(GKPixelColor(r.text));
        f->DrawText(b.get(), "ABC", 0, 0, -1);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(gktest::Pixel16(*b, x, 0), r.expected[x]) << r.format << " " << x;
    }
    EXPECT_TRUE(f->Remove());
}

// A wide glyph's rows are blended several pixels at a time (narrow ones two rows at a time): they
// must put exactly what one-pixel glyphs over the same coverage bytes put, at widths taking the 8-
// and 4-pixel blocks with their overlapping last block, over an odd number of rows of pixels that
// differ in every channel.
TEST(GKFont, WideCoverageRowsMatchPixelByPixel) {
    const std::vector<uint8_t> ramp = {0,  255, 1,   128, 254, 64, 200, 0,  17, 255,
                                       99, 3,   250, 128, 77,  0,  180, 42, 255};
    constexpr int kW = 19, kH = 3, kNarrow = 6;
    auto coverAt = [&](int x, int y) { return ramp[size_t(x + 5 * y) % ramp.size()]; };
    // The wide glyph's rows, the narrow glyph's, then each column as a one-pixel glyph.
    std::vector<uint8_t> data;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) data.push_back(coverAt(x, y));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kNarrow; ++x) data.push_back(coverAt(x, y));
    GKFontGlyph g[256] = {};
    g[0].cellHeight = kH;
    g[uint8_t('W')] = {0, 0, 0, kW, kH, kW, kH};
    g[uint8_t('V')] = {kW * kH, 0, 0, kNarrow, kH, kNarrow, kH};
    std::string columns;
    for (int x = 0; x < kW; ++x) {
        g[uint8_t('a' + x)] = {uint32_t(data.size()), 0, 0, 1, kH, 1, kH};
        for (int y = 0; y < kH; ++y) data.push_back(coverAt(x, y));
        columns += char('a' + x);
    }
    GKFont* f = MakeFont(testenv::MakeTempDir("fw"), GKFontCoverage, data, g);
    ASSERT_NE(f, nullptr);
    for (int format : {555, 565})
        for (const auto& [wide, narrow] :
             {std::pair<std::string, std::string>{"W", columns}, {"V", columns.substr(0, kNarrow)}}) {
            auto a = gktest::MakeBuffer16(kW, kH, format);
            auto b = gktest::MakeBuffer16(kW, kH, format);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    reinterpret_cast<uint16_t*>(a->Pixels() + y * a->Stride())[x] =
                        reinterpret_cast<uint16_t*>(b->Pixels() + y * b->Stride())[x] =
                            uint16_t(0x9e37 * (x + 1) + 0x3c1 * y);
            a->SetColor(GKPixelColor(0x5ab3));
            b->SetColor(GKPixelColor(0x5ab3));
            f->DrawText(a.get(), wide.c_str(), 0, 0, -1);
            f->DrawText(b.get(), narrow.c_str(), 0, 0, -1);
            EXPECT_EQ(gktest::Pixels16(*a), gktest::Pixels16(*b)) << format << " " << wide;
        }
    EXPECT_TRUE(f->Remove());
}

// The buffer's opacity scales each coverage byte, rounded to the nearest weight. An 8-bit buffer
// with a grey ramp shows the weight itself: text 255 over 0 at weight a mixes to (255 * a) >> 8.
TEST(GKFont, OpacityScalesCoverage) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    for (int i = 0; i < 3; ++i) g['A' + i] = {uint32_t(i), 0, 0, 1, 1, 1, 1};
    GKFont* f = MakeFont(testenv::MakeTempDir("fo"), GKFontCoverage, {255, 100, 90}, g);
    ASSERT_NE(f, nullptr);
    struct Row {
        float opacity;
        uint8_t expected[3];  // coverage 255, 100, 90
    } rows[] = {
        {1.0f, {255, 99, 89}},
        {0.5f, {127, 49, 44}},  // weights 128 (127.5 rounded), 50, 45
        {0.25f, {63, 24, 22}},  // weights 64 (63.75), 25, 23 (22.5)
    };
    for (const Row& r : rows) {
        GKFontResetBlendCache();
        auto b = gktest::MakeBuffer8(3, 1, 0);
        for (int i = 0; i < 256; ++i) b->Palette()->entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
        b->SetColor(255);
        b->SetOpacity(r.opacity);
        f->DrawText(b.get(), "ABC", 0, 0, -1);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(gktest::Pixel8(*b, x, 0), r.expected[x]) << r.opacity << " " << x;
    }
    GKFontResetBlendCache();
    EXPECT_TRUE(f->Remove());
}

// Versions 1000 and 1001 keep 8-byte glyph records and no flags; 1001 adds the name.
TEST(GKFont, OlderVersionsReadTheirOwnLayout) {
    for (uint16_t version : {uint16_t(1000), uint16_t(1001)}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> bytes = {uint8_t(version), uint8_t(version >> 8)};
        if (version == 1001) bytes.insert(bytes.end(), {'O', 'l', 'd', 0});
        for (int c = 0; c < 256; ++c) {
            // u16 offset (words), i8 xOffset, i8 yOffset, u8 width, height, advance, cellHeight
            if (c == 'A')
                bytes.insert(bytes.end(), {1, 0, 0xff, 2, 3, 2, 5, 7});
            else
                bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0, 7});
        }
        bytes.insert(bytes.end(), {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xa0, 0, 0, 0, 0x40});
        GKFont* f = GKFont::Parse(bytes.data(), bytes.size());
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->FontName(), version == 1001 ? "Old" : "");
        EXPECT_EQ(f->Flags(), 0u);
        const GKFontGlyph& a = f->Glyph('A');
        EXPECT_EQ((std::vector<int>{int(a.offset), a.xOffset, a.yOffset, a.width, a.height, a.advance,
                                    a.cellHeight}),
                  (std::vector<int>{1, -1, 2, 3, 2, 5, 7}));
        EXPECT_EQ(f->GetTextWidth("AA", -1, false), 10);
        auto b = gktest::MakeBuffer8(8, 6);
        b->SetColor(9);
        f->DrawText(b.get(), "A", 2, 0, -1);
        std::vector<std::pair<int, int>> drawn;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                if (gktest::Pixel8(*b, x, y)) drawn.push_back({x, y});
        EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{1, 2}, {3, 2}, {2, 3}}));
        delete f;
    }
}

// A palette change drops the cached nearest colours whose entry changed: the next draw finds the
// new nearest entry instead of the stale one.
TEST(GKFont, PaletteChangeInvalidatesTheBlendCache) {
    GKFontResetBlendCache();
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g[uint8_t('A')] = {0, 0, 0, 1, 1, 1, 1};
    GKFont* f = MakeFont(testenv::MakeTempDir("fi"), GKFontCoverage, {128}, g);
    ASSERT_NE(f, nullptr);
    auto b = gktest::MakeBuffer8(1, 1, 0);
    for (int i = 0; i < 256; ++i) b->Palette()->entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    b->SetColor(255);
    f->DrawText(b.get(), "A", 0, 0, -1);
    EXPECT_EQ(gktest::Pixel8(*b, 0, 0), 127);  // half of 255 over black
    b->Palette()->entries[127] = {0, 0, 255, 0};
    b->Pixels()[0] = 0;
    f->DrawText(b.get(), "A", 0, 0, -1);
    EXPECT_EQ(gktest::Pixel8(*b, 0, 0), 126) << "the stale entry was used";
    EXPECT_TRUE(f->Remove());
    GKFontResetBlendCache();
}

TEST(GKFont, CoverageBlend8ThroughTheCache) {
    GKFontResetBlendCache();
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g[uint8_t('A')] = {0, 0, 0, 2, 1, 2, 1};
    GKFont* f = MakeFont(testenv::MakeTempDir("f8"), GKFontCoverage, {255, 128}, g);
    ASSERT_NE(f, nullptr);
    auto b = gktest::MakeBuffer8(2, 1, 0);
    for (int i = 0; i < 256; ++i) b->Palette()->entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    b->SetColor(255);
    f->DrawText(b.get(), "A", 0, 0, -1);
    EXPECT_EQ(gktest::Pixel8(*b, 0, 0), 255);
    EXPECT_NEAR(gktest::Pixel8(*b, 1, 0), 127, 2);
    EXPECT_TRUE(f->Remove());
}

}  // namespace
