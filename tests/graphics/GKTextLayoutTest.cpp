#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/GKFont.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKTextLayout.h"
#include "tests/graphics/GKTextTestFonts.h"
#include "tests/graphics/GraphicsTestFixture.h"

namespace {

using texttest::Drawn;
using Control = texttest::Recorder<GKFontTextControl>;

// Every character one pixel wide (blank included) and 8 high.
class GKTextLayoutTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        font = texttest::MakeFixtureFont("layout");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (font) font->Remove();
        GraphicsTest::TearDown();
    }
    GKFont* font = nullptr;
};

// The texts of the lines Draw hands out, in order.
std::vector<std::string> Lines(Control& c) {
    c.drawn.clear();
    EXPECT_TRUE(c.Draw());
    std::vector<std::string> out;
    for (const Drawn& d : c.drawn) out.push_back(d.text);
    return out;
}

struct WrapCase {
    const char* what;
    const char* text;
    int32_t w, h;
    uint32_t flags;
    int32_t firstLine;
    std::vector<std::string> lines;  // as drawn
    int32_t count, width, height;    // the layout
};

TEST_F(GKTextLayoutTest, WrapTable) {
    const WrapCase cases[] = {
        {"one line keeps the first", "AB CD", 3, 100, 0, 0, {"AB"}, 1, 2, 8},
        {"broken words", "AB CDEFGH", 4, 100, 0x101, 0, {"AB C", "DEFG", "H"}, 3, 4, 24},
        {"whole words", "AB CDEFGH", 4, 100, 0x1, 0, {"AB", "CDEFGH"}, 2, 6, 16},
        {"broken words: one that fits moves whole", "AB CDE", 4, 100, 0x101, 0, {"AB", "CDE"}, 2, 3, 16},
        {"broken words: too wide", "ABCD EFGHIJ", 4, 100, 0x101, 0, {"ABCD", "EFGH", "IJ"}, 3, 4, 24},
        {"first word wider than the line", "ABCDEF GH", 3, 100, 0x1, 0, {"ABCDEF", "GH"}, 2, 6, 16},
        {"height 10 holds one line", "AB CD", 2, 10, 0x1, 0, {"AB"}, 1, 2, 8},
        {"one space height below", "AB CD", 2, 10, 0x81, 0, {"AB", "CD"}, 2, 2, 16},
        {"first line 2", "A\nB\nC\nD", 10, 100, 0x1, 2, {"C", "D"}, 2, 1, 16},
        {"first line 1 of wrapped lines", "AB CD EF", 2, 100, 0x1, 1, {"CD", "EF"}, 2, 2, 16},
        {"final line feed adds no height", "AB\n", 10, 100, 0x1, 0, {"AB"}, 2, 2, 8},
        {"empty lines count", "A\n\nB", 10, 100, 0x1, 0, {"A", "B"}, 3, 1, 24},
        {"one line stops at a line feed", "A\nB", 10, 100, 0, 0, {"A"}, 1, 1, 8},
        {"fits on one line", "AB CD", 100, 100, 0x1, 0, {"AB CD"}, 1, 5, 8},
        {"empty text", "", 10, 100, 0x1, 0, {}, 1, 0, 8},
        {"nothing fits", "AB", 10, 4, 0x1, 0, {}, 0, 0, 8},
        {"latin letters are not blanks", "\xe9\xe9 \xe9", 2, 100, 0x1, 0, {"\xe9\xe9", "\xe9"}, 2, 2, 16},
        {"blanks only: the last line runs to the NUL", "   ", 10, 100, 0x1, 0, {"   "}, 1, 0, 8},
        {"trailing blanks kept off the width", "AB   CD", 4, 100, 0x1, 0, {"AB", "CD"}, 2, 2, 16},
        {"a line of blanks draws nothing", "A\n  \nB", 10, 100, 0x1, 0, {"A", "B"}, 3, 1, 24},
    };
    for (const WrapCase& k : cases) {
        Control c(k.text, k.flags, font);
        c.w = k.w;
        c.h = k.h;
        c.firstLine = k.firstLine;
        GKTextLayout layout;
        ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true)) << k.what;
        EXPECT_EQ(layout.lines, k.count) << k.what;
        EXPECT_EQ(layout.width, k.width) << k.what;
        EXPECT_EQ(layout.height, k.height) << k.what;
        EXPECT_EQ(Lines(c), k.lines) << k.what;
    }
}

TEST_F(GKTextLayoutTest, NullControlOrTextFails) {
    GKTextLayout layout;
    EXPECT_FALSE(GKTextLayout::Wrap(&layout, nullptr, true));
    Control c(nullptr, 1, font);
    EXPECT_FALSE(GKTextLayout::Wrap(&layout, &c, true));
    EXPECT_FALSE(c.Draw());
}

TEST_F(GKTextLayoutTest, MoreThanFiveHundredLinesAreCut) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "A\n";
    Control c(text.c_str(), 1, font);
    c.w = 10;
    c.h = 0x7fffffff;
    GKTextLayout layout;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true));
    EXPECT_EQ(layout.lines, 500);
    EXPECT_EQ(layout.height, 500 * 8);
    EXPECT_EQ(GKTextLayout::LineStart(499), text.c_str() + 998);
    EXPECT_EQ(GKTextLayout::LineStart(500), text.c_str() + 1000);  // the first line not kept
    EXPECT_EQ(Lines(c).size(), 500u);
    // Wrapped lines are cut the same way.
    std::string words;
    for (int i = 0; i < 600; ++i) words += "AB ";
    Control d(words.c_str(), 1, font);
    d.w = 2;
    d.h = 0x7fffffff;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &d, true));
    EXPECT_EQ(layout.lines, 500);
}

TEST_F(GKTextLayoutTest, TheLastLayoutIsReusedUntilForced) {
    char text[] = "AB CD";
    Control c(text, 1, font);
    c.w = 2;
    c.h = 100;
    GKTextLayout layout;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, false));
    EXPECT_EQ(layout.lines, 2);
    text[2] = 'X';  // "ABXCD": one word now, but the pointer is the same
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, false));
    EXPECT_EQ(layout.lines, 2);
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true));
    EXPECT_EQ(layout.lines, 1);
    EXPECT_EQ(layout.width, 5);
    // Shortened in place below a remembered line start: laid out again, never read past the end.
    text[2] = ' ';
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true));
    EXPECT_EQ(layout.lines, 2);
    text[1] = 0;  // "A"
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, false));
    EXPECT_EQ(layout.lines, 1);
    EXPECT_EQ(layout.width, 1);
    text[1] = 'B';
    text[2] = 'X';
    // Any change of size, flags, first line or class lays out again.
    text[2] = ' ';
    c.w = 3;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, false));
    EXPECT_EQ(layout.lines, 2);
    c.flags = 0;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, false));
    EXPECT_EQ(layout.lines, 1);
    GKTextControl plain(text, 0);
    plain.w = 3;
    plain.h = 100;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &plain, false));
    EXPECT_EQ(GKTextLayout::LineStart(0), text);
    EXPECT_EQ(layout.height, 1);  // the plain control's lines are 1 high
}

// An unlimited height plus one space height of allowance must not wrap around.
TEST_F(GKTextLayoutTest, TextExtentWithAllowanceCountsEveryLine) {
    Control c("AB CD EF", 0x80, font);
    c.w = 2;
    c.h = 8;
    c.firstLine = 1;
    int32_t width = -1, height = -1;
    EXPECT_EQ(c.GetTextExtent(&width, &height), 3);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 24);
    // The control's own settings are back, and so is its layout.
    EXPECT_EQ(c.h, 8);
    EXPECT_EQ(c.flags, 0x80u);
    EXPECT_EQ(c.firstLine, 1);
    GKTextLayout layout;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, false));
    EXPECT_EQ(layout.lines, 1);
    EXPECT_EQ(Lines(c), (std::vector<std::string>{"CD"}));
    Control none(nullptr, 1, font);
    EXPECT_EQ(none.GetTextExtent(&width, &height), 0);
    EXPECT_EQ(width, 0);
}

TEST_F(GKTextLayoutTest, EmptyLinesKeepTheirHeightWhenDrawn) {
    Control c("A\n\nB\n  \nC", 1, font);
    c.w = 10;
    c.h = 100;
    ASSERT_TRUE(c.Draw());
    EXPECT_EQ(c.drawn, (std::vector<Drawn>{{"A", 0, 0}, {"B", 0, 16}, {"C", 0, 32}}));
}

// A character of a broken word goes to the next line when it does not fit, so no line is wider
// than the control (a word that opens the first line excepted).
TEST_F(GKTextLayoutTest, BrokenWordsNeverOverhang) {
    GKFont* wide = texttest::MakeFixtureFont("wide", 2);
    ASSERT_NE(wide, nullptr);
    Control c("AB CDEF", 0x101, wide);
    c.w = 7;
    c.h = 100;
    GKTextLayout layout;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true));
    EXPECT_EQ(Lines(c), (std::vector<std::string>{"AB", "CDE", "F"}));
    EXPECT_EQ(layout.width, 6);
    wide->Remove();
}

// Random texts, flags and sizes: the line starts go forward through the text, and every caret
// and hit test stays inside it. Run under the sanitizers this guards every index.
TEST_F(GKTextLayoutTest, RandomTextsStayInsideTheText) {
    std::mt19937 rng(20261215);
    const char alphabet[] = "AB \n&\t\r\xe9\xff_";
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = int(rng() % 60);
        for (int i = 0; i < length; ++i) text += alphabet[rng() % (sizeof alphabet - 1)];
        const char* t = text.c_str();
        Control c(t, rng() & 0x1f7, font);
        *static_cast<GKRect*>(&c) = {int32_t(rng() % 5), int32_t(rng() % 5), int32_t(rng() % 12),
                                     int32_t(rng() % 40)};
        c.firstLine = int32_t(rng() % 3);
        GKTextLayout layout;
        ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true));
        ASSERT_GE(layout.lines, 0);
        const char* previous = t;
        for (int32_t i = 0; i < layout.lines; ++i) {
            const char* start = GKTextLayout::LineStart(i);
            ASSERT_TRUE(start >= previous && start <= t + length) << text;
            previous = start;
        }
        const char* end = GKTextLayout::LineStart(layout.lines);
        ASSERT_TRUE(!end || (end >= previous && end <= t + length)) << text;
        ASSERT_TRUE(c.Draw());
        for (int32_t position = -1; position <= length + 1; ++position) {
            GKRect r;
            const int result = c.GetCharRect(position, &r, (rng() & 1) != 0);
            ASSERT_TRUE(result >= 0 && result <= 2);
            if (position < 0 || position > length) {
                ASSERT_EQ(result, 0);
            }
        }
        for (int k = 0; k < 8; ++k) {
            const char* at = c.CharFromPoint(int32_t(rng() % 20) - 3, int32_t(rng() % 60) - 3);
            ASSERT_TRUE(at >= t && at <= t + length) << text;
        }
        int32_t w = 0, h = 0;
        ASSERT_GE(c.GetTextExtent(&w, &h), 0);
    }
}

// Characters of several widths and heights ('i' 1 wide, 'm' 3, 'W' 5 wide and 3 high, others
// 2 wide and 1 high), counting the words it measures.
class Varied : public GKTextControl {
public:
    using GKTextControl::GKTextControl;
    int32_t MeasureWord(const char* word, int32_t* width, int32_t* height, bool flag) override {
        ++measured;
        return GKTextControl::MeasureWord(word, width, height, flag);
    }
    int32_t GetTextWidth(const char* s, int32_t n, bool) override {
        int32_t width = 0;
        for (int32_t i = 0; s && s[i] && (n < 0 || i < n); ++i)
            width += s[i] == 'i' ? 1 : s[i] == 'm' ? 3 : s[i] == 'W' ? 5 : 2;
        return width;
    }
    int32_t GetTextHeight(const char* s, int32_t n) override {
        int32_t height = 0;
        for (int32_t i = 0; s && s[i] && (n < 0 || i < n); ++i)
            height = std::max(height, s[i] == 'W' ? 3 : 1);
        return height;
    }
    int64_t measured = 0;
};

// A layout and its line starts (through the end of the last line) as offsets in the text.
struct Snapshot {
    int32_t width, height, lines, examined;
    std::vector<int64_t> starts;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const GKTextLayout& layout, const char* text) {
    Snapshot s{layout.width, layout.height, layout.lines, layout.examined, {}};
    for (int32_t i = 0; i <= layout.lines; ++i) {
        const char* start = GKTextLayout::LineStart(i);
        s.starts.push_back(start ? start - text : -1);
    }
    return s;
}

// Random edits in place, now and then with another size, flag or first line: a kept layout
// wrapped again equals a forced wrap every time, and measures fewer words (the lines before an
// edit are not wrapped again; another request wraps everything).
TEST_F(GKTextLayoutTest, AKeptLayoutWrappedAgainAfterAnEditEqualsAForcedWrap) {
    std::mt19937 rng(20261216);
    const char alphabet[] = "iimmW  \n";
    const uint32_t flagSets[] = {0x1, 0x101, 0x181, 0x111, 0x121, 0x105};
    int64_t kept = 0, forced = 0;
    for (int round = 0; round < 60; ++round) {
        char text[400] = {};
        for (int i = 0; i < 150; ++i) text[i] = alphabet[rng() % (sizeof alphabet - 1)];
        Varied c(text, flagSets[rng() % 6]);
        c.w = 6 + int32_t(rng() % 20);
        c.h = int32_t(rng() % 4) == 0 ? 0x7fffffff : 10 + int32_t(rng() % 60);
        c.firstLine = int32_t(rng() % 4) == 0 ? 1 : 0;
        GKKeptLayout memo;
        for (int edit = 0; edit < 12; ++edit) {
            const size_t length = std::strlen(text);
            const size_t at = rng() % (length + 1);
            if (rng() % 2 && length < 300) {
                std::memmove(text + at + 1, text + at, length - at + 1);
                text[at] = alphabet[rng() % (sizeof alphabet - 1)];
            } else if (at < length) {
                std::memmove(text + at, text + at + 1, length - at);
            }
            if (rng() % 8 == 0) c.w += 3;
            if (rng() % 8 == 0) c.flags ^= 0x100;
            if (rng() % 8 == 0) c.firstLine ^= 1;
            SCOPED_TRACE(std::string(text) + ", round " + std::to_string(round));
            GKTextLayout layout;
            c.measured = 0;
            ASSERT_TRUE(GKTextLayout::WrapKept(&layout, &c, &memo));
            kept += c.measured;
            const Snapshot got = Take(layout, text);
            c.measured = 0;
            ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true));
            forced += c.measured;
            ASSERT_EQ(got, Take(layout, text));
        }
    }
    EXPECT_LT(kept * 4, forced * 3);
    GKTextControl none(nullptr, 1);
    GKKeptLayout memo;
    EXPECT_FALSE(GKTextLayout::WrapKept(nullptr, &none, &memo));
    EXPECT_FALSE(GKTextLayout::WrapKept(nullptr, nullptr, &memo));
}

}  // namespace
