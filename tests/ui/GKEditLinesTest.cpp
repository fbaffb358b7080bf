#include "ui/GKEditLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GKTextControl.h"
#include "tests/ui/UiTestFixture.h"

namespace {

// One edit: erase `erase` characters at `at` (-1: the end), then insert `insert` there.
struct Edit {
    const char* name;
    int32_t at;
    int32_t erase;
    const char* insert;
};

// Edits in order, each applied to the text the one before left. The plain control measures one
// pixel per character, so the widths below are characters.
// clang-format off
constexpr Edit kEdits[] = {
    {"a letter typed mid-word",                 6,  0, "x"},
    {"and taken back",                          6,  1, ""},
    {"a deletion pulls a word back",            4,  6, ""},
    {"a word wider than any line",              10, 0, "abcdefghijklmnopqrstuvwxyz0123456789 "},
    {"an edit just past the wide word",         48, 0, "q"},
    {"part of the wide word deleted",           14, 5, ""},
    {"a line break typed",                      22, 0, "\n"},
    {"a wide word after the break",             23, 0, "zyxwvutsrqponmlkji "},
    {"the line break deleted",                  22, 1, ""},
    {"blanks at a line start",                  30, 0, "\n   "},
    {"an edit at the very start",               0,  0, "Oh "},
    {"the first word deleted",                  0,  3, ""},
    {"text added at the end",                   -1, 0, " and the end\n"},
    {"a final line break taken back",           -1, 1, ""},
    {"a span replaced across lines",            5,  25, "one two three four"},
    {"everything deleted",                      0,  9999, ""},
    {"typed into the empty text",               0,  0, "a"},
    {"a long paragraph pasted",                 1,  0, " bb ccc dddd eeeee ffffff ggggggg hh ii jj kk ll mm"},
};
// clang-format on

struct Layout {
    int32_t width;
    uint32_t flags;
};
constexpr Layout kLayouts[] = {
    {10, GKTextMultiLine | GKTextBreakWords},
    {10, GKTextMultiLine},
    {7, GKTextMultiLine | GKTextBreakWords | GKTextSpaceBelow},
    {16, GKTextMultiLine | GKTextCentreLines},
};

void Apply(std::string& text, const Edit& e) {
    const size_t at = e.at < 0 ? text.size() - std::min<size_t>(text.size(), size_t(e.erase)) : size_t(e.at);
    const size_t from = std::min(at, text.size());
    text.erase(from, size_t(e.erase));
    text.insert(from, e.insert);
}

class EditLinesTest : public UiTest {};

}  // namespace

// The kept line starts equal those of a whole wrap after every edit of the table, for word
// breaking on and off, narrow and wide lines, and words too wide for any line.
TEST_F(EditLinesTest, KeptLineStartsEqualAWholeWrapAfterEachEdit) {
    for (const Layout& layout : kLayouts) {
        std::string text = "the quick brown fox jumps over the lazy dog and runs far away from home\nthe end";
        GKTextControl control(text.c_str(), layout.flags);
        control.w = layout.width;
        control.h = 30;
        GKEditLines kept;
        kept.Starts(control);
        for (const Edit& e : kEdits) {
            SCOPED_TRACE(std::string(e.name) + ", width " + std::to_string(layout.width));
            Apply(text, e);
            control.text = text.c_str();
            const std::vector<int32_t> got = kept.Starts(control);
            EXPECT_EQ(control.text, text.c_str());
            EXPECT_EQ(control.h, 30);
            GKEditLines whole;
            EXPECT_EQ(got, whole.Starts(control));
        }
    }
}

// A changed width or set of flags lays the text out again instead of reusing the kept lines.
TEST_F(EditLinesTest, AChangedWidthOrFlagWrapsAgain) {
    const std::string text = "one two three four five six";
    GKTextControl control(text.c_str(), GKTextMultiLine);
    control.w = 9;
    GKEditLines kept;
    EXPECT_EQ(kept.Starts(control), (std::vector<int32_t>{0, 8, 14, 24}));
    control.w = 13;
    EXPECT_EQ(kept.Starts(control), (std::vector<int32_t>{0, 14}));
    control.flags = 0;
    EXPECT_EQ(kept.Starts(control), (std::vector<int32_t>{0}));
}
