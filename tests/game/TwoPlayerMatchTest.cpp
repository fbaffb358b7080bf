// The two-player match by scripted input on two puzzles of the two-player category: turns that end
// by the clock or the button, a clock that stands still through dialogs and runs, the scores that
// end a match, quitting, and the rolling digits.
#include <string>
#include <vector>

#include "game/GenericBox.h"
#include "game/LevelFile.h"
#include "game/OpenLevel.h"
#include "game/ProgramLoop.h"
#include "game/TwoPlayerMatch.h"
#include "game/TwoPlayerState.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/Playfield2Play.h"
#include "game/screens/PlayfieldScreens.h"
#include "platform/Clock.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/FrontEndTestFixture.h"

namespace {

constexpr int32_t kTwoPlayerCategory = 5;

class TwoPlayerMatchTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadingPartsState().shown = true;
        ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1));
        // One puzzle in each category before the match's, and two in it.
        for (int32_t category = 0; category < kTwoPlayerCategory; ++category)
            BuildFixtureLevel(dir_, dir_ + "/" + FixtureLevelName(category, 0),
                              "Puzzle " + std::to_string(category));
        for (int32_t n = 0; n < 2; ++n)
            BuildFixtureLevel(dir_, dir_ + "/" + FixtureLevelName(kTwoPlayerCategory, n),
                              "Match " + std::to_string(n));
        LoadPartTypes(false);
        ASSERT_EQ(CategorySize(kTwoPlayerCategory), 2);
        Player.SetSignedIn(true);
        Player.SelectLevel(2);
        TwoPlayerTurn& t = TwoPlayerState();
        t.gamesPerMatch = 3;
        t.turnSeconds[0] = 10;
        t.turnSeconds[1] = 20;
        std::snprintf(t.name[0], sizeof t.name[0], "Ann");
        std::snprintf(t.name[1], sizeof t.name[1], "Bob");
    }

    // Starts the match and plays its first frame: the first turn is player 0's, told by a message
    // that Enter closes.
    void StartMatch() {
        SetGameMode(kModeMenu);
        ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));  // the title card
        Playfield2PlayRun();
        ASSERT_EQ(GameMode(), kModeTwoPlayer);
        ASSERT_NE(GKFindButton(kClockTens), nullptr);
        TakeEffectsPlayed();
        Input("wait 100\nkey return", 2);
    }
    static TwoPlayerTurn& T() { return TwoPlayerState(); }
    static int32_t Remaining() { return TwoPlayerMatch().remainingMs; }
    // A game won by `player`, as a solved run scores it; `answer` closes the score message.
    void Win(int32_t player, const std::string& answer) {
        T().currentPlayer = player;
        Sim().runState = kRunStateSolved;
        ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + answer + "\nwait 200\nkey escape"));
        EXPECT_TRUE(ScoreSolvedRun());
    }
};

TEST_F(TwoPlayerMatchTest, TheFirstTurnIsPlayerZerosAndTheClockEndsIt) {
    StartMatch();
    EXPECT_EQ(T().currentPlayer, 0);
    EXPECT_EQ(T().lastLevel, CurrentLevelIndex);
    EXPECT_EQ(Player.GetCategory(), kTwoPlayerCategory);
    EXPECT_EQ(Sim().context.levelHeader.background, kPlayerColour[0]);
    EXPECT_STREQ(T().message, "Ann, it is your turn.");
    EXPECT_EQ(TakeEffectsPlayed(), std::vector<uint32_t>{kTurnSound});
    EXPECT_EQ(T().clockRunning, 1);
    EXPECT_GT(Remaining(), 9000);
    EXPECT_LE(Remaining(), 10000);
    // Ten seconds later the turn is Bob's, with his colour, the sound and his twenty seconds.
    // Frames until the turn passes (ten seconds of 20 ms frames); Enter closes its message.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 10100\nkey return"));
    for (int i = 0; i < 600 && T().currentPlayer == 0; ++i) Frames(1);
    EXPECT_EQ(T().currentPlayer, 1);
    EXPECT_EQ(Sim().context.levelHeader.background, kPlayerColour[1]);
    EXPECT_STREQ(T().message, "Bob, it is your turn.");
    EXPECT_EQ(TakeEffectsPlayed(), std::vector<uint32_t>{kTurnSound});
    EXPECT_GT(Remaining(), 19000);
    // The end-of-turn button ends it at the next frame.
    Playfield2PlayProcessLogic(kEndTurn, 0);
    Input("wait 100\nkey return", 2);
    EXPECT_EQ(T().currentPlayer, 0);
}

TEST_F(TwoPlayerMatchTest, ADialogOrARunCostsNoTurnTime) {
    StartMatch();
    Frames(5);
    const int32_t before = Remaining();
    // The quit question stays open for ten seconds, then Cancel keeps the match.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 10000\ntext c"));
    Playfield2PlayProcessLogic(kPfQuit, 0);
    Frames(2);
    EXPECT_EQ(GameMode(), kModeTwoPlayer);
    EXPECT_EQ(T().currentPlayer, 0) << "the turn goes on";
    EXPECT_GT(Remaining(), before - 200);
    // A run of five seconds: the clock is not seen while the machine runs.
    const int32_t beforeRun = Remaining();
    Sim().runState = kRunStateRunning;
    Frames(250);
    Sim().runState = kRunStateStopped;
    Frames(2);
    EXPECT_EQ(T().currentPlayer, 0);
    EXPECT_GT(Remaining(), beforeRun - 200);
}

TEST_F(TwoPlayerMatchTest, ThreeGamesEndAtTwoNil) {
    StartMatch();
    const int32_t first = CurrentLevelIndex;
    Win(0, "text n");
    EXPECT_EQ(T().score[0], 1);
    EXPECT_STREQ(T().message, "Bob has to win the next game, or Ann wins the match. Play on?");
    EXPECT_EQ(GameMode(), kModeTwoPlayer);
    EXPECT_NE(CurrentLevelIndex, first) << "the next puzzle";
    EXPECT_EQ(T().currentPlayer, 1) << "a solved game passes the turn";
    Win(0, "text m");
    EXPECT_EQ(T().score[0], 2);
    EXPECT_STREQ(T().message, "Ann wins the match!");
    EXPECT_EQ(GameMode(), kModeMenu);
    // The screen leaves for the menu and the level played before the match.
    Playfield2PlayProcessLogic(0, 0);
    EXPECT_NE(GKFindButton(10005), nullptr) << "the main menu";
    EXPECT_EQ(CurrentLevelIndex, 2);
}

TEST_F(TwoPlayerMatchTest, FourGamesEndAtTwoAllWonByPlayerZero) {
    T().gamesPerMatch = 4;
    StartMatch();
    Win(1, "text n");
    EXPECT_STREQ(T().message, "Bob wins this game!");
    Win(0, "text n");
    EXPECT_STREQ(T().message, "Ann wins this game!");
    Win(0, "text n");
    EXPECT_STREQ(T().message, "Bob has to win the next game, or Ann wins the match. Play on?");
    EXPECT_EQ(GameMode(), kModeTwoPlayer);
    Win(1, "key escape");
    EXPECT_EQ(T().score[0], 2);
    EXPECT_EQ(T().score[1], 2);
    EXPECT_STREQ(T().message, "Ann wins the match!") << "a tie goes to player 0";
    EXPECT_EQ(GameMode(), kModeMenu) << "Escape ends the match";
}

TEST_F(TwoPlayerMatchTest, LevelScoresOneGameFromTheEndSayItIsOpen) {
    T().gamesPerMatch = 5;
    StartMatch();
    for (int32_t player : {0, 1, 0}) Win(player, "text n");
    EXPECT_STREQ(T().message, "Bob has to win the next game, or Ann wins the match. Play on?");
    Win(1, "text n");
    EXPECT_STREQ(T().message, "The scores are level: the next game may decide the match. Play on?");
    EXPECT_EQ(GameMode(), kModeTwoPlayer);
}

TEST_F(TwoPlayerMatchTest, QuittingAsksThenGoesBackToTheMenu) {
    StartMatch();
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\ntext o"));
    Playfield2PlayProcessLogic(kPfQuit, 0);
    EXPECT_EQ(GameMode(), kModeMenu);
    EXPECT_NE(GKFindButton(10005), nullptr);
    EXPECT_EQ(CurrentLevelIndex, 2);
}

TEST_F(TwoPlayerMatchTest, OneNewPartATurn) {
    StartMatch();
    EXPECT_TRUE(CanTakePart());
    Part part{};
    NoteTakenPart(&part);
    NotePlacedPart(&part);
    EXPECT_FALSE(CanTakePart()) << "a second part from the bin is refused";
    Playfield2PlayProcessLogic(kEndTurn, 0);
    Input("wait 100\nkey return", 2);
    EXPECT_TRUE(CanTakePart()) << "the next turn may take one again";
}

// The match screen at the first turn, then its clock digits with 19.92 s left: the tens and the
// seconds each a third of the way to the next digit.
TEST_F(TwoPlayerMatchTest, TheScreenAndItsClockMidRoll) {
    StartMatch();
    Input("move 790 590", 2);
    ExpectScreenGolden("twoplayer_screen");
    SetTurnClock(19920);
    CurrentLoop->Draw();
    const GKRect tens = GKFindButton(kClockTens)->Bounds(), tenths = GKFindButton(kClockTenths)->Bounds();
    const int32_t right = tenths.x + tenths.w, bottom = std::max(tens.y + tens.h, tenths.y + tenths.h);
    EXPECT_EQ(png::CompareWithGolden(
                  *CroppedBuffer(*MainWindow::MainBuffer(), tens.x, tens.y, right - tens.x, bottom - tens.y),
                  "twoplayer_clock_mid_roll"),
              "");
}

TEST_F(TwoPlayerMatchTest, TheCountersRollTheirDigits) {
    struct Case {
        int32_t remaining;
        int32_t tens, seconds, tenths;
    };
    // clang-format off
    const Case cases[] = {
        {90000, 9 * 36 - 10, 0 * 36 - 10 + 360, 0 * 36 - 10 + 360},
        {5999,  0 * 36 - 10 + 360, 5 * 36 - 10 + 35, 9 * 36 - 10},
        {5851,  0 * 36 - 10 + 360, 5 * 36 - 10, 8 * 36 - 10},
        {5850,  0 * 36 - 10 + 360, 5 * 36 - 10, 8 * 36 - 10},
        {0,     360 - 10, 360 - 10, 360 - 10},
        {29999, 2 * 36 - 10 + 35, 9 * 36 - 10 + 35, 9 * 36 - 10},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        TwoPlayerMatch().remainingMs = c.remaining;
        EXPECT_EQ(RollingCounterPosition(kClockTens), c.tens);
        EXPECT_EQ(RollingCounterPosition(kClockSeconds), c.seconds);
        EXPECT_EQ(RollingCounterPosition(kClockTenths), c.tenths);
    }
    T().score[0] = 0;
    T().score[1] = 3;
    EXPECT_EQ(RollingCounterPosition(kScore0), 180 - 5);
    EXPECT_EQ(RollingCounterPosition(kScore1), 3 * 18 - 5);
    EXPECT_EQ(RollingCounterPosition(kPfRun), -1);
}

}  // namespace
