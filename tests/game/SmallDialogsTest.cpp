// The playfield's small dialogs: the solved dialog's record of the solve and its follow-ups, its
// cheer, and the title card.
#include <string>
#include <vector>

#include "game/FanglerList.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/ProgInterface.h"
#include "game/screens/FanglerTitle.h"
#include "game/screens/FangleratorSolved.h"
#include "game/screens/PlayfieldScreens.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/FrontEndTestFixture.h"
#include "ui/GKIEditButton.h"

namespace {

constexpr int32_t kCategory = 3;

class SmallDialogsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadPartTypes(false);
        HomemadeFolder = dir_ + "/Homemade";
        ASSERT_TRUE(platform::MakeDirectories(HomemadeFolder));
        for (int32_t i = 0; i < 3; ++i)
            BuildFixtureLevel(dir_, dir_ + "/" + FixtureLevelName(kCategory, i),
                              "Puzzle " + std::to_string(i));
        BuildFixtureLevel(dir_, HomemadeFolder + "/Home0001.kog", "Mine");
        Player.Reset(nullptr, nullptr);
        Player.SetCategory(kCategory);
        SetGameMode(kModePuzzle);
        ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));  // the title card
        PlayfieldFanglerRun();
        ASSERT_EQ(Player.GetLevel(), 0);
        Sim().runState = kRunStateSolved;
        TakeStepRequests();
    }
    // The dialog, ended by a click on Stay after `ms` (Stay at (220, 100), 180 x 44, in the
    // dialog of 420 x 260 centred in the window).
    void ShowSolvedAndStayAfter(uint32_t ms) {
        ASSERT_TRUE(platform::test::LoadInputScript("wait " + std::to_string(ms) +
                                                    "\nmove 500 292\npress left\nwait 60\nrelease left"));
        FangleratorSolvedShow();
    }
    bool SolvedDialogRan() const { return Screens.mountedVolumes.count("FangleratorSolved.gkv") != 0; }
};

// The follow-up of each button: the run state the run control reads, and the level.
TEST_F(SmallDialogsTest, EachButtonsFollowUpSetsTheRunState) {
    struct Case {
        uint32_t id;
        int32_t runState;
        int32_t level;  // the current level afterwards
        const char* name;
    };
    const Case cases[] = {
        {28001, kRunStateStopped, 1, "Puzzle 1"},
        {28002, kRunStateStopped, 0, "Puzzle 0"},
        {28003, kRunStateStopped, 0, "Puzzle 0"},
        {28004, kRunStateRunning, 0, "Puzzle 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Player.SelectLevel(LevelIndex(kCategory, 0));
        OpenLevel((dir_ + "/" + FixtureLevelName(kCategory, 0)).c_str(), kModePuzzle);
        Player.SetStatus(LevelIndex(kCategory, 0), 1);
        Sim().runState = kRunStateSolved;
        FangleratorSolvedProcessLogic(c.id, 0);
        EXPECT_EQ(Sim().runState, c.runState);
        EXPECT_EQ(Player.GetLevel(), c.level);
        EXPECT_STREQ(Sim().context.levelHeader.name, c.name);
        EXPECT_EQ(GameMode(), kModePuzzle);
    }
}

// The dialog's buttons end it with their own id, and the follow-up comes after.
TEST_F(SmallDialogsTest, StayRecordsTheSolveAndStops) {
    ShowSolvedAndStayAfter(600);
    EXPECT_TRUE(Player.IsSolved(LevelIndex(kCategory, 0)));
    EXPECT_EQ(Sim().runState, kRunStateStopped);
    EXPECT_EQ(Player.GetLevel(), 0);
}

// One cheer, 500 ms after the dialog opened, and none before.
TEST_F(SmallDialogsTest, OneCheerHalfASecondIn) {
    struct Case {
        uint32_t ms;
        size_t cheers;
    };
    for (Case c : {Case{300, 0}, Case{1500, 1}}) {
        SCOPED_TRACE(c.ms);
        TakeEffectsPlayed();
        Player.SetStatus(LevelIndex(kCategory, 0), 0);
        ShowSolvedAndStayAfter(c.ms);
        size_t cheers = 0;
        for (uint32_t id : TakeEffectsPlayed()) cheers += id >= 3900 && id <= 3906;
        EXPECT_EQ(cheers, c.cheers);
    }
}

// The solve is recorded for the level being played: a built-in puzzle opened after the home-made
// list was shown is marked; a home-made solve marks nothing.
TEST_F(SmallDialogsTest, TheLevelBeingPlayedDecidesWhatIsMarked) {
    BuildFanglerList(kHomemadeCategory);
    ASSERT_EQ(FanglerLists().listedCategory, kHomemadeCategory);
    ShowSolvedAndStayAfter(100);
    EXPECT_TRUE(Player.IsSolved(LevelIndex(kCategory, 0))) << "the built-in puzzle played";

    OpenLevel((HomemadeFolder + "/Home0001.kog").c_str(), kModePuzzle);
    ASSERT_TRUE(PlayingHomemadeLevel());
    std::vector<int32_t> before;
    for (int32_t i = 0; i < 3; ++i) before.push_back(Player.GetStatus(LevelIndex(kCategory, i)));
    Sim().runState = kRunStateSolved;
    ShowSolvedAndStayAfter(100);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Player.GetStatus(LevelIndex(kCategory, i)), before[size_t(i)]);
    EXPECT_TRUE(SolvedDialogRan());
}

// Solving the last unsolved puzzle of categories 0-4 goes to the category-finished dialog and
// then to the menu's mode, without the solved dialog; a puzzle solved before does not.
TEST_F(SmallDialogsTest, TheLastUnsolvedPuzzleGoesToTheMenu) {
    for (int32_t i = 1; i < 3; ++i) Player.SetStatus(LevelIndex(kCategory, i), 1);
    FangleratorSolvedShow();
    EXPECT_EQ(TakeStepRequests(), std::vector<std::string>{"ShowTypeSolved"});
    EXPECT_EQ(GameMode(), kModeMenu);
    EXPECT_EQ(Sim().runState, 1);
    EXPECT_FALSE(SolvedDialogRan());

    SetGameMode(kModePuzzle);
    Sim().runState = kRunStateSolved;
    ShowSolvedAndStayAfter(100);
    EXPECT_TRUE(TakeStepRequests().empty()) << "solved before: no category dialog again";
    EXPECT_TRUE(SolvedDialogRan());
}

// The title card shows the puzzle's name and place and asks for its goal to be said; closed, it
// clears what is still to be said.
TEST_F(SmallDialogsTest, TheTitleCardNamesThePuzzle) {
    struct Case {
        const char* path;  // null: the built-in puzzle 1 of the category
        const char* name;
        const char* place;
        std::string said;
    };
    const std::string home = HomemadeFolder + "/Home0001.kog";
    const Case cases[] = {
        {nullptr, "Puzzle 1", "Difficult # 2", "SayVoiceLine 0 301 1000"},
        {home.c_str(), "Mine", "Homemade ", "SayVoiceLine 0 601 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player.SelectLevel(LevelIndex(kCategory, 1));
        OpenLevel(c.path ? c.path : (dir_ + "/" + FixtureLevelName(kCategory, 1)).c_str(), kModePuzzle);
        MountScreenVolume("FanglerTitle.gkv");
        std::unique_ptr<ProgInterface> card(LoadProgInterface("FanglerTitle.gki", 0, nullptr));
        ASSERT_NE(card, nullptr);
        TakeStepRequests();
        FanglerTitleInit(card.get(), "FanglerTitle.gki");
        EXPECT_STREQ(dynamic_cast<GKIEditButton*>(GKFindButton(34003))->GetText(), c.name);
        EXPECT_STREQ(dynamic_cast<GKIEditButton*>(GKFindButton(34004))->GetText(), c.place);
        EXPECT_EQ(TakeStepRequests(), std::vector<std::string>{c.said});
        card.reset();
    }
    ASSERT_TRUE(platform::test::LoadInputScript("wait 300\nkey escape"));
    ShowFanglerTitle();
    const std::vector<std::string> requests = TakeStepRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "ClearVoiceQueue");
}

}  // namespace
