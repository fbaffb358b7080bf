// The playfield screens' shared handler: the parts bin's views and tabs, the caption, the builder's
// trial run through the scratch file, re-entry, quitting and locking.
#include <memory>
#include <string>
#include <vector>

#include "game/GenericBox.h"
#include "game/LevelFile.h"
#include "game/PartDisplayOrder.h"
#include "game/PartsBin.h"
#include "game/PlayerRecord.h"
#include "game/ScratchFile.h"
#include "game/screens/Locking.h"
#include "game/screens/PlayfieldScreens.h"
#include "platform/Files.h"
#include "tests/game/PlayfieldTestFixture.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIPushButton.h"
#include "ui/GKIScrollBar.h"

namespace {

// Tests the playfield screens' shared handler against a small hand-built interface rather than a
// loaded screen. SetUp writes and loads a game text, then registers the two parts bins, their
// scroll bars, the category tabs and the two caption fields as hotspots. Every button's
// notification goes through Handler, which records the id in the shared handled list before
// passing it to PlayfieldProcessLogic, so a test can count the calls the bin makes back to its
// button. Tests drive the handler with button ids and scripted input, then check the game mode,
// the unsaved-changes flag and part flags; TearDown removes every hotspot before the base fixture
// tears down.
class PlayfieldScreensTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        // Sections hold numbered entries; the caption test below relies on entry 20 of #4 for an
        // unnamed builder puzzle and on entries 03 and 09 of #6 for the category names "Beginner"
        // and "Home made".
        WriteGameText({"#Common",
                       "00 OK",
                       "01",
                       "02 Yes",
                       "03 No",
                       "#1",
                       "#2",
                       "#3",
                       "#4",
                       "00",
                       "01",
                       "02",
                       "03 All locked",
                       "04 All unlocked",
                       "05 Unsaved changes: go on?",
                       "06 Cannot save",
                       "07 This is a trial run",
                       "08",
                       "09",
                       "10",
                       "11",
                       "12",
                       "13",
                       "14",
                       "15",
                       "16",
                       "17",
                       "18",
                       "19",
                       "20 Untitled",
                       "21 No text",
                       "#5",
                       "#6",
                       "00",
                       "01",
                       "02",
                       "03 Beginner",
                       "04 Cat1",
                       "05 Cat2",
                       "06 Cat3",
                       "07 Cat4",
                       "08 Cat5",
                       "09 Home made"});
        // Reads the text just written, so it must come after WriteGameText.
        GameText::Load();
        Add<GKIUserButton>(kPfSmallBin, {16, 440, 568, 120}, 0);
        // The small bin's bar starts hidden while the large bin's bar is shown.
        Add<GKIScrollBar>(kPfSmallBinBar, {752, 472, 24, 120}, 10)->AddFlags(GKHS_HIDDEN);
        Add<GKIUserButton>(kPfLargeBin, {16, 440, 568, 120}, 0);
        Add<GKIScrollBar>(kPfLargeBinBar, {752, 472, 24, 120}, 10);
        // Tabs sit 40 pixels apart from x = 16: the third tab (kPfFirstTab + 2) is at x = 96, 38
        // wide, leaving a 2-pixel gap.
        for (uint32_t id = kPfFirstTab; id <= kPfLastTab; ++id) {
            auto* tab = Add<GKIPushButton>(id, {int32_t(16 + 40 * (id - kPfFirstTab)), 410, 38, 24}, 12);
            // Radio style, so pressing one tab releases the others.
            tab->SetStyle(GKPS_RADIO);
        }
        name = Add<GKIEditButton>(kPfName, {80, 0, 400, 16}, 11);
        text = Add<GKIEditButton>(kPfText, {80, 400, 400, 30}, 11);
        // Each registered button notifies through Handler, so handled sees every call the screen
        // code makes to a button.
        for (auto& b : buttons) b->notifyCallback = &Handler;
        // handled is static and outlives each test, so it is emptied here.
        handled.clear();
    }
    void TearDown() override {
        // Hotspots are unregistered while their buttons still exist; clearing the vector
        // afterwards frees them.
        for (auto& b : buttons) GKHotspotRemove(b->id, 0);
        buttons.clear();
        PlayfieldTest::TearDown();
    }
    // Makes a button of type T drawn into the main buffer and flagged as interface, registers it
    // and keeps ownership in buttons; the returned pointer stays valid until TearDown.
    template <class T>
    T* Add(uint32_t id, GKRect r, uint32_t type) {
        auto b = std::make_unique<T>(nullptr, type, nullptr);
        T* raw = b.get();
        raw->id = id;
        raw->buffer = MainWindow::MainBuffer();
        raw->SetRect(r);
        raw->AddFlags(GKHS_INTERFACE);
        GKHotspotAdd(raw);
        buttons.push_back(std::move(b));
        return raw;
    }
    // Static, as notifyCallback takes a plain function pointer.
    static uint32_t Handler(uint32_t id, uint32_t flags) {
        handled.push_back(id);
        return PlayfieldProcessLogic(id, flags);
    }
    // Mounts the generic volume and loads its resources, so tests that show a message box must
    // call this first; it fails when the data set has not been built.
    void AllowMessages() {
        ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
        ASSERT_TRUE(LoadGenericResources());
    }

    std::vector<std::unique_ptr<GKIButton>> buttons;
    GKIEditButton* name = nullptr;
    GKIEditButton* text = nullptr;
    // Static inline so the static Handler can reach it.
    static inline std::vector<uint32_t> handled;
};

// Tab 25021 + i shows its category in the large bin, and the bin tells the screen once.
TEST_F(PlayfieldScreensTest, EachTabShowsItsCategoryWithOneHandlerCall) {
    SetGameMode(kModeBuilder);
    SetupPartsBinView(kPfLargeBin, kPfLargeBinBar, 0);
    for (int32_t i = 0; i < kCategoryTabCount; ++i) {
        handled.clear();
        // Tab 0 is expected to make no handler call and every later tab exactly one.
        PlayfieldProcessLogic(kPfFirstTab + uint32_t(i), 0);
        EXPECT_EQ(PartsBin::Instance().category, CategoryOfTab(i)) << i;
        EXPECT_EQ(PartsBin::Instance().buttonId, uint32_t(kPfLargeBin));
        const size_t calls = i == 0 ? 0 : 1;
        EXPECT_EQ(handled.size(), calls) << "tab " << i << ": the bin's one call to its button";
    }
}

// The caption: the builder shows the name (or its default), the puzzle screen the category, the
// level and the name, each mode in its colour.
TEST_F(PlayfieldScreensTest, TheCaptionIsFormattedForTheMode) {
    struct Case {
        int32_t mode;
        int32_t category;
        const char* name;
        const char* caption;
        uint32_t colour;
    };
    // clang-format off
    const Case cases[] = {
        {kModeBuilder, 6, "Swing",  "Swing",                0x01000E58},
        {kModeBuilder, 6, nullptr,  "Untitled",             0x01000E58},
        {kModeHowTo,   6, "Lesson", "Lesson",               0x01325000},
        {kModePuzzle,  0, "Ramp",   "Beginner # 1 : Ramp",  0x01003C48},
        {kModePuzzle,  6, "Mine",   "Home made : Mine",     0x01003C48},
    };
    // clang-format on
    for (const Case& c : cases) {
        SetGameMode(c.mode);
        Player.SetCategory(c.category);
        LevelHeader h = Sim().context.levelHeader;
        // The name is zeroed first so a shorter name leaves no bytes from the previous case.
        std::memset(h.name, 0, sizeof h.name);
        if (c.name)
            std::strcpy(h.name, c.name);
        else
            h.name[1] = char(0xFF);
        // The header is edited as a copy and then stored back.
        Sim().context.SetLevelHeader(h);
        UpdatePlayfieldCaption(kPfText, kPfName, false);
        EXPECT_STREQ(name->GetText(), c.caption) << c.caption;
        // colors[0] is the field's colour for the mode: the builder, how-to and puzzle cases each
        // expect their own value.
        EXPECT_EQ(name->colors[0], c.colour) << c.caption;
    }
}

// A trial run saves the puzzle to the scratch folder's file, not the current folder; a save that
// fails shows its message and leaves the builder as it was.
TEST_F(PlayfieldScreensTest, TheTrialRunGoesThroughTheScratchFile) {
    AllowMessages();
    SetGameMode(kModeBuilder);
    Place(14, 200, 160);
    PuzzleModified = true;
    // A file in a folder that does not exist makes the save fail.
    TempLevelPath = dir_ + "/no such folder/TEMP.LEV";
    // After the wait, "o" answers the failure's message box.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext o"));
    PlayfieldProcessLogic(kPfTrialRun, 0);
    // An input still pending would mean no message box read the key.
    EXPECT_FALSE(platform::test::InputPending()) << "the failure's message took its key";
    EXPECT_EQ(GameMode(), kModeBuilder);
    EXPECT_TRUE(PuzzleModified);
    EXPECT_FALSE(PlayfieldScreens().trialRunExplained) << "no trial run, no explanation";

    // A path in the test's folder, so this save succeeds.
    TempLevelPath = dir_ + "/TEMP.LEV";
    // Here "o" answers the trial run's explanation.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext o"));
    PlayfieldProcessLogic(kPfTrialRun, 0);
    EXPECT_EQ(GameMode(), kModeTrialRun);
    EXPECT_TRUE(platform::FileExists(TempLevelPath));
    EXPECT_FALSE(platform::FileExists("TEMP.LEV")) << "nothing in the current folder";
    EXPECT_TRUE(PuzzleModified);
    EXPECT_TRUE(PlayfieldScreens().trialRunExplained);

    // Reset during the trial run first goes back to the builder.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext y"));
    PlayfieldProcessLogic(kPfReset, 0);
    EXPECT_EQ(GameMode(), kModeBuilder);
}

// Coming back to the builder keeps its unsaved changes; a fresh builder starts without any.
TEST_F(PlayfieldScreensTest, ReenteringTheBuilderKeepsItsUnsavedChanges) {
    SetGameMode(kModeBuilder);
    PuzzleModified = true;
    // Entered from the builder mode, the builder keeps the flag as it was.
    PlayfieldBuildRun();
    EXPECT_TRUE(PuzzleModified);
    EXPECT_EQ(GameMode(), kModeBuilder);
    SetGameMode(kModeMenu);
    PuzzleModified = true;
    // Entered from the menu, the builder starts afresh and clears the flag.
    PlayfieldBuildRun();
    EXPECT_FALSE(PuzzleModified);
    EXPECT_EQ(GameMode(), kModeBuilder);
}

// Run keeps the unsaved-changes flag as it was.
TEST_F(PlayfieldScreensTest, RunKeepsUnsavedChanges) {
    SetGameMode(kModeBuilder);
    Place(14, 200, 160);
    // Both values are checked, so Run neither sets nor clears the flag.
    for (bool modified : {true, false}) {
        PuzzleModified = modified;
        // The click after the wait ends the run.
        ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nclick left 300 300"));
        PlayfieldProcessLogic(kPfRun, 0);
        EXPECT_EQ(PuzzleModified, modified);
    }
}

// Quitting asks about unsaved changes only when the playfield holds a part.
TEST_F(PlayfieldScreensTest, QuittingAnEmptyPlayfieldAsksNothing) {
    AllowMessages();
    SetGameMode(kModeBuilder);
    PuzzleModified = true;
    // With no part placed, Quit goes straight to the menu although the flag is set.
    PlayfieldProcessLogic(kPfQuit, 0);
    EXPECT_EQ(GameMode(), kModeMenu) << "nothing to lose";
    SetGameMode(kModeBuilder);
    Place(14, 200, 160);
    PuzzleModified = true;
    // "n" answers the question about unsaved changes; the builder is expected to stay.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext n"));
    PlayfieldProcessLogic(kPfQuit, 0);
    EXPECT_FALSE(platform::test::InputPending());
    EXPECT_EQ(GameMode(), kModeBuilder) << "the second answer keeps the builder";
}

// Locking all parts skips locked parts and scenery; unlocking changes only locked parts.
TEST_F(PlayfieldScreensTest, LockingSkipsLockedPartsAndScenery) {
    SetGameMode(kModeBuilder);
    Part* plain = Place(14, 100, 160);
    Part* locked = Place(14, 200, 160);
    // Already locked before LockAllParts, so it should stay locked.
    locked->playFlags |= kPlayLocked;
    Part* scenery = Place(14, 300, 160);
    // Scenery must stay unlocked.
    scenery->playFlags |= kPlayScenery;
    PuzzleModified = false;
    LockAllParts(false);
    EXPECT_TRUE(plain->playFlags & kPlayLocked);
    EXPECT_TRUE(locked->playFlags & kPlayLocked);
    EXPECT_FALSE(scenery->playFlags & kPlayLocked);
    EXPECT_TRUE(PuzzleModified);
    // Plain is unlocked by hand, so only the part locked from the start is still locked when
    // UnlockAllParts runs.
    plain->playFlags &= ~kPlayLocked;
    UnlockAllParts(false);
    EXPECT_FALSE(plain->playFlags & kPlayLocked);
    EXPECT_FALSE(locked->playFlags & kPlayLocked);
    // Unlocking also clears the selection and sets the held part's placement to -1.
    EXPECT_EQ(Sim().context.selectedPart, nullptr);
    EXPECT_EQ(Sim().context.heldPartPlacement, -1);
}

}  // namespace
