/*
 * Exercises the three text-control kinds: GKTextControl, which counts one unit per character;
 * GKFontTextControl, with the fixture font (1 pixel wide and 8 high); and GKBitmapTextControl,
 * which measures by the cels of a bitmap table. Alignment is checked through texttest::Recorder,
 * which records each DrawString position instead of drawing. Caret rectangles and hit tests are
 * checked as tables against a control at (10, 20). Mnemonics are checked by measuring and by
 * reading pixel rows from an 8-bit buffer. The reference counts on fonts and tables are checked
 * across a control's lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKResource.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTableWriter.h"
#include "graphics/GKBitmapTextControl.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKTextLayout.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GKTextTestFonts.h"
#include "tests/graphics/GraphicsTestFixture.h"

namespace {

using texttest::Drawn;

class GKTextControlTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        font = texttest::MakeFixtureFont("control");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        // Tests that let the font be released set font to nullptr, so it is not removed a second
        // time here.
        if (font) font->Remove();
        GraphicsTest::TearDown();
    }
    // A control at (10, 20), 10 wide and 100 high, with the 1-pixel fixture font.
    std::unique_ptr<GKFontTextControl> Make(const char* text, uint32_t flags, int32_t w = 10) {
        // The control is a GKRect, so assigning through that base sets its position and size in
        // one step.
        auto c = std::make_unique<GKFontTextControl>(text, flags, font);
        *static_cast<GKRect*>(c.get()) = {10, 20, w, 100};
        return c;
    }
    GKFont* font = nullptr;
};

// Lines are 8 high, so the second line sits at y 58. With 0x3, the 4-wide block starts at 100 +
// (10 - 4) / 2 = 103. With 0x5, the 16-high block starts at 50 + (40 - 16) / 2 = 62.
TEST_F(GKTextControlTest, AlignmentTable) {
    struct Case {
        uint32_t flags;
        std::vector<Drawn> drawn;
    } cases[] = {
        {0x1, {{"AAAA", 100, 50}, {"BB", 100, 58}}},
        {0x3, {{"AAAA", 103, 50}, {"BB", 103, 58}}},   // block centred, lines left in it
        {0x21, {{"AAAA", 103, 50}, {"BB", 104, 58}}},  // each line centred too
        {0x11, {{"AAAA", 106, 50}, {"BB", 108, 58}}},  // block and lines right
        {0x13, {{"AAAA", 103, 50}, {"BB", 105, 58}}},  // block centred, lines right in it
        {0x5, {{"AAAA", 100, 62}, {"BB", 100, 70}}},   // block centred vertically
    };
    for (const Case& k : cases) {
        texttest::Recorder<GKFontTextControl> c("AAAA\nBB", k.flags, font);
        *static_cast<GKRect*>(&c) = {100, 50, 10, 40};
        ASSERT_TRUE(c.Draw());
        EXPECT_EQ(c.drawn, k.drawn) << std::hex << k.flags;
    }
}

// In these rows, result 2 occurs exactly where the caret is placed at the start of a following
// line: after a final line feed, or at a wrap point when flag is true. With flag false, "AB CD" at
// position 2 keeps the caret at the end of the first line, (12, 20), and returns 1.
TEST_F(GKTextControlTest, CaretRectangleTable) {
    struct Case {
        const char* text;
        uint32_t flags;
        int32_t w;
        int32_t position;
        bool flag;
        int result;
        GKRect rect;
    } cases[] = {
        {"AB CD\nEF", 1, 10, 0, true, 1, {10, 20, 1, 8}},
        {"AB CD\nEF", 1, 10, 3, true, 1, {13, 20, 1, 8}},
        {"AB CD\nEF", 1, 10, 5, true, 1, {15, 20, 0, 8}},  // the line feed: no width
        {"AB CD\nEF", 1, 10, 6, true, 1, {10, 28, 1, 8}},
        {"AB CD\nEF", 1, 10, 8, true, 1, {12, 28, 0, 0}},  // the end
        {"AB CD\nEF", 1, 10, 9, true, 0, {}},
        {"AB CD\nEF", 1, 10, -1, true, 0, {}},
        {"AB\n", 1, 10, 3, true, 2, {10, 28, 0, 0}},     // after a final line feed: the next line
        {"AB\n", 0x21, 10, 3, true, 2, {15, 28, 0, 0}},  // centred: the middle of the block
        {"AB\n", 0x11, 10, 3, true, 2, {20, 28, 0, 0}},  // right: the control's right edge
        {"AB CD", 1, 2, 2, true, 2, {10, 28, 1, 8}},     // at the layout's right edge
        {"AB CD", 1, 2, 2, false, 1, {12, 20, 1, 8}},
        {"AB  ", 0, 10, 3, true, 1, {13, 20, 1, 8}},   // one line: trailing blanks extend the edge
        {"AB    ", 0, 4, 4, true, 2, {10, 28, 1, 8}},  // ... up to the control's width
        {"AB  ", 0, 4, 4, true, 2, {10, 28, 0, 0}},    // the end after blanks that fill the line
        {"ABC ", 1, 3, 4, true, 2, {10, 28, 0, 0}},    // a blank at the end that does not fit
        {"ABC ", 1, 10, 4, true, 1, {14, 20, 0, 0}},
    };
    for (const Case& k : cases) {
        auto c = Make(k.text, k.flags, k.w);
        // The fields are preset to -1, so any field GetCharRect leaves unwritten would show up as
        // a mismatch.
        GKRect r{-1, -1, -1, -1};
        EXPECT_EQ(c->GetCharRect(k.position, &r, k.flag), k.result) << k.text << " @" << k.position;
        // When the result is 0, nothing is promised about the rectangle, so it is not checked.
        if (k.result == 0) continue;
        EXPECT_EQ(r.x, k.rect.x) << k.text << " @" << k.position;
        EXPECT_EQ(r.y, k.rect.y) << k.text << " @" << k.position;
        EXPECT_EQ(r.w, k.rect.w) << k.text << " @" << k.position;
        EXPECT_EQ(r.h, k.rect.h) << k.text << " @" << k.position;
    }
    // With no text, there is nothing to place a caret in.
    GKFontTextControl none(nullptr, 1, font);
    GKRect r;
    EXPECT_EQ(none.GetCharRect(0, &r, true), 0);
    // Scrolled: positions in the skipped lines have no caret; the first kept line is at the top.
    auto scrolled = Make("A\nB\nC", 1);
    // With firstLine 1, line "B" (offsets 2 and 3) is drawn at the control's top, y 20, and line
    // "C" at y 28.
    scrolled->firstLine = 1;
    EXPECT_EQ(scrolled->GetCharRect(0, &r, true), 0);
    EXPECT_EQ(scrolled->GetCharRect(2, &r, true), 1);
    EXPECT_EQ(r.y, 20);
    EXPECT_EQ(scrolled->GetCharRect(4, &r, true), 1);
    EXPECT_EQ(r.y, 28);
    // The hit test also maps the top row to the first kept line, so it returns offset 2 rather
    // than 0.
    EXPECT_EQ(scrolled->CharFromPoint(10, 21) - scrolled->text, 2);
}

// For 0x21, the widest line "AB CD" sets a 5-wide block at 10 + (10 - 5) / 2 = 12. "EF" is centred
// in that block at 12 + (5 - 2) / 2 = 13. So x 13 hits 'E' (6), x 14 hits 'F' (7), and x 12, left
// of that line, returns its start (6).
TEST_F(GKTextControlTest, HitTestTable) {
    const char* const text = "AB CD\nEF";
    struct Case {
        uint32_t flags;
        int32_t x, y;
        int32_t index;
    } cases[] = {
        {1, 10, 20, 0},    {1, 11, 20, 1},    {1, 5, 20, 0},  // left of the line: its start
        {1, 14, 21, 4},    {1, 40, 20, 5},                    // past the end: the line's end
        {1, 10, 28, 6},    {1, 11, 35, 7},    {1, 30, 28, 8},
        {1, 10, 200, 6},  // below the text: the last line
        {1, 10, 0, 0},    // above it: the first
        {0x21, 12, 28, 6}, {0x21, 13, 28, 6}, {0x21, 14, 28, 7},
        {0x21, 12, 20, 0},
    };
    for (const Case& k : cases) {
        auto c = Make(text, k.flags);
        const char* at = c->CharFromPoint(k.x, k.y);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at - text, k.index) << k.x << "," << k.y << " flags " << k.flags;
    }
    GKFontTextControl none(nullptr, 1, font);
    EXPECT_EQ(none.CharFromPoint(0, 0), nullptr);
}

// Counting characters makes a width of n the same as the count, clamped to the text's length; a
// count of 9 still gives 3.
TEST_F(GKTextControlTest, PlainControlCountsCharacters) {
    GKTextControl c("ABC", 0);
    EXPECT_EQ(c.GetTextWidth("ABC", -1, true), 3);
    EXPECT_EQ(c.GetTextWidth("ABC", 2, true), 2);
    EXPECT_EQ(c.GetTextWidth("ABC", 9, true), 3);
    EXPECT_EQ(c.GetTextHeight("ABC", -1), 1);
    int32_t w = 0, h = 0;
    // The word stops at the blank, and '\xe9' counts as part of it: 3 characters, 3 wide, 1 high.
    EXPECT_EQ(c.MeasureWord("AB\xe9 CD", &w, &h, true), 3);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    // A leading blank means an empty word, and both outputs are reset to 0.
    EXPECT_EQ(c.MeasureWord(" CD", &w, &h, true), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

// "&&" measures as one literal '&'. "&&&x" is a literal '&' followed by a marker before 'x', so it
// measures 2.
TEST_F(GKTextControlTest, MnemonicsMeasureWithoutMarkers) {
    GKFontTextControl c("", GKTextMnemonic, font);
    struct Case {
        const char* text;
        int32_t width;
    } cases[] = {{"&File", 4}, {"&&", 1}, {"a&&b", 3}, {"&&&x", 2}, {"File", 4}};
    for (const Case& k : cases) EXPECT_EQ(c.GetTextWidth(k.text, -1, true), k.width) << k.text;
    // With the mnemonic flag cleared, '&' is an ordinary 1-pixel character.
    c.flags = 0;
    EXPECT_EQ(c.GetTextWidth("&File", -1, true), 5);
}

// Row y of an 8-bit buffer as a string: '#' for colour 3, '.' for 0, '?' for anything else.
std::string Row(const GKBuffer& b, int y) {
    std::string out;
    for (int x = 0; x < b.Width(); ++x) {
        const uint8_t p = gktest::Pixel8(b, x, y);
        out += p == 3 ? '#' : p == 0 ? '.' : '?';
    }
    return out;
}

// With advance 2, letters fill rows 1 to 6, and the underscore uses only row 7, so those two rows
// separate the letters from the underline.
TEST_F(GKTextControlTest, FontMnemonicDrawsAnUnderscoreUnderTheNextCharacter) {
    GKFont* wide = texttest::MakeFixtureFont("wide", 2);
    ASSERT_NE(wide, nullptr);
    auto b = gktest::MakeBuffer8(12, 8);
    b->SetColor(3);
    GKBuffer::SelectBuffer(b.get());
    struct Case {
        const char* text;
        std::string letters, underline;  // rows 1 and 7
    } cases[] = {
        {"&File", "########....", "##.........."},
        {"F&ile", "########....", "..##........"},
        {"&&", "##..........", "............"},
        {"a&&&b", "######......", "....##......"},
    };
    for (const Case& k : cases) {
        // The buffer is cleared across height times stride bytes, so every case starts from an
        // empty picture.
        for (int i = 0; i < b->Height() * b->Stride(); ++i) b->Pixels()[i] = 0;
        GKFontTextControl c(k.text, GKTextMnemonic, wide);
        *static_cast<GKRect*>(&c) = {0, 0, 12, 8};
        ASSERT_TRUE(c.Draw());
        EXPECT_EQ(Row(*b, 1), k.letters) << k.text;
        EXPECT_EQ(Row(*b, 7), k.underline) << k.text;
        GKRect clip;
        b->GetClipRect(&clip);
        // Drawing the underline must not leave the buffer clipped; 12 is the buffer's full width.
        EXPECT_EQ(clip.w, 12) << "the clip is restored";
    }
    wide->Remove();
}

// The count of 2 is the fixture's reference plus the control's. Remove then gives up only the
// fixture's share, and the control can still measure.
TEST_F(GKTextControlTest, TheControlHoldsAReferenceOnItsFont) {
    const std::string name = font->GetName();
    {
        GKFontTextControl c("AB", 0, font);
        EXPECT_EQ(font->References(), 2);
        EXPECT_FALSE(font->Remove());  // the owner lets go; the control still uses it
        EXPECT_EQ(c.GetTextWidth("AB", -1, true), 2);
    }
    // Once the control is destroyed, the last reference is gone and the font can no longer be
    // found by name.
    EXPECT_EQ(GKResource::Find(name.c_str()), nullptr);
    font = nullptr;
}

// A control without a font returns the current buffer's font at each call. It measures 0 until the
// buffer has one, and the font's count is 2 after the lookup.
TEST_F(GKTextControlTest, WithoutAFontTheCurrentBuffersIsLookedUpAndHeld) {
    auto b = gktest::MakeBuffer8(8, 8);
    GKBuffer::SelectBuffer(b.get());
    {
        GKFontTextControl c("AB", 0);
        EXPECT_EQ(c.GetTextWidth("AB", -1, true), 0);  // no font anywhere: 0
        EXPECT_EQ(c.Font(), nullptr);
        b->SetFont(font);
        EXPECT_EQ(c.Font(), font);
        EXPECT_EQ(font->References(), 2);
        EXPECT_FALSE(font->Remove());
        EXPECT_EQ(b->Font(), font);  // still alive
        EXPECT_EQ(c.GetTextHeight("AB", -1), 8);
    }
    // The buffer's font slot is empty once the control, the last holder, is destroyed.
    EXPECT_EQ(b->Font(), nullptr);  // the last reference went with the control
    font = nullptr;
}

class GKBitmapTextControlTest : public GKTextControlTest {
protected:
    // 128 cels: 1x1 blanks, 'A' and 'i' with rows 0-5 in colour 3, '_' 3 wide with only its last
    // row, '&' 2x2; 'B' 4x9.
    GKBitmapTable* MakeTable() {
        // The pixels vectors hold the cel data that the GKBitmap entries point into, so they must
        // outlive the write below.
        std::vector<std::vector<uint8_t>> pixels(128);
        std::vector<GKBitmap> cels(128);
        auto cel = [&](int code, int w, int h, auto colourAt) {
            pixels[code].assign(size_t(w * h), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) pixels[code][size_t(y * w + x)] = colourAt(x, y);
            cels[code] = {int16_t(w), int16_t(h), 1, int16_t(w), pixels[code].data(), nullptr, 0};
        };
        // Every code gets a blank 1 x 1 cel first, and the few shaped cels then overwrite their
        // entries.
        for (int i = 0; i < 128; ++i) cel(i, 1, 1, [](int, int) { return uint8_t(0); });
        cel('A', 3, 7, [](int, int y) { return uint8_t(y < 6 ? 3 : 0); });
        cel('i', 1, 7, [](int, int y) { return uint8_t(y < 6 ? 3 : 0); });
        cel('_', 3, 7, [](int, int y) { return uint8_t(y == 6 ? 3 : 0); });
        cel('&', 2, 2, [](int, int) { return uint8_t(3); });
        cel('B', 4, 9, [](int, int) { return uint8_t(5); });
        const std::string path = testenv::MakeTempDir("celfont") + "/cels.gkb";
        EXPECT_TRUE(GKWriteBitmapTable(path.c_str(), 8, cels.data(), 128, nullptr));
        return GKBitmapTable::Load(path.c_str(), GKBitmapTableLazy);
    }
};

// "AB" measures 3 + 4 = 7, and a count of 1 stops after the 3-wide 'A'.
TEST_F(GKBitmapTextControlTest, MeasuresByCels) {
    GKBitmapTable* table = MakeTable();
    ASSERT_NE(table, nullptr);
    GKBitmapTextControl c("", 0, table);
    EXPECT_EQ(c.GetTextWidth("AB", -1, true), 7);
    EXPECT_EQ(c.GetTextWidth("AB", 1, true), 3);
    // 0xe9 is past the 128 cels, so it adds nothing.
    EXPECT_EQ(c.GetTextWidth("A\xe9", -1, true), 3);  // past the table: no width
    EXPECT_EQ(c.GetTextHeight("A", -1), 9);           // the tallest cel of the table
    EXPECT_EQ(c.GetTextWidth("&A", -1, true), 5);
    c.flags = GKTextMnemonic;
    // With mnemonics on, "&A" drops the 2-wide marker and leaves only 'A'. "&&" draws a single
    // 2-wide '&'.
    EXPECT_EQ(c.GetTextWidth("&A", -1, true), 3);
    EXPECT_EQ(c.GetTextWidth("&&", -1, true), 2);
    // The count of 2 is the table's own reference plus the control's.
    EXPECT_EQ(table->References(), 2);
    table->Remove();
}

// Letters fill rows 0 to 5, and '_' fills only row 6. In "A&iA", the 3-wide underscore under the
// 1-wide 'i' (column 3) spans columns 2 to 4.
TEST_F(GKBitmapTextControlTest, DrawsCelsAndUnderlines) {
    GKBitmapTable* table = MakeTable();
    ASSERT_NE(table, nullptr);
    auto b = gktest::MakeBuffer8(12, 9);
    GKBuffer::SelectBuffer(b.get());
    struct Case {
        const char* text;
        std::string letters, underline;  // rows 0 and 6
    } cases[] = {
        {"AiA", "#######.....", "............"},
        {"&AA", "######......", "###........."},
        {"A&iA", "#######.....", "..###......."},  // narrow: one pixel either side
        {"A&&", "#####.......", "............"},
    };
    for (const Case& k : cases) {
        for (int i = 0; i < b->Height() * b->Stride(); ++i) b->Pixels()[i] = 0;
        GKBitmapTextControl c(k.text, GKTextMnemonic, table);
        *static_cast<GKRect*>(&c) = {0, 0, 12, 9};
        ASSERT_TRUE(c.Draw());
        EXPECT_EQ(Row(*b, 0), k.letters) << k.text;
        EXPECT_EQ(Row(*b, 6), k.underline) << k.text;
    }
    table->Remove();
}

// Null text, empty text and a count of 0 give 0 width and height for every kind, whether or not a
// font or table is present.
TEST_F(GKBitmapTextControlTest, NullEmptyAndZeroMeasureNothingInEveryKind) {
    GKBitmapTable* table = MakeTable();
    ASSERT_NE(table, nullptr);
    GKTextControl plain("", 0);
    GKFontTextControl withFont("", 0, font);
    GKBitmapTextControl withCels("", 0, table);
    GKFontTextControl noFont("", 0);
    GKBitmapTextControl noTable("", 0, nullptr);
    for (GKTextControl* c : std::vector<GKTextControl*>{&plain, &withFont, &withCels, &noFont, &noTable}) {
        EXPECT_EQ(c->GetTextWidth(nullptr, -1, true), 0);
        EXPECT_EQ(c->GetTextWidth("", -1, true), 0);
        EXPECT_EQ(c->GetTextWidth("AB", 0, true), 0);
        EXPECT_EQ(c->GetTextHeight(nullptr, -1), 0);
        EXPECT_EQ(c->GetTextHeight("", -1), 0);
        EXPECT_EQ(c->GetTextHeight("AB", 0), 0);
        EXPECT_EQ(c->GetCharWidth(0), 0);
    }
    table->Remove();
}

}  // namespace
