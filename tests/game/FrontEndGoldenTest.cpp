// The front end's screens and dialogs of the shipped data set as the main buffer (565) shows
// them: the showcase, the intro, the loading dialog, the main menu, puzzle select with its list,
// its categories and its roll at a quarter and at three quarters, and the puzzle screen's small
// dialogs: the title card, the solved dialog and the environment dialog.
#include <string>

#include "core/GKRandom.h"
#include "game/FanglerList.h"
#include "game/screens/Amuzoria.h"
#include "game/screens/Environment.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/FanglerTitle.h"
#include "game/screens/FangleratorSolved.h"
#include "game/screens/Intro.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PlayfieldScreens.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/support/Png.h"

namespace {

class FrontEndGoldenTest : public FrontEndTest {
protected:
    // Puzzles 0 .. 10 of category 3, the first two solved; the pointer off the screen's buttons.
    void PuzzleSelect() {
        LoadPartTypes(false);
        for (int32_t i = 0; i < 11; ++i)
            BuildFixtureLevel(dir_, dir_ + "/" + FixtureLevelName(3, i),
                              "Machine number " + std::to_string(i + 1));
        Player.Reset(nullptr, nullptr);
        Player.SetCategory(3);
        Player.SetStatus(LevelIndex(3, 0), 1);
        Player.SetStatus(LevelIndex(3, 1), 1);
        FanglerSelectShow(0);
        Input("move 790 10", 2);
    }
    // A dialog shown by `show` over the first puzzle's screen, as a frame of its own loop 200 ms
    // in, then closed with Escape; the pointer off its buttons.
    template <typename Show>
    void ExpectDialogGolden(Show show, const char* name) {
        ASSERT_TRUE(platform::test::LoadInputScript("move 790 590\nwait 300\nkey escape"));
        platform::test::CaptureFrameAfter(200);
        show();
        ASSERT_EQ(platform::test::CapturedFrames().size(), 1u);
        EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(platform::test::CapturedFrames()[0]), name), "");
    }
    void FirstPuzzle() {
        LoadPartTypes();
        // The professor has introduced the tutorial already; Escape closes the title card.
        Player.SetProgressBits(Player.GetProgressBits() | 1);
        ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));
        PlayfieldFanglerRun();
        ASSERT_STREQ(Sim().context.levelHeader.name, "First Steps");
        Frames(2);
    }
};

TEST_F(FrontEndGoldenTest, TheShowcaseUncovered) {
    AmuzoriaRun();
    Frames(30);
    ExpectScreenGolden("frontend_showcase");
}

TEST_F(FrontEndGoldenTest, TheIntroAsTheTitleRises) {
    IntroShow();
    Frames(70);
    ExpectScreenGolden("frontend_intro");
}

// The loading dialog over the menu, the bar half full: a frame of the dialog's own loop.
TEST_F(FrontEndGoldenTest, TheLoadingDialogHalfWay) {
    ASSERT_TRUE(GKAddSourceFile("Parts.gkv", 1));
    GKGlobalRandom.Reset();
    platform::test::CaptureFrameAfter(422);
    MainMenuRun();
    ASSERT_EQ(platform::test::CapturedFrames().size(), 1u);
    EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(platform::test::CapturedFrames()[0]), "frontend_loading"),
              "");
}

TEST_F(FrontEndGoldenTest, TheMainMenuWithBuildLit) {
    LoadingPartsState().shown = true;
    GKGlobalRandom.Reset();
    MainMenuRun();
    const GKRect r = Rect(10006);
    Input("move " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2), 3);
    ExpectScreenGolden("frontend_main_menu");
}

TEST_F(FrontEndGoldenTest, PuzzleSelectWithItsList) {
    PuzzleSelect();
    ExpectScreenGolden("frontend_select_list");
}

TEST_F(FrontEndGoldenTest, PuzzleSelectRollsToTheCategories) {
    PuzzleSelect();
    GKIButton* roller = GKFindButton(16009);
    FanglerSelectProcessLogic(16016, 0);
    FanglerSelectRoll(roller, 0);
    for (uint32_t ms : {250u, 750u}) {
        FanglerSelectState().rollTimer.SetElapsed(ms);
        FanglerSelectRoll(roller, 0);
        CurrentLoop->Draw();
        ExpectScreenGolden(ms == 250 ? "frontend_select_roll_025" : "frontend_select_roll_075");
    }
    FanglerSelectState().rollTimer.SetElapsed(1000);
    FanglerSelectRoll(roller, 0);
    Frames(2);
    ExpectScreenGolden("frontend_select_categories");
}

TEST_F(FrontEndGoldenTest, TheTitleCardOverTheFirstPuzzle) {
    FirstPuzzle();
    ExpectDialogGolden(ShowFanglerTitle, "frontend_title_card");
}

TEST_F(FrontEndGoldenTest, TheSolvedDialogOverTheFirstPuzzle) {
    FirstPuzzle();
    Sim().runState = kRunStateSolved;
    ExpectDialogGolden(FangleratorSolvedShow, "frontend_solved");
}

// The sliders run the width of their bars, their knobs at the puzzle's gravity and air.
TEST_F(FrontEndGoldenTest, TheEnvironmentDialogOverTheFirstPuzzle) {
    FirstPuzzle();
    ExpectDialogGolden(EnvironmentShow, "frontend_environment");
}

}  // namespace
