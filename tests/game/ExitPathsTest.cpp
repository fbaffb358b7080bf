/*
 * Drives the quit and exit paths and checks what they leave behind. ConfirmQuit is run against
 * queued message-box answers or scripted input, and the tests check which box asked and with what
 * text. GameExit and FatalError are checked for their effects on the profile, the scratch level,
 * the window buffers and the part pool. The end of the program arrives as a thrown ProcessExited
 * that carries the exit code, so each test catches it and goes on checking. The holiday flags are
 * checked for each date and for the Holidays setting.
 */
#include "game/ConfirmQuit.h"
#include "game/GameMain.h"
#include "game/Holidays.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/headless/TestScreen.h"
#include "simulation/parts/Beams.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/GameTestFixture.h"

using namespace platform;

class ExitPathsTest : public GameTest {
protected:
    // The game's window, shown or minimised; the system box asks only while it is minimised.
    void OpenWindow(bool minimised) {
        OpenMainWindow();
        ASSERT_NE(MainWindow::Frame(), 0u);
        if (minimised) ShowWindowAs(MainWindow::Frame(), SW_MINIMIZE);
        ASSERT_EQ(IsWindowMinimised(MainWindow::Frame()), minimised);
    }
    // Whether the quit request ended the program (always with code 0).
    static bool Quits() {
        // A normal return from ConfirmQuit means the player chose to go on, so only the exception
        // reports a quit.
        try {
            ConfirmQuit();
        } catch (const ProcessExited& e) {
            EXPECT_EQ(e.code, 0);
            return true;
        }
        return false;
    }
};

// The question depends on both mode and flag. Modes 1, 6 and 8 with unsaved changes ask about
// them, while mode 1 unmodified, mode 2 modified and mode 0 all ask the plain question.
TEST_F(ExitPathsTest, ConfirmQuitAsksByModeAndFlags) {
    WriteQuitTexts();
    OpenWindow(true);
    struct Case {
        int mode;
        bool modified;
        const char* question;
    };
    const Case cases[] = {
        {1, true, "Unsaved changes: quit?"},
        {6, true, "Unsaved changes: quit?"},
        {8, true, "Unsaved changes: quit?"},
        {1, false, "Quit now?"},
        {2, true, "Quit now?"},
        {0, false, "Quit now?"},
    };
    for (const Case& c : cases) {
        SetGameMode(c.mode);
        PuzzleModified = c.modified;
        // The one box that ConfirmQuit shows takes the queued answer. IDNO makes the call return,
        // so the same window serves every case.
        test::QueueMessageBoxAnswer(IDNO);
        ConfirmQuit();  // no: returns
        ASSERT_FALSE(test::MessageBoxes().empty());
        EXPECT_EQ(test::MessageBoxes().back().text, c.question) << c.mode << " " << c.modified;
        EXPECT_EQ(test::MessageBoxes().back().caption, "Quit caption");
    }
    // Reaching FAIL would mean that yes returned instead of throwing.
    test::QueueMessageBoxAnswer(IDYES);
    try {
        ConfirmQuit();
        FAIL() << "yes must end the program";
    } catch (const ProcessExited& e) {
        EXPECT_EQ(e.code, 0);
    }
}

// Yes quits, no goes on, and a box that cannot be shown (answer 0) never keeps the program open.
TEST_F(ExitPathsTest, QuitQuestionAnswers) {
    struct Case {
        int answer;
        bool quits;
    };
    const Case cases[] = {{IDYES, true}, {IDNO, false}, {0, true}};
    OpenWindow(true);
    for (const Case& c : cases) {
        test::QueueMessageBoxAnswer(c.answer);
        EXPECT_EQ(Quits(), c.quits) << "answer " << c.answer;
    }
}

TEST_F(ExitPathsTest, QuickExitEndsWithoutAQuestion) {
    // No window is opened here, so the empty box list shows that the setting ended the program
    // before any question was asked.
    GKSetProfileInt(nullptr, "QuickExit", 1, nullptr);
    EXPECT_THROW(ConfirmQuit(), ProcessExited);
    EXPECT_TRUE(test::MessageBoxes().empty());
}

TEST_F(ExitPathsTest, WithoutAQuestionTextTheBuiltInOneIsAsked) {
    // WriteQuitTexts is not called, so the built-in text is the one asked.
    OpenWindow(true);
    test::QueueMessageBoxAnswer(IDNO);
    ConfirmQuit();
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(test::MessageBoxes()[0].text, kBuiltInQuitQuestion);
}

// In a shown window the game's own box asks: its first button quits, the second goes on; Escape,
// held or not, keeps the game; a second close while it shows is ignored (no second box), and
// the system asking again is yes. (A quit destroys the window: one case per test.)
class ShownWindowQuitTest : public ExitPathsTest, public testing::WithParamInterface<int> {};

TEST_P(ShownWindowQuitTest, AsksWithTheGamesBox) {
    struct Case {
        const char* name;
        const char* script;
        bool quits;
    };
    const Case cases[] = {
        {"no", "text n\n", false},
        {"yes", "text y\n", true},
        {"escape", "key escape\n", false},
        {"held escape", "keydown escape\nwait 300\nkeydown escape\nwait 300\nkeydown escape\nwait 300\n",
         false},
        {"a second close, then no", "close\nwait 100\ntext n\n", false},
        {"a second close, then yes", "close\nwait 100\ntext y\n", true},
        {"the system asks again", "terminate\n", true},
    };
    // A parameter picks one case per test, because a quit destroys the window. The Range(0, 7)
    // below must match the seven cases.
    const Case& c = cases[GetParam()];
    WriteQuitTexts();
    OpenWindow(false);
    ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
    // The first wait lets the game's box appear before the case's input acts on it.
    ASSERT_TRUE(test::LoadInputScript(std::string("wait 100\n") + c.script + "wait 100000\nmove 1 1\n"));
    EXPECT_EQ(Quits(), c.quits) << c.name;
    // An empty system-box list shows that the game's own box took the answer.
    EXPECT_TRUE(test::MessageBoxes().empty()) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Answers, ShownWindowQuitTest, testing::Range(0, 7));

// Enter and Escape at the quit box put the pointer on the button they press, wherever the
// letterboxed picture lies in the real window: Escape's is the second button (No).
TEST_F(ExitPathsTest, TheQuitBoxsKeysPointAtItsButtonsInALetterboxedScreen) {
    struct Case {
        Size window;
        bool wholeSteps;
    };
    const Case cases[] = {
        {{1024, 768}, true}, {{1024, 768}, false}, {{1920, 1080}, true}, {{3840, 2160}, true}};
    WriteQuitTexts();
    OpenWindow(false);
    ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
    // This rectangle is in the 800 x 600 picture's coordinates. ToWindow maps it through the
    // current letterbox, so one rectangle checks every window size.
    const Rect no{201 + 212, 166 + 156, 129, 45};  // the box centred in 800 x 600, its second button
    for (const Case& c : cases) {
        test::SetWindowPixels(c.window, c.wholeSteps);
        // The warp count is read before each case, so the later comparison proves that this case
        // moved the pointer.
        const int warps = test::RealWindow().warps;
        ASSERT_TRUE(test::LoadInputScript("wait 100\nkey escape\nwait 100000\nmove 1 1\n"));
        EXPECT_FALSE(Quits()) << c.window.w;
        EXPECT_GT(test::RealWindow().warps, warps) << c.window.w;
        EXPECT_TRUE(test::WindowLetterbox().ToWindow(no).Contains(test::RealWindow().lastWarp))
            << c.window.w << " x " << c.window.h << ": the pointer went to " << test::RealWindow().lastWarp.x
            << ", " << test::RealWindow().lastWarp.y;
    }
}

TEST_F(ExitPathsTest, WithoutTheGamesBoxTheSystemBoxAsksTheBuiltInQuestion) {
    WriteQuitTexts();
    OpenWindow(false);
    test::QueueMessageBoxAnswer(IDNO);
    ConfirmQuit();
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(test::MessageBoxes()[0].text, kBuiltInQuitQuestion);
    EXPECT_EQ(test::MessageBoxes()[0].caption, "Quit caption");
}

TEST_F(ExitPathsTest, GameExitWritesLastUserAndDeletesTheScratchLevel) {
    std::string level = ScratchFilePath("TEMP.LEV");
    ASSERT_TRUE(WriteFileAtomic(level, "x", 1));
    GameText::Load();
    // The trailing slash matters because save paths are formed by appending file names to this
    // folder.
    SaveFolder = dir_ + "/";
    Player.Load("Fanglerators07.sav");
    // The catch is only for the exception: the checks below run whether or not GameExit throws.
    try {
        GameExit();
    } catch (const ProcessExited& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_FALSE(FileExists(level));
    EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "", nullptr), "Fanglerators07.sav");
    // The record loaded as Fanglerators07.sav must be copied to Fanglerators.sav on exit.
    EXPECT_TRUE(FileExists(dir_ + "/Fanglerators.sav")) << "the numbered save is copied into the shared one";
}

// A quit before the record is loaded (at the data-disc prompt) keeps the last player.
TEST_F(ExitPathsTest, GameExitBeforeARecordLoadedKeepsLastUser) {
    GKSetProfileString("Database", "LastUser", "Fanglerators03.sav", nullptr);
    GameText::Load();
    SaveFolder = dir_ + "/";
    // With no record loaded, neither LastUser nor the shared save is written, as the two checks
    // show.
    EXPECT_THROW(GameExit(), ProcessExited);
    EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "", nullptr), "Fanglerators03.sav");
    EXPECT_FALSE(FileExists(dir_ + "/Fanglerators.sav"));
}

TEST_F(ExitPathsTest, GameExitReleasesTheWindowBuffersLeft) {
    // The buffer is left unowned on purpose, so only GameExit's release can remove it from the
    // list.
    new GKWinBuffer(8, 8, 16, true);
    EXPECT_THROW(GameExit(), ProcessExited);
    int left = 0;
    // The buffers form a ring that starts at GKCurrentBuffer, and the walk stops on returning to
    // it. A null current buffer means no buffers, so left stays 0.
    if (GKBuffer* b = GKCurrentBuffer) do {
            left += b->Kind() == GKBufferWindow;
            b = b->Next();
        } while (b != GKCurrentBuffer);
    EXPECT_EQ(left, 0);
}

// The playfield's parts go back to the pool with what they hold: the process ends with the pool,
// and nothing else points at a lamp's beam block.
TEST_F(ExitPathsTest, GameExitGivesThePlacedPartsBackWithWhatTheyHold) {
    // A pool of two records makes the count at the end exact: the lamp's record must return for
    // FreePartCount to be 2.
    ASSERT_TRUE(AllocPartPool(Sim(), 2));
    Part* lamp = CreatePart(Sim(), kRedLamp);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(BeamPoints(lamp), nullptr);
    // Putting the lamp on a list makes GameExit take it off that list, rather than find it only in
    // the pool.
    MovePartToList(Sim(), lamp);
    EXPECT_THROW(GameExit(), ProcessExited);
    EXPECT_EQ(FixedPartList(Sim()).next, nullptr);
    EXPECT_EQ(MovingPartList(Sim()).next, nullptr);
    EXPECT_EQ(FreePartCount(Sim()), 2) << "every record is back in the pool";
    // The lamp pointer can still be read after exit because its record stays in the pool's memory.
    EXPECT_EQ(BeamPoints(lamp), nullptr) << "the beam block went with its lamp";
}

// FatalError must leave the scratch level in place, and LastUser must stay unset, so the default
// "none" comes back.
TEST_F(ExitPathsTest, FatalErrorExitsThreeAndWritesNothing) {
    std::string level = ScratchFilePath("TEMP.LEV");
    ASSERT_TRUE(WriteFileAtomic(level, "x", 1));
    try {
        FatalError();
    } catch (const ProcessExited& e) {
        EXPECT_EQ(e.code, 3);
    }
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(test::MessageBoxes()[0].text,
              "A fatal internal error has occurred.  The program has been terminated.");
    EXPECT_EQ(test::MessageBoxes()[0].caption, "Fatal Error");
    EXPECT_EQ(test::MessageBoxes()[0].flags, MB_ICONHAND);
    EXPECT_TRUE(FileExists(level));
    EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "none", nullptr), "none");
}

TEST_F(ExitPathsTest, HolidayFlagsByDateAndSetting) {
    struct Case {
        int month, day;
        int valentine, patrick, halloween, christmas;
    };
    // Only the exact day sets a flag: 12/24 and 1/1 set none.
    const Case cases[] = {{2, 14, 1, 0, 0, 0},  {3, 17, 0, 1, 0, 0},  {10, 31, 0, 0, 1, 0},
                          {12, 25, 0, 0, 0, 1}, {12, 24, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SetHolidayFlagsForDate(c.month, c.day);
        EXPECT_EQ(HolidayValentine, c.valentine);
        EXPECT_EQ(HolidayStPatrick, c.patrick);
        EXPECT_EQ(HolidayHalloween, c.halloween);
        EXPECT_EQ(HolidayChristmas, c.christmas);
    }
    // With the Holidays setting at 1, all four flags are set on any date, so June 1 sums to 4.
    GKSetProfileInt(nullptr, "Holidays", 1, nullptr);
    SetHolidayFlagsForDate(6, 1);
    EXPECT_EQ(HolidayValentine + HolidayStPatrick + HolidayHalloween + HolidayChristmas, 4);
}
