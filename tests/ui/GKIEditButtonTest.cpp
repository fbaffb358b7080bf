/*
 * Tests edit fields and text boxes: escapes in SetText, length limits, masking, scrolling and word
 * wrapping, the remembered visible-line count, focus and key handling, mouse selection, caret
 * blinking, loading edit records from interface files with bad lengths, and a golden image of
 * drawn fields. Most tests build a field with the fixture's Make and drive it directly or through
 * HandleMessage, with the mouse state set by Mouse beforehand. EditTailTest instead writes an
 * interface file holding one edit record whose tail comes from EditTailBytes, loads it and
 * inspects the result or GKLastError.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "platform/Messages.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/EditFixture.h"
#include "tests/ui/GkiBytes.h"
#include "tests/ui/TestAnim.h"
#include "ui/GKFocus.h"
#include "ui/GKInterface.h"

TEST_F(EditTest, SetTextUnescapesItsCopyAndStopsAtTheEnd) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A backslash-r before backslash-n collapses into one newline, a lone trailing backslash is
    // dropped, and a null pointer gives an empty text.
    const Case cases[] = {
        {"a\\nb", "a\nb"}, {"a\\tb", "a\tb"}, {"a\\r\\nb", "a\nb"}, {"say \\\"hi\\\"", "say \"hi\""},
        {"end\\", "end"},  {"\\\\", "\\"},    {nullptr, ""},
    };
    GKIEditButton& f = Make(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in ? c.in : "null");
        // Each SetText also puts the caret at 0 and clears the selection to -1.
        f.SetText(c.in, 50);
        EXPECT_STREQ(f.GetText(), c.out);
        EXPECT_EQ(f.caret, 0);
        EXPECT_EQ(f.selStart, -1);
    }
}

TEST_F(EditTest, SetTextWithMaximumZeroTakesTheTextsLengthAndTypingAddsNothing) {
    GKIEditButton& f = Make(GKES_SIDESCROLL);
    // A maximum of 0 takes the length of the text, here 12, so the field is full.
    f.SetText("twelve chars", 0);
    EXPECT_EQ(f.maxLength, 12);
    f.caret = 12;
    // Typing at the end of the full field is accepted without error but changes nothing.
    EXPECT_EQ(f.HandleCommandKey('X', 'x', 0), GKER_NONE);
    EXPECT_STREQ(f.GetText(), "twelve chars");
}

TEST_F(EditTest, AMaskedFieldShowsOneMaskCharacterPerCharacter) {
    GKIEditButton& f = Make(GKES_MASKED);
    f.SetText("sesame", 20);
    f.SetMaskChar('#');
    // The display text has one mask character per stored character, while GetText keeps the real
    // text.
    EXPECT_STREQ(f.GetDisplayText(), "######");
    EXPECT_STREQ(f.GetText(), "sesame");
}

TEST_F(EditTest, SetTopLineIsClampedToTheLinesThatCanScroll) {
    GKIEditButton& f = Make(GKES_MULTILINE | GKES_CLIPLINES, {100, 100, 100, 40});
    f.SetMargins(0, 0, 0, 0);
    // In a 40-high clipped field with 10-high lines, 4 of the 10 lines show, so the top line can
    // go no lower than 10 - 4 = 6.
    f.SetText("1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10", 100);
    EXPECT_EQ(f.GetLineCount(), 10);
    EXPECT_EQ(f.GetVisibleLines(), 4);
    EXPECT_EQ(f.SetTopLine(100), 0);
    EXPECT_EQ(f.topLine, 6);
    EXPECT_EQ(f.GetRange(), 6);
    // A negative top line is raised to 0.
    f.SetTopLine(-3);
    EXPECT_EQ(f.topLine, 0);
}

// A multi-line field wraps at the blanks between words: a word that fits a line goes whole to
// the next one, and only a word wider than the field is broken between characters, from where it
// begins (never with GKES_NOBREAK). The field is six characters wide.
TEST_F(EditTest, LinesWrapBetweenWordsAndBreakOnlyAWordWiderThanTheField) {
    struct Case {
        const char* what;
        uint32_t style;
        const char* text;
        std::vector<int32_t> starts;  // where each line begins
    };
    const Case cases[] = {
        {"a word that fits the next line", GKES_MULTILINE, "aaaa where", {0, 5}},
        {"two words to a line", GKES_MULTILINE, "an old and new one", {0, 7, 11, 15}},
        {"a word wider than the field", GKES_MULTILINE, "aaaa abcdefghij", {0, 6, 12}},
        {"not broken", GKES_MULTILINE | GKES_NOBREAK, "aaaa abcdefghij", {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GKIEditButton& f = Make(c.style, {100, 100, 36, 60});
        f.SetMargins(0, 0, 0, 0);
        f.SetText(c.text, 100);
        EXPECT_EQ(f.GetLineCount(), int32_t(c.starts.size()));
        for (size_t line = 0; line < c.starts.size(); ++line)
            EXPECT_EQ(f.PositionFromPoint(0, int32_t(line) * 10 + 5), c.starts[line]) << line;
    }
}

// The visible line count is remembered between calls; every change it depends on (the text the
// wrap looked at, the width, the margins, the font, the style) gives the new count, while an
// edit past what the wrap looked at keeps it. Lines are 10 high; below the last one lies room
// for one more (no GKES_CLIPLINES) until that style is set.
TEST_F(EditTest, TheVisibleLineCountFollowsEachChangeItDependsOn) {
    // A second font for the "a taller font" step, used through its own text control.
    GKFont* tall = texttest::MakeFixtureFont("tall", 6, 20);
    ASSERT_NE(tall, nullptr);
    GKFontTextControl tallControl(nullptr, 0, tall);
    GKIEditButton& f = Make(GKES_MULTILINE, {100, 100, 100, 40});
    f.SetMargins(0, 0, 0, 0);
    struct Step {
        const char* change;
        std::function<void()> apply;
        int32_t visible;
    };
    // With a top margin 30 of the 40 pixels are left, so the taller font fits one whole line and
    // part of a second, giving 2; clipping lines drops the partial one and leaves 1.
    const Step steps[] = {
        {"seven lines fill the field", [&] { f.SetText("1\\n2\\n3\\n4\\n5\\n6\\n7", 100); }, 5},
        {"typing at the end",
         [&] {
             // Placing the caret at the end first, so the typed character lands past the lines
             // already wrapped.
             f.SetSelection(-1, -1);
             f.HandleCommandKey(0, 'x', 0);
         },
         5},
        {"all but two lines deleted",
         [&] {
             // Selecting from position 3 to the end and backspacing leaves "1", a newline and "2",
             // two lines.
             f.SetSelection(3, -1);
             f.HandleCommandKey(platform::VK_BACK, 8, 0);
         },
         4},
        {"words on two lines", [&] { f.SetText("aaaa bbbb cccc dddd eeee", 100); }, 4},
        {"a narrower field",
         [&] {
             // At 30 wide only five 6-wide characters fit a line, so each word takes its own line.
             f.SetRect({100, 100, 30, 40});
         },
         5},
        {"a top margin", [&] { f.SetMargins(0, 10, 0, 0); }, 4},
        {"a taller font", [&] { f.SetFont(&tallControl, nullptr); }, 2},
        {"lines clipped to the field", [&] { f.ModifyStyle(GKES_CLIPLINES, 1); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(f.GetVisibleLines(), step.visible);
    }
    // The font is detached from the field and from its control before it is removed, so neither
    // keeps it.
    f.SetFont(nullptr, nullptr);
    tallControl.SetFont(nullptr);
    tall->Remove();
}

TEST_F(EditTest, TabbingInSelectsTheWholeTextAndStartsEditing) {
    GKIEditButton& f = Make(0);
    f.SetText("hello", 20);
    // Focusing answers 1, captures the field and selects the whole text, 0 to 5.
    EXPECT_EQ(f.HandleKey(GKKEY_FOCUS), 1u);
    EXPECT_EQ(GKCapturedHotspot, &f);
    int32_t a = 0, b = 0;
    EXPECT_TRUE(f.GetSelection(&a, &b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
}

// Up gives the key to focus navigation unless the caret can move up inside a multi-line field.
TEST_F(EditTest, UpMovesTheFocusFromASingleLineAndFromTheTopLine) {
    struct Case {
        const char* name;
        uint32_t style;
        int32_t caret;
        uint32_t answer;
    };
    // Position 1 lies on the first line and 9 on "three", the second; only the second line of an
    // editable multi-line field keeps the key, answering uint32_t(-1).
    const Case cases[] = {
        {"single line", 0, 5, 0},
        {"first line of several", GKES_MULTILINE, 1, 0},
        {"second line of several", GKES_MULTILINE, 9, uint32_t(-1)},
        {"read-only lines", GKES_MULTILINE | GKES_READONLY, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKIEditButton& f = Make(c.style, {100, 100, 100, 60});
        f.SetText("one two\\nthree", 40);
        f.caret = c.caret;
        // The field is made the captured hotspot and VK_UP is set only for this call, then both
        // are cleared so the next case starts with neither.
        GKCapturedHotspot = &f;
        GKInputState.virtualKey = platform::VK_UP;
        EXPECT_EQ(f.HandleKey(GKKEY_PRESSED), c.answer);
        GKInputState.virtualKey = 0;
        GKCapturedHotspot = nullptr;
    }
}

TEST_F(EditTest, ATextBoxWithoutAFileIsReadOnlyLinesWithoutMarginsOrBackground) {
    GKITextBox& box = Make<GKITextBox>(0, {100, 100, 100, 60}, 13);
    box.SetStyle(GKES_READONLY | GKES_MULTILINE);
    // Built without a file, so its defaults can be checked: read-only multi-line style, zero
    // margins, colour -1 in slot 1 and GKHS_TRACK set.
    GKITextBox plain(nullptr, 13, nullptr);
    EXPECT_EQ(plain.style, uint32_t(GKES_READONLY | GKES_MULTILINE));
    int32_t l = -1, t = -1, r = -1, b = -1;
    plain.GetMargins(&l, &t, &r, &b);
    EXPECT_EQ(l + t + r + b, 0);
    EXPECT_EQ(plain.colors[1], GKColor(-1));
    EXPECT_TRUE(plain.Flags() & GKHS_TRACK);
    box.SetText("help text", 40);
    // A press on a text box neither captures it, moves the caret nor shows it, and typing into it
    // is ignored.
    Mouse(110, 110, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(box.HandleMessage(GKHM_INSIDE), 0u);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_EQ(box.caret, 0);
    EXPECT_FALSE(box.startAtLast & GKEDIT_CARETSHOWN);
    EXPECT_EQ(box.HandleCommandKey('A', 'a', 0), GKER_NONE);
}

TEST_F(EditTest, APressPutsTheCaretAndADragSelectsAndEndsWithTheFocus) {
    GKIEditButton& f = Make(0);
    f.SetText("hello world", 40);
    // Text starts at x 108; characters are 6 wide.
    Mouse(108 + 6 * 2 + 1, 110, GKButtonDown | GKButtonPressed);
    uint32_t r = f.HandleMessage(GKHM_INSIDE);
    EXPECT_EQ(GKCapturedHotspot, &f);
    EXPECT_TRUE(r & GKHR_NOTIFY);
    EXPECT_TRUE(r & GKHR_CONSUMED);
    EXPECT_EQ(f.caret, 2);
    EXPECT_EQ(f.selStart, 2);
    EXPECT_EQ(sounds->played, (std::vector<int32_t>{2}));
    // Dragging to the eighth cell extends the selection from the anchor 2 to 7.
    Mouse(108 + 6 * 7 + 1, 110, GKButtonDown | GKButtonHeld);
    f.HandleMessage(GKHM_INSIDE);
    int32_t a = 0, b = 0;
    EXPECT_TRUE(f.GetSelection(&a, &b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 7);
    // A double click at 7, inside "world", selects that word, 6 to 11.
    Mouse(108 + 6 * 7 + 1, 110, GKButtonDown | GKButtonDoubleClicked);
    f.HandleMessage(GKHM_INSIDE);
    EXPECT_EQ(f.selStart, 6);
    EXPECT_EQ(f.caret, 11);
    // Losing the focus notifies, releases the capture and hides the caret as -1, keeping the text.
    r = f.HandleMessage(GKHM_LOST);
    EXPECT_TRUE(r & GKHR_NOTIFY);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_EQ(f.caret, -1);
    EXPECT_STREQ(f.GetText(), "hello world");
}

TEST_F(EditTest, TheCaretBlinksEveryHalfSecondWhileEditing) {
    GKIEditButton& f = Make(0);
    f.SetText("abc", 20);
    f.HandleKey(GKKEY_FOCUS);
    std::string phases;
    for (int frame = 0; frame < 12; ++frame) {
        platform::AdvanceVirtualClock(100);
        GKClock::Now();
        // No buttons are down, so each message outside only passes one 100 ms frame to the field.
        Mouse(0, 0, 0);
        f.HandleMessage(GKHM_OUTSIDE);
        phases += f.startAtLast & GKEDIT_CARETSHOWN ? '|' : '.';
    }
    // The shown flag first turns on at the sixth frame (600 ms) and off again at the eleventh
    // (1100 ms), one change every 500 ms.
    EXPECT_EQ(phases, ".....|||||..");
}

namespace {

// Loads one edit-field record from an interface file; the load's result.
class EditTailTest : public EditTest {
protected:
    void SetUp() override {
        // The resource list is reset before the base setup runs, and again after its teardown.
        GKResource::ResetList();
        EditTest::SetUp();
        dir = testenv::MakeTempDir("edit-tail");
        // A one-frame animation is enough for the interface file to load.
        ASSERT_TRUE(WriteBoxAnim(dir + "/a.gka", 1, 20, 10, {{1, 0}}));
    }
    void TearDown() override {
        itf.Unload();
        EditTest::TearDown();
        GKResource::ResetList();
    }
    // Writes an interface file with a single record of the given type (11 by default), id 7 and
    // size 100 by 26, carrying the given tail; the load answers 100 on success and 0 on failure.
    uint32_t Load(const gki::Bytes& tail, uint32_t type = 11) {
        gki::Record r;
        r.type = uint16_t(type);
        r.id = 7;
        r.flags = GKHS_TRACK;
        r.w = 100;
        r.h = 26;
        r.tail = tail;
        const std::string path = dir + "/e.gki";
        EXPECT_TRUE(gki::WriteFile(path, gki::FileBytes({2006, "a.gka", {r}, {}})));
        EXPECT_TRUE(GKAddSource(dir.c_str(), 0));
        // Cleared so each check reads only the error of this load.
        GKLastError = 0;
        return itf.Load(path.c_str(), 0);
    }
    std::string dir;
    GKInterface itf;
};

}  // namespace

TEST_F(EditTailTest, AStoredTextLongerThanItsLengthKeepsTheLength) {
    gki::EditTail t;
    t.text = "abcdefgh";
    t.length = 3;
    // 0xFFFFFFFF, the maximum the next test calls "by the array", leaves the limit at the stored
    // length 3; the missing font does not stop the load.
    t.maxLength = 0xFFFFFFFFu;
    t.font = "missing.gkf";
    ASSERT_EQ(Load(gki::EditTailBytes(t)), 100u);
    GKIEditButton* f = GKFindEditButton(7);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->GetText(), "abc");
    EXPECT_EQ(f->Limit(), 3);
    EXPECT_STREQ(GKGetEditText(7), "abc");
    // The stored text is replaced through the id, and the call answers 1.
    EXPECT_EQ(GKSetEditText(7, "xy", -1), 1);
    EXPECT_STREQ(GKGetEditText(7), "xy");
}

// Declared lengths and maximums that would size the text beyond its record are refused with
// the format error; so is a tail cut short.
TEST_F(EditTailTest, HostileLengthsAreRefused) {
    struct Case {
        const char* name;
        uint32_t length;
        uint32_t maxLength;
        size_t cut;  // bytes taken off the tail's end
        bool loads;
    };
    // 0xFFFFFFFEu + 1 is 0xFFFFFFFF; maximums up to 65535 and the 0xFFFFFFFF value load, while
    // 65536 and 0xFFFFFFFE are refused.
    const Case cases[] = {
        {"length 0xFFFFFFFF", 0xFFFFFFFEu + 1, 20, 0, false},
        {"length past the record", 1000, 20, 0, false},
        {"maximum 65536", 5, 65536, 0, false},
        {"maximum 0xFFFFFFFE", 5, 0xFFFFFFFEu, 0, false},
        {"maximum 65535", 5, 65535, 0, true},
        {"maximum by the array", 5, 0xFFFFFFFFu, 0, true},
        {"tail cut in the colours", 5, 20, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gki::EditTail t;
        t.text = "hello";
        gki::Bytes b = gki::EditTailBytes(t);
        // The length field follows 4 + 4 + 4 + 4 + 8 + 1 + 24 bytes.
        for (int i = 0; i < 4; ++i) {
            // Written lowest byte first: the length at offset 49 (4 + 4 + 4 + 4 + 8 + 1 + 24) and
            // the maximum at offset 12.
            b[49 + i] = uint8_t(c.length >> (8 * i));
            b[12 + i] = uint8_t(c.maxLength >> (8 * i));
        }
        b.resize(b.size() - c.cut);
        EXPECT_EQ(Load(b) != 0, c.loads);
        EXPECT_EQ(GKLastError, c.loads ? GKErrNone : GKErrBadFormat);
        // Unloaded between cases so each load starts from an empty interface.
        itf.Unload();
    }
}

TEST_F(EditTailTest, AFontNameBeyondItsBufferIsCut) {
    gki::EditTail t;
    t.text = "x";
    // A 404-character font name still loads.
    t.font = std::string(400, 'f') + ".gkf";
    ASSERT_EQ(Load(gki::EditTailBytes(t)), 100u);
    ASSERT_NE(GKFindEditButton(7), nullptr);
}

// A field with a selection and its caret, a masked field and a text box scrolled down three lines.
TEST_F(EditTest, GoldenFieldsWithSelectionMaskAndScrolledBox) {
    buffer->Clear(GKPixelColor(0x8410));
    GKIEditButton& a = Make(0, {10, 10, 120, 26});
    a.SetText("hello world", 40);
    a.selStart = 2;
    a.caret = 7;
    // The caret is shown directly so the golden image holds it between the selected characters 2
    // and 7.
    a.startAtLast |= GKEDIT_CARETSHOWN;
    GKIEditButton& b = Make(GKES_MASKED, {10, 46, 120, 26});
    b.SetText("secret", 20);
    GKIEditButton& c = Make(GKES_MULTILINE | GKES_READONLY | GKES_CLIPLINES, {10, 82, 120, 40});
    c.SetMargins(2, 0, 2, 0);
    c.SetText("one\\ntwo\\nthree\\nfour\\nfive\\nsix\\nseven", 100);
    c.SetTopLine(3);
    for (GKIEditButton* f : {&a, &b, &c}) f->Draw();
    GKMemoryBuffer crop(140, 132, 16, 565);
    // The top-left 140 by 132 pixels are copied row by row, two bytes per pixel, into a buffer of
    // that size for comparison.
    for (int y = 0; y < 132; ++y)
        std::memcpy(crop.Pixels() + size_t(y) * crop.Stride(),
                    buffer->Pixels() + size_t(y) * buffer->Stride(), 140 * 2);
    // An empty string means the crop matched the stored golden image.
    EXPECT_EQ(png::CompareWithGolden(crop, "edit_fields"), "");
}
