/*
 * Tests the list box and string list box hotspots by driving them through the hotspot system. The
 * fixture builds one LoggingList per test, registers it, and feeds it simulated mouse frames, key
 * calls and draw passes. LoggingList records every item index that DrawItem is asked for, so Pass
 * can show exactly what a pass repainted. Click puts the pointer in the middle of an item row, or
 * below the list, and runs one mouse pass. The later tests build interface files from byte tails
 * and load them through GKInterface to check how list records are read.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "graphics/GKFontTextControl.h"
#include "platform/Messages.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/EventSounds.h"
#include "tests/ui/GkiBytes.h"
#include "tests/ui/HotspotProbe.h"
#include "tests/ui/TestAnim.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKFocus.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"
#include "ui/GKInterface.h"

namespace {

// A string list that logs the items it draws (-1 the background, -2 a separator).
struct LoggingList : GKIStringListBox {
    // The index is logged before delegating, so the log holds every call in order, whatever the
    // base class then draws or returns.
    bool DrawItem(int32_t index, int32_t px, int32_t py, uint32_t state) override {
        drawn.push_back(index);
        return GKIStringListBox::DrawItem(index, px, py, state);
    }
    std::vector<int32_t> drawn;
};

// Asks IsSelected for each index from 0 to GetCount()-1, so the result is in ascending order and
// is empty for an empty list.
std::vector<int32_t> SelectedOf(GKIListBox& list) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (list.IsSelected(i)) out.push_back(i);
    return out;
}

}  // namespace

// Lists of 10-pixel items at (100, 100), 200 wide, in the test buffer; the demo's font on the
// search path.
class ListTest : public HotspotTest {
protected:
    // Source 50 makes the demo directory searchable, so bare font names such as DemoList.gkf
    // resolve; TearDown removes it by the same number.
    void SetUp() override {
        HotspotTest::SetUp();
        GKResource::ResetList();
        GKAddSource(GK_DEMO_UI_DIR, 50);
        sounds = std::make_unique<EventSounds>();
    }
    // Undoes SetUp in reverse: the list goes first, then the sound capture, then the source and
    // the resource list.
    void TearDown() override {
        list.reset();
        sounds.reset();
        GKRemoveSources(50);
        GKResource::ResetList();
        HotspotTest::TearDown();
    }
    // Each call destroys any earlier list held in `list`, so a test that calls Make again must
    // first remove the old one from the hotspots (as the column test does with GKHotspotRemove).
    LoggingList& Make(uint32_t style, int32_t items, int32_t height = 100) {
        list = std::make_unique<LoggingList>();
        LoggingList& l = *list;
        l.id = 60;
        l.SetPriority(100);
        l.SetRect({100, 100, 200, height});
        l.buffer = buffer.get();
        l.SetStyle(style);
        // Index -1 sets the height for every item at once; the font test shows that a height of 0
        // makes items take the font's text height instead.
        l.SetItemHeight(-1, 10);
        // The four event sounds are numbered 900 to 903, so EventSounds can report which event
        // played.
        for (int e = 0; e < 4; ++e) l.sounds[e] = 900 + e;
        // Items are named "item0", "item1" and so on, and each takes its own index as its data.
        for (int32_t i = 0; i < items; ++i) l.AddItem(("item" + std::to_string(i)).c_str(), uint32_t(i));
        GKHotspotAdd(&l);
        // Running the first pass here keeps the initial full draw out of the logs that tests
        // compare.
        Pass();
        return l;
    }
    // One draw pass, the log emptied first.
    std::vector<int32_t> Pass() {
        // The log is cleared first, so the result holds only this pass's draws.
        list->drawn.clear();
        GKHotspotDrawAll(0, 0);
        return list->drawn;
    }
    // A frame with the mouse over item i (or away for -1).
    void Click(int32_t item, uint32_t left, uint32_t mods = 0) {
        // Row i spans y 100+10i to 109+10i, so item 3 gives y 135; -1 gives y 500, below even a
        // 100-pixel-tall list (which ends at 199). x 150 is inside the 100..299 span.
        Mouse(150, item < 0 ? 500 : 100 + item * 10 + 5, left);
        GKInputState.modifiers = mods;
        GKHotspotProcessMouse(0);
    }
    std::unique_ptr<LoggingList> list;
    std::unique_ptr<EventSounds> sounds;
};

TEST_F(ListTest, AnEmptyListHasNoTopIsNoTabStopAndDrawsOnlyItsFrame) {
    GKIListBox& l = Make(0, 0);
    EXPECT_TRUE(GKButtonTypeKnown(GKBT_LISTBOX) && GKButtonTypeKnown(GKBT_STRINGLISTBOX));
    EXPECT_EQ(l.GetTop(), -1);
    l.AddFlags(GKHS_TABSTOP);
    // With no items, this mouse pass is where the list drops the tab-stop flag added just before.
    Click(0, 0);
    EXPECT_EQ(l.Flags() & GKHS_TABSTOP, 0u);
    l.RedrawFully();
    EXPECT_EQ(Pass(), (std::vector<int32_t>{kListBackground}));
    // Both key paths refuse an empty list: the focus key returns 0 and the by-id call returns -1.
    EXPECT_EQ(l.HandleKey(GKKEY_FOCUS), 0u);
    EXPECT_EQ(GKListBoxKey(60, platform::VK_DOWN), -1);
}

TEST_F(ListTest, SetTopIndexClampsToTheLastItem) {
    GKIListBox& l = Make(0, 6);
    // SetTopIndex returns the previous top (0). With six items the last index is 5, so 11 becomes
    // 5; -3 then becomes 0 and returns 5.
    EXPECT_EQ(l.SetTopIndex(6 + 5), 0);
    EXPECT_EQ(l.GetTop(), 5);
    EXPECT_EQ(l.SetTopIndex(-3), 5);
    EXPECT_EQ(l.GetTop(), 0);
}

TEST_F(ListTest, ClicksInAMultipleSelectionList) {
    GKIListBox& l = Make(GKLS_MULTIPLE, 10);
    // Each press frame is followed by a release frame, so every click completes before the next
    // one starts.
    Click(1, GKButtonDown | GKButtonPressed);
    Click(1, 0);
    Click(3, GKButtonDown | GKButtonPressed, GKModCtrl);
    Click(3, 0);
    Click(5, GKButtonDown | GKButtonPressed, GKModCtrl);
    Click(5, 0);
    EXPECT_EQ(SelectedOf(l), (std::vector<int32_t>{1, 3, 5}));
    Click(7, GKButtonDown | GKButtonPressed);  // a plain click: only the clicked item
    EXPECT_EQ(l.GetAnchor(), 7);               // held on the item pressed
    Click(7, 0);
    EXPECT_EQ(SelectedOf(l), (std::vector<int32_t>{7}));
    EXPECT_EQ(l.GetAnchor(), -1);
    Click(2, GKButtonDown | GKButtonPressed);
    Click(2, 0);
    // Shift extends from item 2, the item of the previous plain click, to 5. The result, 2 to 5,
    // includes 3 and 4 and replaces the single 7, and the caret lands on 5.
    Click(5, GKButtonDown | GKButtonPressed, GKModShift);
    EXPECT_EQ(SelectedOf(l), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(l.GetCaret(), 5);
}

TEST_F(ListTest, ClickSoundsAndNotify) {
    GKIListBox& l = Make(GKLS_NOTIFY, 5);
    // A frame with no button over item 2 moves the caret and plays event 1.
    Click(2, 0);
    EXPECT_EQ(sounds->played, (std::vector<int32_t>{1}));  // the caret moved onto an item
    // y 125 lies in row 2 (120 to 129); the press plays event 2, and the GKLS_NOTIFY style makes
    // HandleMessage return the notify bit.
    Mouse(150, 125, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(l.HandleMessage(GKHM_INSIDE) & GKHR_NOTIFY, uint32_t(GKHR_NOTIFY));
    EXPECT_EQ(sounds->played, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(l.GetSelected(), 2);
}

TEST_F(ListTest, PageDownMovesToTheLastVisibleThenAPageFurther) {
    GKIListBox& l = Make(0, 10, 40);
    // A height of 40 over 10-pixel items gives 4 visible rows.
    EXPECT_EQ(l.GetVisible(), 4);
    l.SelectItem(0, 1);
    // Page down first goes to the last visible item, 3, without scrolling. The next one goes 4
    // further, to 7, and scrolls so that 7 ends the view (top 4). Page up then moves to the first
    // visible item, 4.
    EXPECT_EQ(GKListBoxKey(60, platform::VK_NEXT), 1);
    EXPECT_EQ(l.GetSelected(), 3);
    EXPECT_EQ(l.GetTop(), 0);
    EXPECT_EQ(GKListBoxKey(60, platform::VK_NEXT), 1);
    EXPECT_EQ(l.GetSelected(), 7);
    EXPECT_EQ(l.GetTop(), 4);  // 7 is the last visible
    EXPECT_EQ(GKListBoxKey(60, platform::VK_PRIOR), 1);
    EXPECT_EQ(l.GetSelected(), 4);
    EXPECT_EQ(GKListBoxKey(60, platform::VK_END), 1);
    EXPECT_EQ(l.GetSelected(), 9);
    // A 'Q' press returns 0 here, unlike the -1 returned for an id that is not a list box.
    EXPECT_EQ(GKListBoxKey(60, 'Q'), 0);
}

TEST_F(ListTest, AFocusedListConsumesEveryKeyButTabLeftRightAndKeyTen) {
    Make(0, 5);
    struct Case {
        int key;
        uint32_t result;
    };
    const Case cases[] = {
        {platform::VK_TAB, 0},
        {10, 0},
        {platform::VK_LEFT, 0},
        {platform::VK_RIGHT, 0},
        {platform::VK_RETURN, uint32_t(-1)},
        {platform::VK_ESCAPE, uint32_t(-1)},
        {platform::VK_DOWN, uint32_t(-1)},
        {'A', uint32_t(-1)},
    };
    for (const Case& c : cases) {
        // HandleKey reads the key from GKInputState.virtualKey. A result of uint32_t(-1) consumes
        // the key; 0 leaves it for other handling, such as focus movement.
        GKInputState.virtualKey = c.key;
        EXPECT_EQ(list->HandleKey(GKKEY_PRESSED), c.result) << c.key;
    }
}

// The partial redraw: the next pass draws the changed item alone, the one after ends the
// request, and nothing more is drawn.
TEST_F(ListTest, InvalidateItemRepaintsThatItemOnce) {
    GKIListBox& l = Make(0, 6);
    // Moving the pointer away first leaves no hover repaint pending, so the following empty pass
    // shows that a quiet list draws nothing.
    Click(-1, 0);
    EXPECT_EQ(Pass(), std::vector<int32_t>{});
    l.InvalidateItem(2);
    // InvalidateItem marks a partial redraw. The first pass repaints only item 2, the second pass
    // clears redrawCount to 0, and later passes stay empty.
    EXPECT_EQ(l.redrawCount, kListPartialRedraw);
    EXPECT_EQ(Pass(), (std::vector<int32_t>{2}));
    EXPECT_EQ(Pass(), std::vector<int32_t>{});
    EXPECT_EQ(l.redrawCount, 0u);
    EXPECT_EQ(Pass(), std::vector<int32_t>{});
    Click(-1, 0);  // the next message asks for nothing more
    EXPECT_EQ(Pass(), std::vector<int32_t>{});
}

// Boundaries lie 4 pixels left of each column's right edge: 196, 256 and 296 for 100, 60, 40.
TEST_F(ListTest, DraggingAColumnBoundaryMovesItAndTheNextColumnGivesWay) {
    // Worked cases: 196 to 216 adds 20 to column 0 and takes 20 from column 1. Going to 276 would
    // take column 1 to -20, so it stops at 0 and column 0 takes the whole 160. Going to 60 would
    // take column 0 to -36, so it stops at 0. The last boundary only resizes column 2.
    struct Case {
        const char* name;
        int32_t from, to;
        std::vector<int32_t> widths;
    };
    const Case cases[] = {
        {"right 20", 196, 216, {120, 40, 40}},
        {"left 20", 196, 176, {80, 80, 40}},
        {"past the next column", 196, 276, {160, 0, 40}},
        {"never below 0", 196, 60, {0, 160, 40}},
        {"the last boundary", 296, 276, {100, 60, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh list with three set columns; GKHotspotRemove at the end of the
        // loop unregisters it before the next Make replaces it.
        GKIListBox& l = Make(GKLS_RESIZECOLUMNS, 3);
        l.SetColumn(0, 100, 0);
        l.SetColumn(1, 60, 0);
        l.SetColumn(2, 40, 0);
        // y 105 falls in item 0's row. The press still captures the list for the drag and selects
        // nothing.
        Mouse(c.from, 105, GKButtonDown | GKButtonPressed);
        GKHotspotProcessMouse(0);
        EXPECT_EQ(GKCapturedHotspot, &l);
        Mouse(c.to, 105, GKButtonDown | GKButtonHeld);
        GKHotspotProcessMouse(0);
        Mouse(c.to, 105, 0);
        GKHotspotProcessMouse(0);
        EXPECT_EQ(GKCapturedHotspot, nullptr);
        ASSERT_EQ(l.columns.count, 3);
        std::vector<int32_t> widths;
        for (int32_t i = 0; i < 3; ++i) widths.push_back(l.GetColumn(i).width);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(SelectedOf(l), std::vector<int32_t>{});  // the press went to the boundary
        GKHotspotRemove(60, 0);
    }
}

TEST_F(ListTest, SortedAddIgnoresCaseAndInsertTakesIndicesUpToTheCount) {
    GKIStringListBox& l = Make(GKLS_SORTED, 0);
    // Sorted insertion ignores case, so "Apple" sorts before "fig" and "pear".
    for (const char* t : {"pear", "Apple", "fig"}) l.AddItem(t, 0);
    EXPECT_STREQ(l.GetItemText(0), "Apple");
    EXPECT_STREQ(l.GetItemText(1), "fig");
    EXPECT_STREQ(l.GetItemText(2), "pear");
    // An index equal to the count (3) appends, and a null text is stored as the empty string.
    // Index 5 is past the count of 4, so that insert fails with -1.
    EXPECT_EQ(l.InsertItem(3, nullptr, 7), 3);
    EXPECT_STREQ(l.GetItemText(3), "");
    EXPECT_EQ(l.GetItemData(3), 7u);
    EXPECT_EQ(l.InsertItem(5, "x", 0), -1);
    // Both searches ignore case; the exact search started at index 1 still finds item 1.
    EXPECT_EQ(l.FindPrefix("PE", -1), 2);
    EXPECT_EQ(l.FindExact("FIG", 1), 1);
    // After SortItems(-1), "pear" comes first.
    l.SortItems(-1);
    EXPECT_STREQ(l.GetItemText(0), "pear");
}

TEST_F(ListTest, RemovingTheSelectedLastItemSelectsTheNewLast) {
    GKIStringListBox& l = Make(0, 4);
    l.SelectItem(3, 1);
    // Removing the selected last item moves the selection to the new last item. A second removal
    // at 3 fails because only indices 0 to 2 remain.
    EXPECT_TRUE(l.RemoveItem(3));
    EXPECT_EQ(l.GetSelected(), 2);
    EXPECT_FALSE(l.RemoveItem(3));
    for (int i = 0; i < 3; ++i) l.RemoveItem(0);
    // Emptying the list leaves both the selection and the top at -1.
    EXPECT_EQ(l.GetSelected(), -1);
    EXPECT_EQ(l.GetTop(), -1);
}

// A bit whose pair has no text colour is dropped before the pair is chosen.
TEST_F(ListTest, ColourPairsFallBackWhenAPairHasNoTextColour) {
    GKIStringListBox& l = Make(0, 1);
    // PairOfState maps item state bits to a colour pair, dropping any bit whose pair has kNoColour
    // in its text slot, [0].
    const uint32_t S = GKLIS_SELECTED, C = GKLIS_CARET, A = GKLIS_ANCHOR;
    EXPECT_EQ(l.PairOfState(0), GKSLP_NORMAL);
    EXPECT_EQ(l.PairOfState(S | C), GKSLP_SELECTEDCARET);
    EXPECT_EQ(l.PairOfState(A | S), GKSLP_SELECTED);  // pair 4 has none by default
    // Any value other than kNoColour in slot 0 gives the anchor pair a text colour, so anchor plus
    // selected now picks GKSLP_ANCHOR.
    l.colours[GKSLP_ANCHOR][0] = 0x1FFFFFF;
    EXPECT_EQ(l.PairOfState(A | S), GKSLP_ANCHOR);
    // Clearing the caret pair's text colour drops the caret bit: selected plus caret falls back to
    // SELECTED, and caret alone falls back to NORMAL.
    l.colours[GKSLP_CARET][0] = kNoColour;
    EXPECT_EQ(l.PairOfState(S | C), GKSLP_SELECTED);
    EXPECT_EQ(l.PairOfState(C), GKSLP_NORMAL);
}

TEST_F(ListTest, SetFontFallsBackToTheBareNameAndItemsTakeTheFontsHeight) {
    GKIStringListBox& l = Make(0, 2);
    // The folder part is not found, so SetFont falls back to the bare file name, which the demo
    // source supplies.
    l.SetFont(nullptr, "no/such/folder/DemoList.gkf");
    ASSERT_NE(l.textControl.control, nullptr);
    l.SetItemHeight(-1, 0);
    int32_t h = l.textControl.control->GetTextHeight("item0", -1);
    EXPECT_GT(h, 8);
    EXPECT_EQ(l.GetItemHeight(0), h);
    // A height set on one index overrides that item alone.
    l.SetItemHeight(1, 30);
    EXPECT_EQ(l.GetItemHeight(1), 30);
    // A font that is not found leaves no resource name; a null name removes the text control,
    // after which items measure 0 high.
    l.SetFont(nullptr, "Missing.gkf");
    EXPECT_EQ(l.textControl.ResourceName(), nullptr);
    l.SetFont(nullptr, nullptr);
    EXPECT_EQ(l.textControl.control, nullptr);
    EXPECT_EQ(l.GetItemHeight(0), 0);
}

// "ab<tab>cd" in two columns of 100: the second field right-aligned ends at the column's edge.
TEST_F(ListTest, TabsSplitTheTextIntoColumnsAndARightColumnAlignsRight) {
    GKIStringListBox& l = Make(0, 0);
    l.SetFont(nullptr, "DemoList.gkf");
    l.colours[GKSLP_NORMAL][0] = 0x1FFFFFF;
    l.colours[GKSLP_NORMAL][1] = 0x1000000;
    l.SetColumn(0, 100, 0);
    l.SetColumn(1, 100, GKLC_RIGHT);
    l.AddItem("ab\tcd", 0);
    // Clearing the buffer to 0 first means any nonzero pixel counts as ink.
    buffer->Clear(GKPixelColor(0));
    Pass();
    // Counts nonzero pixels in the 10-pixel row of item 0 between x0 and x1. Column 0 spans
    // 100..199 and column 1 spans 200..299, so a right-aligned "cd" ends near 299.
    auto ink = [&](int x0, int x1) {
        int n = 0;
        for (int yy = 100; yy < 110; ++yy)
            for (int xx = x0; xx < x1; ++xx) n += buffer->At(xx, yy) != 0;
        return n;
    };
    EXPECT_GT(ink(100, 120), 0);  // "ab" at the left of column 0
    EXPECT_EQ(ink(130, 270), 0);
    EXPECT_GT(ink(280, 300), 0);  // "cd" at the right of column 1
}

TEST_F(ListTest, ItemFromPointAndRects) {
    GKIListBox& l = Make(0, 8, 40);
    // With top 2, the row at y 100 is item 2, and y 139 is 3 rows lower, item 5; x 99 is left of
    // the list, so -1.
    l.SetTopIndex(2);
    EXPECT_EQ(l.ItemFromPoint(150, 100), 2);
    EXPECT_EQ(l.ItemFromPoint(150, 139), 5);
    EXPECT_EQ(l.ItemFromPoint(99, 110), -1);
    GKRect r;
    // Item rects follow the top: item 0 lies 2 rows above y 100, at 100 - 2*10 = 80. Index 8
    // equals the count, so it has no rect.
    ASSERT_TRUE(l.GetItemRect(0, &r));
    EXPECT_EQ(r.y, 80);
    EXPECT_FALSE(l.GetItemRect(8, &r));
}

namespace {

// The tails of a list (with `columns` column records for a count of `claimed`) and a string list.
gki::Bytes ListTail(int16_t claimed, int columns, uint32_t width = 50, uint32_t itemHeight = 0) {
    // Writes four words (1000, the separator and whole-item style, the item height, 1), then the
    // claimed column count as 16 bits, then `columns` pairs of width and 0. The claim and the
    // pairs written may differ on purpose.
    gki::Bytes b;
    for (uint32_t v : {1000u, uint32_t(GKLS_SEPARATORS | GKLS_WHOLEITEMS), itemHeight, 1u}) gki::U32(b, v);
    gki::U16(b, uint16_t(claimed));
    for (int i = 0; i < columns; ++i) {
        gki::U32(b, width);
        gki::U32(b, 0);
    }
    return b;
}

// A list tail with no columns, then 1000, the font-control flag, ten all-ones words, a 0, and the
// font name, NUL-terminated unless `terminated` is false.
gki::Bytes StringTail(const std::string& font, bool terminated = true) {
    gki::Bytes b = ListTail(0, 0);
    gki::U32(b, 1000);
    gki::U32(b, GKSL_FONTCONTROL);
    for (int i = 0; i < 10; ++i) gki::U32(b, 0xFFFFFFFF);
    gki::U32(b, 0);
    b.insert(b.end(), font.begin(), font.end());
    if (terminated) b.push_back(0);
    return b;
}

}  // namespace

TEST_F(ListTest, ListTailsAreReadInsideTheirRecords) {
    std::string dir = testenv::MakeTempDir("listtails");
    ASSERT_TRUE(WriteBoxAnim(dir + "/a.gka", 2, 10, 10, {{0, 1}}));
    ASSERT_TRUE(GKAddSource(dir.c_str(), 0));
    struct Case {
        const char* name;
        uint16_t type;
        gki::Bytes tail;
        bool loads;
        size_t fontLength;
    };
    const Case cases[] = {
        {"columns as claimed", GKBT_LISTBOX, ListTail(2, 2), true, 0},
        {"fewer columns than claimed", GKBT_LISTBOX, ListTail(3, 1), false, 0},
        {"a negative column count", GKBT_LISTBOX, ListTail(-4, 0), true, 0},
        {"columns and items wider than any screen", GKBT_LISTBOX, ListTail(2, 2, 0xFFFFFFF0u, 0x7FFFFFF0u),
         true, 0},
        {"the font by name", GKBT_STRINGLISTBOX, StringTail("DemoList.gkf"), true, 12},
        {"a font name past 299 characters", GKBT_STRINGLISTBOX, StringTail(std::string(400, 'f') + ".gkf"),
         true, 299},
        {"a font name without its end", GKBT_STRINGLISTBOX, StringTail("DemoList.gkf", false), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gki::Record r;
        r.type = c.type;
        r.id = 70;
        r.tail = c.tail;
        // Each case rewrites l.gki with a single record, id 70, that uses the a.gka animation
        // written above.
        ASSERT_TRUE(gki::WriteFile(dir + "/l.gki", gki::FileBytes({2006, "a.gka", {r}, {}})));
        GKInterface itf;
        GKLastError = 0;
        // Load returns 100 on success. Every failing case must also leave GKLastError at
        // GKErrBadFormat and create no button 70.
        EXPECT_EQ(itf.Load((dir + "/l.gki").c_str(), 0) == 100u, c.loads);
        auto* l = dynamic_cast<GKIListBox*>(GKFindButton(70));
        EXPECT_EQ(l != nullptr, c.loads);
        if (!c.loads) {
            EXPECT_EQ(GKLastError, GKErrBadFormat);
        }
        if (auto* s = dynamic_cast<GKIStringListBox*>(l)) {
            // "DemoList.gkf" has 12 characters, so only that case resolves a font. The
            // 404-character name is cut to 299 and resolves none.
            EXPECT_EQ(s->fontName.size(), c.fontLength);
            EXPECT_EQ(s->textControl.ResourceName() != nullptr, c.fontLength == 12);
        }
        if (l && c.type == GKBT_LISTBOX) {
            // The two loading cases whose names start with 'c' claim 2 columns; a negative claim
            // loads with none.
            EXPECT_EQ(l->columns.count, c.name[0] == 'c' ? 2 : 0);
            // Widths and item heights that are far too large are held to 32767.
            EXPECT_LE(l->GetColumn(0).width, 32767);
            EXPECT_LE(l->GetItemHeight(0), 32767);
            l->buffer = buffer.get();
            // Three items are drawn with the loaded widths and heights into the test buffer. The
            // buffer is selected as current only for the duration of Draw, and the previous one is
            // restored.
            l->SetCount(3);
            l->SetTopIndex(0);
            GKBuffer* previous = GKBuffer::SelectBuffer(buffer.get());
            l->Draw();  // every walk stays inside 32 bits
            GKBuffer::SelectBuffer(previous);
        }
        itf.Unload();
    }
}

TEST_F(ListTest, ByIdFunctionsActOnListBoxesOnly) {
    Make(0, 5);
    // The setters return the previous value: the top was 0. Scrolling by -1 from 3 returns 3 and
    // leaves the top at 2.
    EXPECT_EQ(GKSetListTopIndex(60, 3), 0);
    EXPECT_EQ(GKScrollListBy(60, -1), 3);
    EXPECT_EQ(GKGetListTopIndex(60), 2);
    EXPECT_EQ(GKSetListHScroll(60, 7), 0);
    EXPECT_EQ(GKGetListHScroll(60), 7);
    Probe other(61, 100);
    GKHotspotAdd(&other);
    // A hotspot that is not a list box (61) and an unknown id (99) both get -1.
    for (uint32_t id : {61u, 99u}) {
        EXPECT_EQ(GKGetListTopIndex(id), -1);
        EXPECT_EQ(GKListBoxKey(id, platform::VK_DOWN), -1);
    }
    GKHotspotRemove(61, 0);
}

// The game's own list takes the place of the file's: same id, rectangle, items and bar.
TEST_F(ListTest, ReplaceButtonTakesTheListedOnesPlaceItemsAndBar) {
    auto* listed = new GKIStringListBox();
    listed->id = 80;
    listed->SetPriority(100);
    listed->SetRect({10, 20, 120, 60});
    listed->buffer = buffer.get();
    listed->AddItem("one", 1);
    listed->AddItem("two\tcolumns", 2);
    listed->SelectItem(1, 1);
    GKHotspotAdd(listed);
    GKIScrollBar bar(nullptr, GKBT_SCROLLBAR, nullptr);
    bar.SetBuddy(listed);
    GKIStringListBox mine;
    // ReplaceButton fails when no hotspot has the given id.
    EXPECT_FALSE(mine.ReplaceButton(81));
    // The replacement takes the registered slot, the rectangle, the items with their data and
    // selection, and the scroll bar link in both directions.
    ASSERT_TRUE(mine.ReplaceButton(80));
    EXPECT_EQ(GKHotspotFind(80, 0), &mine);
    EXPECT_EQ(mine.Bounds().x, 10);
    EXPECT_EQ(mine.GetCount(), 2);
    EXPECT_STREQ(mine.GetItemText(1), "two\tcolumns");
    EXPECT_EQ(mine.GetItemData(1), 2u);
    EXPECT_EQ(mine.GetSelected(), 1);
    EXPECT_EQ(bar.buddy, &mine);
    EXPECT_EQ(mine.scrollBar, &bar);
    GKHotspotRemove(80, 0);
}

TEST_F(ListTest, AddTextWrapsAcrossTheWidthOneItemPerLine) {
    GKIStringListBox& l = Make(0, 0);
    // Without a text control, AddText cannot measure text and returns -1.
    EXPECT_EQ(l.AddText("no control yet", 0), -1);
    l.SetFont(nullptr, "DemoList.gkf");
    l.SetRect({l.Bounds().x, l.Bounds().y, 70, l.Bounds().h});
    int32_t lines = l.AddText("alpha beta gamma delta epsilon", 9);
    ASSERT_GT(lines, 1);
    EXPECT_EQ(l.GetCount(), lines);
    std::string joined;
    for (int32_t i = 0; i < lines; ++i) {
        // Every wrapped line must fit the 70-pixel width, and each line is added as its own item
        // with the data 9.
        EXPECT_LE(l.textControl.control->GetTextWidth(l.GetItemText(i), -1, false), 70) << i;
        EXPECT_EQ(l.GetItemData(i), 9u);
        joined += l.GetItemText(i);
    }
    EXPECT_EQ(joined.substr(0, 5), "alpha");
    EXPECT_NE(joined.find("epsilon"), std::string::npos);
}
