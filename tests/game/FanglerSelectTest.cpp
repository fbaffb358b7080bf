// Puzzle select on fixture levels: the scroll parts a list needs, opening by game mode, the
// builder's rule for built-in puzzles, going back, the row remembered, and the roll's frames.
#include <string>
#include <vector>

#include "game/FanglerList.h"
#include "game/GenericBox.h"
#include "game/OpenLevel.h"
#include "game/TwoPlayerState.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/PlayfieldScreens.h"
#include "tests/game/FrontEndTestFixture.h"
#include "ui/GKIListBox.h"

namespace {

constexpr int32_t kCategory = 3;  // a category the shipped puzzles leave empty
constexpr uint32_t kList = 16006, kRoller = 16009, kSecondRoller = 16011, kPanel = 16014;

class FanglerSelectTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadPartTypes(false);
        HomemadeFolder = dir_ + "/Homemade";
        ASSERT_TRUE(platform::MakeDirectories(HomemadeFolder));
    }
    // Puzzles 0 .. n-1 of the category, then a fresh record on the category.
    void Puzzles(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            BuildFixtureLevel(dir_, dir_ + "/" + FixtureLevelName(kCategory, i),
                              "Puzzle " + std::to_string(i));
        Player.Reset(nullptr, nullptr);
        Player.SetCategory(kCategory);
    }
    GKIListBox* List() { return dynamic_cast<GKIListBox*>(GKFindButton(kList)); }
    void Select(int32_t row) {
        List()->SelectItem(row, 1);
        ASSERT_EQ(List()->GetSelected(), row);
    }
    bool Hidden(uint32_t id) { return GKHotspotGetFlags(id, 0) & GKHS_HIDDEN; }
    bool OnSelect() { return dynamic_cast<FanglerSelectListBox*>(GKFindButton(kList)) != nullptr; }
};

TEST_F(FanglerSelectTest, TenRowsNeedNoScrollBarElevenDo) {
    for (int32_t rows : {10, 11}) {
        SCOPED_TRACE(rows);
        Puzzles(rows);
        FanglerSelectShow(0);
        ASSERT_TRUE(OnSelect());
        EXPECT_EQ(List()->GetCount(), rows);
        for (uint32_t id : {16013u, 16012u, 16019u}) EXPECT_EQ(Hidden(id), rows == 10) << id;
    }
}

// In the builder a built-in puzzle opens only once it is solved; an unsolved one is told and the
// screen stays.
TEST_F(FanglerSelectTest, TheBuilderOpensOnlySolvedBuiltInPuzzles) {
    ASSERT_TRUE(GKAddSourceFile("Generic.gkv", 1));
    ASSERT_TRUE(LoadGenericResources());
    Puzzles(2);
    Player.SetStatus(LevelIndex(kCategory, 0), 1);
    SetGameMode(kModeBuilder);
    FanglerSelectShow(0);
    Select(1);
    ASSERT_TRUE(platform::test::LoadInputScript("wait 300\ntext o"));
    FanglerSelectProcessLogic(16010, 0);
    EXPECT_FALSE(platform::test::InputPending()) << "the message took the key";
    EXPECT_TRUE(OnSelect()) << "the screen stays";
    Select(0);
    FanglerSelectProcessLogic(16010, 0);
    EXPECT_FALSE(OnSelect());
    EXPECT_EQ(GameMode(), kModeBuilder);
    EXPECT_NE(GKFindButton(kPfPlayfield), nullptr);
    EXPECT_STREQ(Sim().context.levelHeader.name, "Puzzle 0");
}

// Back and open lead by the game mode: the builder gets back its unsaved-changes flag, the
// two-player match its playfield, any other mode the puzzle screen.
TEST_F(FanglerSelectTest, BackAndOpenLeadByTheGameMode) {
    Puzzles(3);
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t button;  // 16001 back, 16010 play
        std::vector<std::string> requests;
        bool playfield;
    };
    const Case cases[] = {
        {"back in a puzzle", kModePuzzle, 16001, {"SayVoiceLine 0 300 1000", "ClearVoiceQueue"}, true},
        {"back in the builder", kModeBuilder, 16001, {}, true},
        {"back in a match", kModeTwoPlayer, 16001, {}, true},
        {"open in a puzzle", kModePuzzle, 16010, {"SayVoiceLine 0 302 1000", "ClearVoiceQueue"}, true},
        {"open in a match", kModeTwoPlayer, 16010, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player.SetCategory(kCategory);
        SetGameMode(c.mode);
        PuzzleModified = true;
        FanglerSelectShow(0);
        PuzzleModified = false;
        Select(2);
        TakeStepRequests();
        ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));  // the title card
        FanglerSelectProcessLogic(c.button, 0);
        std::vector<std::string> requests = TakeStepRequests();
        std::erase_if(requests, [&c](const std::string& r) {
            // The match's title card is the two-player screen's own.
            const bool matchCard =
                c.mode == kModeTwoPlayer && (r.rfind("SayVoiceLine", 0) == 0 || r == "ClearVoiceQueue");
            return r.rfind("PlayTrack", 0) == 0 || matchCard;
        });
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(GKFindButton(kPfPlayfield) != nullptr, c.playfield);
        if (c.mode == kModeTwoPlayer) {
            EXPECT_NE(GKFindButton(25042), nullptr) << "the two-player screen";
            EXPECT_EQ(GameMode(), kModeTwoPlayer) << "the match goes on";
            if (c.button == 16010) {
                EXPECT_EQ(TwoPlayerState().lastLevel, -1) << "a new puzzle to the turn timer";
            }
        }
        if (c.mode == kModeBuilder) {
            EXPECT_TRUE(PuzzleModified) << "the builder's changes are kept";
        }
        if (c.button == 16010 && c.mode == kModePuzzle) {
            EXPECT_EQ(Player.GetLevel(), 2);
            EXPECT_STREQ(Sim().context.levelHeader.name, "Puzzle 2");
        }
        SetGameMode(kModeMenu);
    }
}

// A home-made row opened stays selected when the screen comes again; a built-in one opened
// forgets it.
TEST_F(FanglerSelectTest, TheHomemadeRowOpenedStaysSelected) {
    Puzzles(1);
    for (const char* name : {"Home0001.kog", "Home0002.kog", "Home0003.kog"})
        BuildFixtureLevel(dir_, HomemadeFolder + "/" + name, name);
    Player.SetCategory(kHomemadeCategory);
    SetGameMode(kModePuzzle);
    FanglerSelectShow(0);
    ASSERT_EQ(List()->GetCount(), 3);
    EXPECT_EQ(List()->GetSelected(), 0);
    Select(2);
    ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));  // the title card
    FanglerSelectProcessLogic(16010, 0);
    EXPECT_EQ(FanglerLists().lastHomemadeName, "Home0003.kog");
    FanglerSelectShow(0);
    EXPECT_EQ(List()->GetSelected(), 2);
    Player.SetCategory(kCategory);
    FanglerSelectShow(0);
    Select(0);
    ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));
    FanglerSelectProcessLogic(16010, 0);
    EXPECT_EQ(FanglerLists().lastHomemadeName, "");
}

// The roll's frames at f = 0, 0.25, 0.5, 0.75 and 1 towards the categories and back, on a list
// of three rows (12 frames each: F + 11 f forward, F + 11 - 11 f back).
TEST_F(FanglerSelectTest, TheRollersAndThePanelFollowTheRoll) {
    Puzzles(3);
    FanglerSelectShow(0);
    GKIButton* roller = GKFindButton(kRoller);
    GKIButton* second = GKFindButton(kSecondRoller);
    GKIButton* panel = GKFindButton(kPanel);
    ASSERT_TRUE(roller && second && panel);
    ASSERT_EQ(roller->frameCount, 12u);
    const uint32_t r0 = roller->firstFrame, s0 = second->firstFrame, p0 = panel->firstFrame;
    struct Step {
        uint32_t ms;
        uint32_t roller, second, panel;
        bool listVisible;
    };
    auto run = [&](const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.ms);
            if (s.ms) FanglerSelectState().rollTimer.SetElapsed(s.ms);
            FanglerSelectRoll(roller, 0);
            EXPECT_EQ(roller->currentFrame - r0, s.roller);
            EXPECT_EQ(second->currentFrame - s0, s.second);
            EXPECT_EQ(panel->currentFrame - p0, s.panel);
            EXPECT_EQ(!Hidden(kList), s.listVisible);
        }
    };
    FanglerSelectProcessLogic(16016, 0);
    EXPECT_EQ(TakeEffectsPlayed(), std::vector<uint32_t>{});
    run({{0, 0, 0, 11, true},
         {250, 2, 0, 9, true},
         {500, 5, 0, 6, false},
         {750, 8, 8, 3, false},
         {1000, 11, 11, 0, false}});
    EXPECT_EQ(TakeEffectsPlayed(), std::vector<uint32_t>{3927});
    EXPECT_EQ(GKCapturedHotspot, roller) << "the roll holds the mouse";
    FanglerSelectRoll(roller, 0);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_TRUE(Hidden(16010));

    FanglerSelectProcessLogic(16001, 0);  // with the categories shown: back to the list
    run({{0, 11, 11, 0, false},
         {250, 9, 9, 2, false},
         {500, 6, 5, 5, true},
         {750, 3, 5, 8, true},
         {1000, 0, 5, 11, true}});
    EXPECT_EQ(TakeEffectsPlayed(), std::vector<uint32_t>{3928});
    FanglerSelectRoll(roller, 0);
    EXPECT_EQ(panel->currentFrame - p0, 11u) << "the panel at rest";
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_FALSE(Hidden(16010));
}

// With the mouse, as a player does it: a click on a puzzle's row selects it; Categories, the roll,
// and a click on a category's row lists that category. The panel's frame over the lists takes no
// clicks.
TEST_F(FanglerSelectTest, TheMouseChoosesAPuzzleAndACategory) {
    Puzzles(2);
    FanglerSelectShow(0);
    const GKRect list = Rect(kList);
    ClickAt(list.x + list.w / 2, list.y + 29 + 14);  // the second row
    EXPECT_EQ(List()->GetSelected(), 1);
    ClickCentre(16016);
    Frames(60);  // the one-second roll
    ASSERT_FALSE(Hidden(16008));
    const GKRect categories = Rect(16008);
    ClickAt(categories.x + categories.w / 2, categories.y + 6 * 36 + 18);  // the seventh row: Homemade
    EXPECT_EQ(Player.GetCategory(), 6);
}

}  // namespace
