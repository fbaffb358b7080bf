#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    g['A'] = {0, 0, 0, 3, 2, 4, 2};
    g['B'] = {0, 1, 0, 6, 1, 9, 5};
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

TEST(GKFont, OneBitDrawWithClipAndTwoWordRows) {
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g['W'] = {0, 0, 0, 40, 1, 41, 1};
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
    g['A'] = {0, 0, 0, 16, 8, 16, 8};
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
    g['A'] = {0, 0, 0, 2, 1, 2, 1};
    GKFont* f = MakeFont(testenv::MakeTempDir("fb"), GKFontCoverage, {255, 128}, g);
    ASSERT_NE(f, nullptr);
    for (int format : {555, 565}) {
        auto b = gktest::MakeBuffer16(2, 1, format, 0);
        b->SetColor(GKRGB(255, 255, 255));
        f->DrawText(b.get(), "A", 0, 0, -1);
        EXPECT_EQ(gktest::Pixel16(*b, 0, 0), format == 565 ? 0xffff : 0x7fff);
        const uint16_t half = gktest::Pixel16(*b, 1, 0);
        EXPECT_NEAR(half & 31, 16, 1) << format;
    }
    EXPECT_TRUE(f->Remove());
}

TEST(GKFont, MalformedFilesAreRefused) {
    GKFontGlyph g[256] = {};
    g['A'] = {0, 0, 0, 8, 8, 8, 8};
    const std::string dir = testenv::MakeTempDir("fm");
    EXPECT_EQ(MakeFont(dir, GKFontCoverage, std::vector<uint8_t>(63), g), nullptr);
    g['A'].offset = 0xffffffffu;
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
    g['A'] = {0, 0, 0, 1, 2, 3, 2};
    GKFont* f = MakeFont(testenv::MakeTempDir("fx"), 0, std::vector<uint8_t>(8, 0xff), g);
    ASSERT_NE(f, nullptr);
    auto b = gktest::MakeBuffer8(20, 4);
    b->SetFont(f);
    b->SetColor(3);
    b->DrawText("AAA", 2, 1);
    EXPECT_EQ(gktest::Pixel8(*b, 2, 1), 3);
    EXPECT_EQ(gktest::Pixel8(*b, 8, 2), 3);
    EXPECT_EQ(gktest::Pixel8(*b, 3, 1), 0);
    EXPECT_TRUE(f->Remove());
    EXPECT_EQ(b->Font(), nullptr);
}

TEST(GKFont, CoverageBlend8ThroughTheCache) {
    GKFontResetBlendCache();
    GKFontGlyph g[256] = {};
    g[0].cellHeight = 1;
    g['A'] = {0, 0, 0, 2, 1, 2, 1};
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
