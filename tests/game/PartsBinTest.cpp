// The parts bin: its layout in the play modes and the builder, its categories, scrolling and the
// clicks that take a part into the hand.
#include <string>
#include <vector>

#include "game/EditActions.h"
#include "game/EditorState.h"
#include "game/GenericBox.h"
#include "game/Holidays.h"
#include "game/PartDisplayOrder.h"
#include "game/PartsBin.h"
#include "game/TwoPlayerState.h"
#include "graphics/GKBitmapTableWriter.h"
#include "simulation/edit/EditHandles.h"
#include "tests/game/PlayfieldTestFixture.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBar.h"

namespace {

using Items = std::vector<std::pair<int32_t, int32_t>>;

constexpr uint32_t kBinId = 25009, kBarId = 25011;
constexpr int32_t kBinHeight = 120;

class PartsBinTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        GKRemoveSources(kIconsPriority);  // icons of the sizes each test asks for
        SetHolidayFlagsForDate(6, 1);
        WriteIcons({});
        panel.id = kBinId;
        panel.buffer = MainWindow::MainBuffer();
        panel.SetRect({kLeft, 440, 568, kBinHeight});
        panel.AddFlags(GKHS_INTERFACE);
        panel.notifyCallback = &Command;
        GKHotspotAdd(&panel);
        bar.id = kBarId;
        bar.buffer = MainWindow::MainBuffer();
        bar.SetRect({kLeft + 568, 440, 24, kBinHeight});
        bar.AddFlags(GKHS_INTERFACE | GKHS_HIDDEN);
        GKHotspotAdd(&bar);
        commands = 0;
    }
    void TearDown() override {
        GKHotspotRemove(kBarId, 0);
        GKHotspotRemove(kBinId, 0);
        PlayfieldTest::TearDown();
    }
    static uint32_t Command(uint32_t, uint32_t flags) {
        ++commands;
        return flags;
    }

    // The icon table of the data folder: every type's icon 32 x 32 but for the sizes given.
    void WriteIcons(const std::vector<std::pair<int32_t, GKRect>>& sizes) {
        std::vector<GKBitmap> cels(kPartTypeCount);
        pixels.assign(kPartTypeCount, {});
        for (int32_t t = 0; t < kPartTypeCount; ++t) {
            int32_t w = 32, h = 32;
            for (auto& [type, r] : sizes)
                if (type == t) w = r.w, h = r.h;
            pixels[t].assign(size_t(w * h * 2), 0x5A);
            cels[t] =
                GKBitmap{int16_t(w), int16_t(h), 2, int16_t(w * 2), pixels[t].data(), nullptr, kGKBitmap565};
        }
        const std::string path = dir_ + "/PartIcons.gkb";
        ASSERT_TRUE(GKWriteBitmapTable(path.c_str(), 16, cels.data(), int(cels.size()), nullptr));
        GetPartIcon(-1);
    }
    PartsBin& Bin() { return PartsBin::Instance(); }
    void Bind() { Bin().Attach(kBinId, kBarId); }
    // The bin's types and counts in order.
    Items Shown() {
        Items shown;
        for (int32_t i = 0; i < Bin().items.count; ++i)
            shown.push_back({Bin().items.data[i].type, Bin().items.data[i].count});
        return shown;
    }
    // Where an item's icon is on screen.
    std::string IconAt(int32_t i) {
        const PartsBinItem& it = Bin().items.data[i];
        return std::to_string(Bin().left + it.x + 4) + " " +
               std::to_string(Bin().top + it.y - Bin().scroll + 4);
    }

    GKIUserButton panel{nullptr, 0, nullptr};
    GKIScrollBar bar{nullptr, 10, nullptr};
    std::vector<std::vector<uint8_t>> pixels;
    static inline int commands = 0;
};

// In the play modes a run of one type is one icon with its count; the part in the hand is not
// counted, and a run broken by another type gives two icons.
TEST_F(PartsBinTest, ThePlayBinCountsEachRunOfOneType) {
    SetGameMode(kModePuzzle);
    Part* gears[3] = {InBin(14), InBin(14), InBin(14)};
    Bind();
    EXPECT_EQ(Shown(), (Items{{14, 3}}));
    Sim().context.SelectPart(gears[1]);
    Bin().Rebuild(0);
    EXPECT_EQ(Shown(), (Items{{14, 2}}));
    Sim().context.ClearSelection();
    // Inserted each at the head: 9, 14, 9.
    FreeAllParts(Sim());
    Sim().hooks.firstInDisplayOrder = [](int32_t, int32_t b) { return b; };
    InBin(9), InBin(14), InBin(9);
    Bin().Rebuild(0);
    EXPECT_EQ(Shown(), (Items{{9, 1}, {14, 1}, {9, 1}}));
}

// The panel is 568 wide while its rows fit; one row more brings the scroll bar and width 543.
TEST_F(PartsBinTest, TheScrollBarTakesItsRoomOnlyWhenTheRowsDoNotFit) {
    SetGameMode(kModePuzzle);
    // Rows of 48 (32 + 16): two fit the 120-pixel panel with its margins, a third does not.
    for (int i = 0; i < 20; ++i) InBin(i % 2 ? 9 : 14);
    Sim().hooks.firstInDisplayOrder = [](int32_t, int32_t b) { return b; };
    Bind();
    FreeAllParts(Sim());
    for (int i = 0; i < 22; ++i) InBin(i % 2 ? 9 : 14);
    Bin().Rebuild(1);
    EXPECT_EQ(Bin().width, 568) << "two rows of eleven: the content is " << Bin().contentHeight;
    EXPECT_EQ(bar.max, 0);
    InBin(14);  // a run of its own at the head, before the 9 there
    Bin().Rebuild(1);
    EXPECT_EQ(Bin().width, 543);
    EXPECT_GT(bar.max, 0);
}

// Scrolling stops at the end of the content, and at the top when the content is shorter.
TEST_F(PartsBinTest, ScrollingIsClampedToTheContent) {
    SetGameMode(kModeBuilder);
    Bind();
    const int32_t end = Bin().contentHeight - kBinHeight;
    ASSERT_GT(end, 0);
    struct Case {
        int32_t to, at;
    };
    for (Case c : {Case{-5, 0}, Case{40, 40}, Case{end + 100, end}}) {
        Bin().ScrollTo(c.to);
        EXPECT_EQ(Bin().scroll, c.at) << c.to;
        EXPECT_EQ(int32_t(bar.pos), c.at) << c.to;
    }
    SetGameMode(kModePuzzle);
    InBin(14);
    Bin().Rebuild(0);
    Bin().ScrollTo(50);
    EXPECT_EQ(Bin().scroll, 0);
}

// The builder lists its types in display order, filtered by the category the letter keys pick; a
// play bin keeps category 0.
TEST_F(PartsBinTest, LettersPickTheBuildersCategoryOnly) {
    SetGameMode(kModePuzzle);
    Bind();
    Bin().SelectCategory(3);
    EXPECT_EQ(Bin().category, 0) << "the play modes keep category 0";
    SetGameMode(kModeBuilder);
    Bin().Rebuild(1);
    Input("text r");
    EXPECT_EQ(Bin().category, 3);
    for (int32_t i = 0; i < Bin().items.count; ++i)
        EXPECT_TRUE(InPartsBinCategory(Bin().items.data[i].type, 3, 0));
    Input("text q");
    EXPECT_EQ(Bin().category, 3) << "Q picks nothing";
}

// A category change tells the screen once; choosing the same category again does nothing.
TEST_F(PartsBinTest, ACategoryChangeCallsTheScreensHandlerOnce) {
    SetGameMode(kModeBuilder);
    Bind();
    commands = 0;
    Bin().SelectCategory(12);
    EXPECT_EQ(commands, 1);
    Bin().SelectCategory(12);
    EXPECT_EQ(commands, 1);
    struct Case {
        int32_t tab, category;
    };
    for (Case c : {Case{0, 0}, Case{8, 8}, Case{9, 12}, Case{10, 9}, Case{11, 13}})
        EXPECT_EQ(CategoryOfTab(c.tab), c.category);
}

// The holiday parts are in the builder on their day only.
TEST_F(PartsBinTest, HolidayPartsShowOnTheirDays) {
    SetGameMode(kModeBuilder);
    Bind();
    Bin().SelectCategory(13);
    struct Case {
        int month, day;
        int32_t type;
        bool shown;
    };
    for (Case c : {Case{10, 31, 32, true}, Case{2, 14, 33, true}, Case{12, 25, 34, true},
                   Case{3, 17, 65, true}, Case{6, 1, 32, false}, Case{10, 31, 65, false}}) {
        SetHolidayFlagsForDate(c.month, c.day);
        Bin().Rebuild(1);
        bool shown = false;
        for (auto [type, count] : Shown()) shown = shown || type == c.type;
        EXPECT_EQ(shown, c.shown) << c.month << "/" << c.day << " type " << c.type;
    }
}

// An icon wider than the panel has a row of its own; the layout goes on after it.
TEST_F(PartsBinTest, AnIconWiderThanThePanelTakesARowOfItsOwn) {
    WriteIcons({{14, {0, 0, 600, 20}}});
    SetGameMode(kModePuzzle);
    Sim().hooks.firstInDisplayOrder = [](int32_t, int32_t b) { return b; };
    InBin(9), InBin(14), InBin(9);
    Bind();
    ASSERT_EQ(Bin().items.count, 3);
    const PartsBinItem* it = Bin().items.data;
    EXPECT_EQ(it[0].y, it[0].y);
    EXPECT_EQ(it[1].x, 8);
    EXPECT_GT(it[1].y, it[0].y);
    EXPECT_EQ(it[2].x, 8);
    EXPECT_GT(it[2].y, it[1].y);
}

// A click on an icon puts a part in the hand: the bin's own in the play modes, a new one in the
// builder while 26 records are free.
TEST_F(PartsBinTest, AClickOnAnIconTakesAPart) {
    SetGameMode(kModePuzzle);
    Part* gear = InBin(14);
    Bind();
    ClickWindowAt(IconAt(0));
    EXPECT_EQ(Sim().context.selectedPart, gear);
    EXPECT_EQ(Sim().editAction, kEditActionCarry);
    EXPECT_EQ(Editor().grabOffsetX, gear->boxW / 2);
    EXPECT_EQ(Shown(), (Items{})) << "the one gear is in the hand";

    FreeAllParts(Sim());
    ResetEditorState();
    Sim().editAction = 0;
    Sim().context.ClearSelection();
    SetGameMode(kModeBuilder);
    Bin().Rebuild(1);
    const int32_t before = FreePartCount(Sim());
    ClickWindowAt(IconAt(0));
    ASSERT_NE(Sim().context.selectedPart, nullptr);
    EXPECT_EQ(Sim().context.selectedPart->type, Bin().items.data[0].type);
    EXPECT_EQ(FreePartCount(Sim()), before - 1);
}

// In a match, once the turn's new part is placed, a click on the bin is refused with a message
// and takes nothing.
TEST_F(PartsBinTest, InAMatchASecondNewPartIsRefusedWithAMessage) {
    ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
    ASSERT_TRUE(LoadGenericResources());
    WriteGameText({"#Common", "00 OK", "#1", "#2", "#3", "00", "01", "02", "03", "04", "05", "06", "07",
                   "08 One new part a turn", "#4"});
    SetGameMode(kModeTwoPlayer);
    TwoPlayerState().lastLevel = CurrentLevelIndex;
    TwoPlayerState().deadline = platform::TimeGetTime() + 100000;
    Part* placed = Place(14, 100, 160);
    NoteTakenPart(placed);
    NotePlacedPart(placed);
    Part* gear = InBin(14);
    Bind();
    Input("move " + IconAt(0) + "\npress left " + IconAt(0) + "\nwait 5\nrelease left " + IconAt(0) +
              "\nwait 3000\ntext o",
          2);
    EXPECT_FALSE(platform::test::InputPending()) << "the refusal's message took its key";
    EXPECT_EQ(Sim().context.selectedPart, nullptr);
    EXPECT_EQ(Sim().editAction, 0);
    EXPECT_TRUE(gear->runFlags & kRunInBin);
}

}  // namespace
