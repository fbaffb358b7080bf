// The playfield's small dialogs: the solved dialog's record of the solve and its follow-ups, its
// cheer, and the title card.
#include <string>
#include <vector>

#include "game/FanglerList.h"
#include "game/GenericBox.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/ProgInterface.h"
#include "game/screens/Environment.h"
#include "game/screens/FanglerTitle.h"
#include "game/screens/FangleratorSolved.h"
#include "game/screens/InfoPart.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKAnim.h"
#include "simulation/draw/PartColours.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/FrontEndTestFixture.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"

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
    // Escape closes the professor's congratulation as its close button does.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));
    FangleratorSolvedShow();
    EXPECT_EQ(TakeStepRequests(), std::vector<std::string>{"SayVoiceLine 11 6 1000"}) << "all five are done";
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

namespace {

class EnvironmentDialogTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        MountScreenVolume("Environment.gkv");
    }
    void TearDown() override {
        dialog.reset();
        FrontEndTest::TearDown();
    }
    // The dialog's interface with its init run, as the dialog shows it.
    void Open(int32_t mode) {
        SetGameMode(mode);
        dialog.reset();
        dialog.reset(LoadProgInterface("Environment.gki", 0, EnvironmentProcessLogic));
        ASSERT_NE(dialog, nullptr);
        EnvironmentInit(dialog.get(), "Environment.gki");
    }
    GKIScrollBar* Slider(uint32_t id) { return dynamic_cast<GKIScrollBar*>(GKFindButton(id)); }
    std::unique_ptr<ProgInterface> dialog;
};

// Previous from the first background gives the last of the 39, next from the last the first.
TEST_F(EnvironmentDialogTest, TheBackgroundsWrap) {
    Sim().context.SetLevelBackground(GetPartColourEntry(0));
    Open(kModeBuilder);
    ASSERT_EQ(EnvironmentState().background, 0);
    EnvironmentProcessLogic(21003, 0);
    EXPECT_EQ(EnvironmentState().background, 38);
    EnvironmentProcessLogic(21004, 0);
    EXPECT_EQ(EnvironmentState().background, 0);
    EXPECT_TRUE(PuzzleModified) << "a background chosen while building";
}

// The sliders hold the level's gravity and air; OK takes what they show. Outside the builder a
// moved slider goes back, and says why.
TEST_F(EnvironmentDialogTest, TheSlidersAreTheLevelsAndMoveOnlyWhileBuilding) {
    ASSERT_TRUE(GKAddSourceFile("Generic.gkv", 1));
    ASSERT_TRUE(LoadGenericResources());
    Sim().context.SetLevelPhysics(40, 300);
    Open(kModePuzzle);
    ASSERT_NE(Slider(21006), nullptr);
    EXPECT_EQ(Slider(21006)->max, 512);
    EXPECT_EQ(Slider(21008)->max, 128);
    EXPECT_EQ(int32_t(Slider(21006)->pos), 300);
    EXPECT_EQ(int32_t(Slider(21008)->pos), 40);
    Slider(21006)->SetPos(100);
    ASSERT_TRUE(platform::test::LoadInputScript("wait 300\ntext o"));
    EnvironmentProcessLogic(21006, 0);
    EXPECT_FALSE(platform::test::InputPending()) << "the message took the key";
    EXPECT_EQ(int32_t(Slider(21006)->pos), 300) << "set back";

    Open(kModeBuilder);
    Slider(21006)->SetPos(100.6f);
    Slider(21008)->SetPos(64);
    EnvironmentProcessLogic(21006, 0);
    EXPECT_EQ(int32_t(Slider(21006)->pos), 100) << "kept while building";
    EnvironmentProcessLogic(21001, 0);
    EXPECT_EQ(EnvironmentState().gravity, 100);
    EXPECT_EQ(EnvironmentState().air, 64);
    EXPECT_EQ(DialogResult, 21001);
}

// In a two-player match the background buttons hear nothing and show their third look.
TEST_F(EnvironmentDialogTest, TheBackgroundButtonsAreInertInAMatch) {
    Open(kModeTwoPlayer);
    for (uint32_t id : {21003u, 21004u}) {
        GKIButton* b = GKFindButton(id);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->Flags() & GKHS_NOMESSAGE) << id;
        EXPECT_FALSE(b->Flags() & GKHS_TRACK) << id;
        EXPECT_EQ(b->currentFrame, b->firstFrame + 2) << id;
    }
}

// After the dialog: the unsaved-changes flag is set only by a change, and the level takes what
// the dialog holds; Escape keeps a background chosen and drops the sliders' moves.
TEST_F(EnvironmentDialogTest, ClosingStoresAndMarksOnlyAChange) {
    Sim().context.SetLevelPhysics(67, 272);
    Sim().context.SetLevelBackground(GetPartColourEntry(5));
    const LevelHeader& h = Sim().context.levelHeader;
    SetGameMode(kModePuzzle);
    PuzzleModified = false;
    ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));
    EnvironmentShow();
    EXPECT_FALSE(PuzzleModified) << "nothing changed";
    EXPECT_EQ(h.gravity, 272);

    SetGameMode(kModeBuilder);
    // Next background (at (390, 186) of the dialog of 460 x 300 centred), then Escape.
    ASSERT_TRUE(platform::test::LoadInputScript(
        "wait 200\nmove 580 356\npress left\nwait 60\nrelease left\nwait 200\nkey escape"));
    EnvironmentShow();
    EXPECT_TRUE(PuzzleModified);
    EXPECT_EQ(h.background, GetPartColourEntry(6)) << "Escape keeps the background chosen";
    EXPECT_EQ(h.gravity, 272);
}

}  // namespace

namespace {

class InfoPartDialogTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadPartTypes(false);
        MountScreenVolume("InfoPart.gkv");
        MountScreenVolume("InfoParts.gkv");
    }
    void TearDown() override {
        dialog.reset();
        if (InfoPartState().anim) InfoPartState().anim->Remove();
        ResetInfoPartDialog();
        FrontEndTest::TearDown();
    }
    // The dialog's interface with its init run for a new part of the type, the selected part.
    void Open(int32_t type) {
        Sim().context.SelectPart(CreatePart(Sim(), type));
        ASSERT_NE(Sim().context.selectedPart, nullptr);
        dialog.reset(LoadProgInterface("InfoPart.gki", 0, InfoPartProcessLogic));
        ASSERT_NE(dialog, nullptr);
        InfoPartInit(dialog.get(), "InfoPart.gki");
    }
    static const char* Field(uint32_t id) {
        auto* f = dynamic_cast<GKIEditButton*>(GKFindButton(id));
        return f && f->GetText() ? f->GetText() : "";
    }
    std::unique_ptr<ProgInterface> dialog;
};

// The dialog names the selected part's type and describes it, and its picture is the type's own
// animation.
TEST_F(InfoPartDialogTest, ItShowsTheSelectedTypesNameDescriptionAndPicture) {
    Open(6);
    EXPECT_STREQ(Field(29005), "Hamster wheel");
    EXPECT_NE(std::string(Field(29003)).find("runs"), std::string::npos) << Field(29003);
    EXPECT_EQ(GKGetEditTopLine(29003), 0);
    ASSERT_NE(InfoPartState().anim, nullptr);
    GKIButton* picture = GKFindButton(29002);
    EXPECT_EQ(picture->drawCallback, DrawInfoPartPicture);
    EXPECT_EQ(picture->messageCallback, StepInfoPartPicture);
}

// The picture stays on frame 0 until that frame has been drawn, then moves a frame per call and
// starts again after the last.
TEST_F(InfoPartDialogTest, ThePictureWaitsForFrameZeroToBeDrawn) {
    Open(0);
    GKIButton* picture = GKFindButton(29002);
    GKAnim* anim = InfoPartState().anim;
    ASSERT_NE(anim, nullptr);
    const int32_t frames = anim->FrameCount();
    ASSERT_GT(frames, 2);
    picture->redrawCount = 1;
    StepInfoPartPicture(picture, 0);
    StepInfoPartPicture(picture, 0);
    EXPECT_EQ(InfoPartState().frame, 0) << "frame 0 not drawn yet";
    picture->redrawCount = 0;  // drawn
    StepInfoPartPicture(picture, 0);
    EXPECT_EQ(InfoPartState().frame, 0) << "the wait ends at this call";
    for (int32_t i = 1; i < frames; ++i) {
        StepInfoPartPicture(picture, 0);
        EXPECT_EQ(InfoPartState().frame, i);
        EXPECT_EQ(picture->redrawCount, 1u);
        picture->redrawCount = 0;
    }
    StepInfoPartPicture(picture, 0);
    EXPECT_EQ(InfoPartState().frame, 0) << "past the last frame";
    StepInfoPartPicture(picture, 0);
    EXPECT_EQ(InfoPartState().frame, 1) << "no second wait";
}

// Without a selected part there is nothing to tell: no dialog runs.
TEST_F(InfoPartDialogTest, NoSelectedPartShowsNothing) {
    Sim().context.ClearSelection();
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\nkey escape"));
    InfoPartShow();
    EXPECT_TRUE(platform::test::InputPending()) << "no dialog read the script";
}

}  // namespace
