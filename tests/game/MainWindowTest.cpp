/*
 * Drives the game's main window through the headless test backend. Each test sets a fake desktop
 * depth and size, writes keys in the "WinInfo" profile section, creates the window, and pumps the
 * message queue. It then checks the display mode, the frame and game window placement, the main
 * buffer, the message boxes shown and the frames presented. The fixture clears every layer and the
 * saved placement before each test, and Reset does the same between loop cases, so keys written by
 * one case never reach the next. Program exit is turned into an exception by an exit hook, so a
 * test can check the exit code.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/GKConfig.h"
#include "game/ConfirmQuit.h"
#include "game/GameMain.h"
#include "game/GameReset.h"
#include "game/GameText.h"
#include "game/MainWindow.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKScreenBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "platform/WindowReports.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"
#include "ui/GKApp.h"
#include "ui/GKWindow.h"

using namespace platform;

namespace {

// Thrown by ThrowOnExit so a test can catch the program's exit and read its code instead of the
// process ending.
struct ExitCalled {
    int code;
};
[[noreturn]] void ThrowOnExit(int code) { throw ExitCalled{code}; }

// Every layer fresh (the game's too) and no window placement saved.
class MainWindowTest : public UiTest {
protected:
    // The WinInfo section is emptied after the UI layers are up, so CreateMainWindow finds no
    // placement or mode keys from an earlier test.
    void SetUp() override {
        ResetGame();
        UiTest::SetUp();
        GKSetProfileString("WinInfo", nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // The exit hook is removed first, so an exit during teardown or a later test ends normally
        // instead of throwing ExitCalled.
        SetExitHook(nullptr);
        ResetGame();
        UiTest::TearDown();
    }
    // Back to the start within a test, as between tests.
    static void Reset() {
        // Same clearing as between tests, with the virtual clock switched back on and the WinInfo
        // section emptied again; loop cases call it before each CreateMainWindow.
        ResetAllLayers();
        UseVirtualClock(true);
        GKSetProfileString("WinInfo", nullptr, nullptr, nullptr);
    }
    static void Desktop(int bits, int w, int h) {
        // Both values must be set before CreateMainWindow, which reads them to choose the display
        // mode.
        test::SetDesktopDepth(bits);
        test::SetScreenSize({w, h});
    }
    // The main window made for windowed play on a desktop of w x h at 32 bits.
    static void CreateWindowed(int w, int h) {
        // Both keys are 0, so play is windowed; the desktop must still be large and deep enough,
        // since the cases below show 640x480 or 8 bits forcing full screen.
        Desktop(32, w, h);
        GKSetProfileInt("WinInfo", "AppFullscreen", 0, nullptr);
        GKSetProfileInt("WinInfo", "MainFullScreen", 0, nullptr);
        CreateMainWindow();
    }
    static void Pump() {
        // Dispatches until the queue is empty, so resizes from creation and events queued with
        // QueueInputEvent take effect before the checks.
        Message m;
        while (PeekWindowMessage(m, PeekMode::Remove)) DispatchWindowMessage(m);
    }
    static GKRect Placement(WindowId w) {
        // Converts the platform Rect to a GKRect so Same can compare it with the expected
        // placement.
        Rect r = WindowRect(w);
        return {r.x, r.y, r.w, r.h};
    }
};

// Field-by-field equality of two rectangles.
bool Same(GKRect a, GKRect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST_F(MainWindowTest, CreationChoosesTheDisplayMode) {
    struct Case {
        int bits, w, h;
        int appFullScreenKey;  // -1: not set
        int mainFullScreenKey;
        bool fullScreen;
        bool maximised;
        GKRect gameWindow;  // in the frame's client area
    };
    // Both keys 0 on 1024x768 gives a windowed frame. MainFullScreen 1 maximises it, with the
    // 800x600 game window centred: (1024-800)/2 = 112 and (768-600)/2 = 84. An unset AppFullscreen
    // key gives full screen. So does a desktop smaller than 800x600 or one of 8 bits. A 16-bit
    // desktop still allows windowed play.
    const Case cases[] = {
        {32, 1024, 768, 0, 0, false, false, {0, 0, 800, 600}},
        {32, 1024, 768, 0, 1, false, true, {112, 84, 800, 600}},
        {32, 1024, 768, -1, 0, true, false, {0, 0, 800, 600}},
        {32, 640, 480, 0, 0, true, false, {0, 0, 800, 600}},  // a desktop smaller than the game
        {8, 1024, 768, 0, 0, true, false, {0, 0, 800, 600}},  // a desktop of fewer than 16 bits
        {16, 1024, 768, 0, 0, false, false, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits " << c.w << "x" << c.h << " key " << c.appFullScreenKey);
        // Clears the window and profile keys left by the previous case.
        Reset();
        Desktop(c.bits, c.w, c.h);
        if (c.appFullScreenKey >= 0) GKSetProfileInt("WinInfo", "AppFullscreen", c.appFullScreenKey, nullptr);
        GKSetProfileInt("WinInfo", "MainFullScreen", c.mainFullScreenKey, nullptr);
        CreateMainWindow();
        Pump();
        EXPECT_EQ(MainWindow::AppFullScreen(), c.fullScreen);
        EXPECT_EQ(ScreenFullScreen(), c.fullScreen);
        EXPECT_EQ(IsWindowMaximised(MainWindow::Frame()), c.maximised);
        EXPECT_TRUE(IsWindowShown(MainWindow::Frame()));
        if (c.fullScreen) {
            // In full screen the frame sits at the origin with the game's own size, whatever the
            // desktop size was.
            EXPECT_TRUE(Same(Placement(MainWindow::Frame()), {0, 0, 800, 600}));
        }
        EXPECT_TRUE(Same(Placement(MainWindow::GameWindow()), c.gameWindow));
        ASSERT_NE(MainWindow::MainBuffer(), nullptr);
        // Creation makes the main buffer the current drawing target.
        EXPECT_EQ(GKCurrentBuffer, MainWindow::MainBuffer());
        EXPECT_TRUE(MainWindow::MainBuffer()->Flags() & GKDrawDirty);
        // The buffer is 565 whatever the desktop depth, and the default pixel format is set to
        // match.
        EXPECT_EQ(MainWindow::MainBuffer()->GetPixelFormat(), GKPixelFormat565);
        EXPECT_EQ(GKDefaultPixelFormat, uint32_t(GKPixelFormat565));
        // Even when a small or shallow desktop forces full screen, creation shows no message box.
        EXPECT_TRUE(test::MessageBoxes().empty());
    }
    // On a 640 x 480 desktop the game window fills the screen by default.
    Reset();
    Desktop(32, 640, 480);
    CreateMainWindow();
    EXPECT_TRUE(MainWindow::ChildFullScreen());
    GKRect placed = MainWindow::ChildPlacement();
    // The child placement's x is kept to a multiple of 4.
    EXPECT_EQ(placed.x % 4, 0);
}

TEST_F(MainWindowTest, AltEnterSwitchesBothWaysAndThePictureSurvives) {
    // With AppFullscreen unset, creation still chooses full screen even though MainFullScreen is
    // 0.
    Desktop(16, 1024, 768);
    GKSetProfileInt("WinInfo", "MainFullScreen", 0, nullptr);
    CreateMainWindow();
    ASSERT_TRUE(MainWindow::AppFullScreen());
    GKWinDDBuffer* b = MainWindow::MainBuffer();
    b->SetColor(0x10000FF);
    b->SetFlags(GKDrawFill);
    GKRect r{100, 100, 50, 40};
    b->DrawRect(&r);
    // The pixel inside the rectangle must differ from one outside it, so the later checks cannot
    // pass on an untouched buffer.
    const uint32_t red = b->GetPixel(120, 120);
    ASSERT_NE(red, b->GetPixel(10, 10));

    // -1 toggles the mode; 0 asks for windowed and 1 for full screen, as used further down.
    MainWindow::SwitchDisplayMode(-1);
    EXPECT_FALSE(MainWindow::AppFullScreen());
    EXPECT_FALSE(ScreenFullScreen());
    // The same buffer object and its pixels survive the switch, so nothing has to be redrawn.
    EXPECT_EQ(b, MainWindow::MainBuffer());
    EXPECT_EQ(b->GetPixel(120, 120), red);
    // Windowed, the frame is centred on the 1024x768 desktop at (112, 84).
    EXPECT_TRUE(Same(Placement(MainWindow::Frame()), {112, 84, 800, 600}));
    EXPECT_EQ(test::ShownFrame().size, (Size{800, 600}));
    // The shown frame is 16-bit, so it is compared with the low 16 bits of the buffer pixel.
    EXPECT_EQ(test::ShownFrame().At(120, 120), uint16_t(red));

    MainWindow::SwitchDisplayMode(-1);
    EXPECT_TRUE(MainWindow::AppFullScreen());
    EXPECT_TRUE(ScreenFullScreen());
    EXPECT_EQ(b->GetPixel(120, 120), red);
    EXPECT_EQ(test::ShownFrame().At(120, 120), uint16_t(red));
    EXPECT_TRUE(test::MessageBoxes().empty());
    MainWindow::SwitchDisplayMode(1);  // already there: nothing
    EXPECT_TRUE(MainWindow::AppFullScreen());
}

TEST_F(MainWindowTest, WindowedPlayRefusedByTheDesktopSaysWhy) {
    struct Case {
        int bits, w, h;
        int section, item;
    };
    // An 8-bit desktop is expected to report text 5/0, and a 640x480 desktop text 5/1.
    for (Case c : {Case{8, 1024, 768, 5, 0}, Case{32, 640, 480, 5, 1}}) {
        Reset();
        Desktop(c.bits, c.w, c.h);
        CreateMainWindow();
        MainWindow::SwitchDisplayMode(0);
        EXPECT_TRUE(MainWindow::AppFullScreen());
        ASSERT_EQ(test::MessageBoxes().size(), 1u);
        const char* text = GameText::Get(c.section, c.item);
        // When GameText has no string for the pair, only the number of boxes is checked.
        if (text) {
            EXPECT_EQ(test::MessageBoxes()[0].text, text);
        }
    }
}

TEST_F(MainWindowTest, AFailedWindowedSwitchStaysFullScreen) {
    Desktop(32, 1024, 768);
    CreateMainWindow();
    // Makes the backend's screen mode change fail.
    test::SetScreenModeFails(true, false);
    MainWindow::SwitchDisplayMode(0);
    EXPECT_TRUE(MainWindow::AppFullScreen());
    ASSERT_NE(MainWindow::MainBuffer(), nullptr);
    // After the failed switch the buffer still has its surfaces, and one box whose text mentions
    // "window" explains the refusal.
    EXPECT_TRUE(MainWindow::MainBuffer()->HasSurfaces());
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_NE(test::MessageBoxes()[0].text.find("window"), std::string::npos);
}

TEST_F(MainWindowTest, ADesktopOfFewerThan16BitsWhileWindowedGoesFullScreen) {
    CreateWindowed(1024, 768);
    ASSERT_FALSE(MainWindow::AppFullScreen());
    // Reports a display change to 8 bits at 1024x768; wParam carries the depth and lParam the
    // packed size.
    SendWindowMessage(MainWindow::Frame(), WM_DISPLAYCHANGE, 8, PackPoint(1024, 768));
    EXPECT_TRUE(MainWindow::AppFullScreen());
}

TEST_F(MainWindowTest, PlacementIsSavedAndRestored) {
    CreateWindowed(1280, 1024);
    Pump();
    // The user moves the window.
    InputEvent moved;
    moved.kind = InputEventKind::Moved;
    // 203 is saved as ChildX 200, rounded down to a multiple of 4, while y 150 is kept as given.
    moved.x = 203;
    moved.y = 150;
    test::QueueInputEvent(moved);
    Pump();
    // Destroy writes the placement and both mode keys into WinInfo.
    MainWindow::Destroy();
    EXPECT_EQ(GKGetProfileInt("WinInfo", "ChildX", -1, nullptr), 200);
    EXPECT_EQ(GKGetProfileInt("WinInfo", "ChildY", -1, nullptr), 150);
    EXPECT_EQ(GKGetProfileInt("WinInfo", "ChildW", -1, nullptr), 800);
    EXPECT_EQ(GKGetProfileInt("WinInfo", "MainFullScreen", -1, nullptr), 0);
    EXPECT_EQ(GKGetProfileInt("WinInfo", "AppFullscreen", -1, nullptr), 0);

    Reset();
    GKSetProfileInt("WinInfo", "ChildX", 200, nullptr);  // Reset cleared the section; put back what was saved
    GKSetProfileInt("WinInfo", "ChildY", 150, nullptr);
    GKSetProfileInt("WinInfo", "AppFullscreen", 0, nullptr);
    GKSetProfileInt("WinInfo", "MainFullScreen", 0, nullptr);
    Desktop(32, 1280, 1024);
    CreateMainWindow();
    // Creation places the frame at the saved position, with the game's 800x600 size.
    EXPECT_TRUE(Same(Placement(MainWindow::Frame()), {200, 150, 800, 600}));
}

TEST_F(MainWindowTest, ADesktopBelow8BitsEndsTheProgram) {
    Desktop(4, 1024, 768);
    // Exit then throws ExitCalled out of CreateMainWindow.
    SetExitHook(ThrowOnExit);
    try {
        CreateMainWindow();
        // Reached only if CreateMainWindow returns instead of exiting.
        FAIL() << "no exit";
    } catch (const ExitCalled& e) {
        EXPECT_EQ(e.code, 0);
    }
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    // The one message box uses the hand icon, and no frame window exists afterwards.
    EXPECT_EQ(test::MessageBoxes()[0].flags & MB_ICONMASK, MB_ICONHAND);
    EXPECT_EQ(MainWindow::Frame(), 0u);
}

TEST_F(MainWindowTest, RepaintAllBuffersUploadsTheDirtyRectanglesAsOneFrame) {
    Desktop(32, 1024, 768);
    CreateMainWindow();
    GKWinDDBuffer* b = MainWindow::MainBuffer();
    // Empties the dirty list first, so only the two rectangles drawn below are dirty.
    b->ClearDirty();
    b->SetColor(0x100FF00);
    b->SetFlags(GKDrawFill);
    GKRect a{10, 10, 20, 20}, c{500, 400, 30, 10};
    b->DrawRect(&a);
    b->DrawRect(&c);
    test::ClearPresentLog();
    uint64_t frames = FramesShown();
    // Both dirty rectangles go out in one frame, as two present records, and the dirty list is
    // emptied.
    RepaintAllBuffers();
    EXPECT_EQ(FramesShown(), frames + 1);
    ASSERT_EQ(test::PresentLog().size(), 2u);
    EXPECT_TRUE(b->Dirty()->IsEmpty());
    RepaintAllBuffers();  // nothing dirty: no frame
    EXPECT_EQ(FramesShown(), frames + 1);
}

// A tooltip-like child window with its own 16-bit window buffer is composited over the game.
TEST_F(MainWindowTest, ChildWindowsAreCompositedOverTheGame) {
    Desktop(32, 1024, 768);
    CreateMainWindow();
    GKWinDDBuffer* b = MainWindow::MainBuffer();
    b->SetFlags(GKDrawFill);
    for (int band = 0; band < 8; ++band) {
        // Eight bands of 75 rows fill all 600 rows, each band a different colour.
        b->SetColor(0x1000000 | uint32_t(band * 32) << 16 | uint32_t(255 - band * 32));
        GKRect r{0, band * 75, 800, 75};
        b->DrawRect(&r);
    }
    // A visible popup at (300, 250), 200x100, over the game window.
    WindowId tip = GKWindow::CreateChild("tip", nullptr, WS_VISIBLE | WS_POPUP, 300, 250, 200, 100);
    ASSERT_NE(tip, 0u);
    GKWinBuffer tipBuffer(tip, 16, true);
    tipBuffer.SetFlags(GKDrawFill);
    tipBuffer.SetColor(0x1FFFFC0);
    GKRect all{0, 0, 200, 100};
    // Filled first, then outlined in a second colour once the fill flag is cleared.
    tipBuffer.DrawRect(&all);
    tipBuffer.SetColor(0x1404040);
    tipBuffer.ClearFlags(GKDrawFill);
    tipBuffer.DrawRect(&all);
    // Both buffers are presented in one frame, the game first, so the popup is drawn over it.
    BeginFrame();
    GKBuffer::PresentWhole(b);
    GKBuffer::PresentWhole(&tipBuffer);
    EndFrame();

    test::Picture shown = test::ShownFrame();
    ASSERT_EQ(shown.size, (Size{800, 600}));
    GKMemoryBuffer picture(800, 600, 16, GKPixelFormat565);
    // Copies the shown 16-bit frame row by row, using the buffer's stride, into a 565 memory
    // buffer for the golden comparison; an empty string means it matched.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            reinterpret_cast<uint16_t*>(picture.Pixels() + y * picture.Stride())[x] = shown.At(x, y);
    EXPECT_EQ(png::CompareWithGolden(picture, "screen_composite"), "");
}

TEST_F(MainWindowTest, LosingTheFocusInFullScreenMinimisesAndComingBackRestores) {
    Desktop(32, 1024, 768);
    CreateMainWindow();
    // wParam 0 reports that the program lost activation; in full screen the frame is minimised and
    // comes back, still full screen, on wParam 1.
    SendWindowMessage(MainWindow::Frame(), WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(IsWindowMinimised(MainWindow::Frame()));
    SendWindowMessage(MainWindow::Frame(), WM_ACTIVATEAPP, 1, 0);
    EXPECT_FALSE(IsWindowMinimised(MainWindow::Frame()));
    EXPECT_TRUE(MainWindow::AppFullScreen());
}

// The focus goes to a question of the program's own and comes back when it is answered; the
// system reports both once the box is gone. Full screen stays, not minimised.
TEST_F(MainWindowTest, AModalQuestionNeverMinimisesTheGame) {
    Desktop(32, 1024, 768);
    CreateMainWindow();
    Pump();
    ASSERT_TRUE(MainWindow::AppFullScreen());
    InputEvent e;
    // The focus loss and regain are queued before the question, as the system reports them after
    // the box is gone.
    e.kind = InputEventKind::FocusLost;
    test::QueueInputEvent(e);
    e.kind = InputEventKind::FocusGained;
    test::QueueInputEvent(e);
    // The answer is queued before ConfirmQuit, which shows the box.
    test::QueueMessageBoxAnswer(IDNO);
    ConfirmQuit();
    Pump();
    EXPECT_FALSE(IsWindowMinimised(MainWindow::Frame()));
    EXPECT_TRUE(MainWindow::AppFullScreen());
    // Afterwards some window is still active.
    EXPECT_NE(ActiveWindow(), 0u);
}

// Whatever the system showed over the window, an expose or a restore presents the whole game
// picture again, not only the frame behind it.
TEST_F(MainWindowTest, AnExposeOrARestoreRepaintsTheWholePicture) {
    const InputEventKind kinds[] = {InputEventKind::Exposed, InputEventKind::Restored};
    for (InputEventKind kind : kinds) {
        Reset();
        Desktop(32, 1024, 768);
        CreateMainWindow();
        Pump();
        if (kind == InputEventKind::Restored) {
            // For the restore case the frame is first minimised without activation, so the
            // Restored event has something to undo.
            ShowWindowAs(MainWindow::Frame(), SW_SHOWMINNOACTIVE);
            Pump();
        }
        // Emptied so only presents caused by the event are inspected.
        test::ClearPresentLog();
        InputEvent e;
        e.kind = kind;
        test::QueueInputEvent(e);
        Pump();
        bool whole = false;
        // Passes if any present targets the whole 800x600 game window, not just a part.
        for (const test::PresentRecord& p : test::PresentLog())
            whole |= p.window == MainWindow::GameWindow() && p.target == Rect{0, 0, 800, 600};
        EXPECT_TRUE(whole) << int(kind);
    }
}

// Windowed play, maximised by the system and restored at whatever size it chooses (here the
// size of the screen the window had in full screen): frame and game window keep the layout,
// at the same place after switching to full screen and back, twice.
TEST_F(MainWindowTest, WindowedLayoutHoldsThroughRestoresAndSwitches) {
    CreateWindowed(1024, 768);
    Pump();
    const GKRect frame = Placement(MainWindow::Frame());
    const GKRect game = Placement(MainWindow::GameWindow());
    ASSERT_TRUE(Same(frame, {112, 84, 800, 600}));
    ASSERT_TRUE(Same(game, {0, 0, 800, 600}));

    InputEvent e;
    e.kind = InputEventKind::Maximised;
    // Maximised to 1024x749, the game window is centred in it: (1024-800)/2 = 112 and (749-600)/2
    // = 74.
    e.width = 1024;
    e.height = 749;
    test::QueueInputEvent(e);
    Pump();
    EXPECT_TRUE(Same(Placement(MainWindow::GameWindow()), {112, 74, 800, 600}));
    e.kind = InputEventKind::Restored;
    e.width = 1024;
    // The restore reports the 1024x768 screen size, yet frame and game window must return to their
    // earlier places.
    e.height = 768;
    test::QueueInputEvent(e);
    Pump();
    EXPECT_TRUE(Same(Placement(MainWindow::Frame()), frame));
    EXPECT_TRUE(Same(Placement(MainWindow::GameWindow()), game));

    // Two rounds, so a layout kept after one switch and lost on the next still fails.
    for (int round = 0; round < 2; ++round) {
        MainWindow::SwitchDisplayMode(1);
        Pump();
        MainWindow::SwitchDisplayMode(0);
        Pump();
        EXPECT_TRUE(Same(Placement(MainWindow::Frame()), frame)) << round;
        EXPECT_TRUE(Same(Placement(MainWindow::GameWindow()), game)) << round;
        ASSERT_NE(MainWindow::MainBuffer(), nullptr);
        EXPECT_EQ(MainWindow::MainBuffer()->Width(), 800);
        EXPECT_EQ(MainWindow::MainBuffer()->Height(), 600);
    }
    MainWindow::Destroy();
    // Destroy saves the normal placement (112, 84), not the maximised one.
    EXPECT_EQ(GKGetProfileInt("WinInfo", "ChildX", -1, nullptr), 112);
    EXPECT_EQ(GKGetProfileInt("WinInfo", "ChildY", -1, nullptr), 84);
}

// What the window system reported under openbox while the windowed game at (112, 84) was
// maximised, restored and then resized by its border, with the window manager's state read at
// each report: the moves of the maximise and the restore come before the state changes.
struct RecordedReport {
    // The report as the window system sent it.
    WindowReport report;
    // The window manager's state read at that report; its maximised flag is also passed to Take.
    ManagedState manager;
};
const RecordedReport kOpenboxMaximiseRestoreResize[] = {
    {{WindowReportKind::Moved, 0, 0}, {true, false}},
    {{WindowReportKind::Resized, 0, 0, 1024, 749}, {true, false}},
    {{WindowReportKind::Maximised}, {true, false}},
    {{WindowReportKind::Moved, 112, 84}, {false, false}},
    {{WindowReportKind::Resized, 0, 0, 800, 600}, {false, false}},
    {{WindowReportKind::Restored}, {false, false}},
    {{WindowReportKind::Resized, 0, 0, 840, 630}, {false, false}},
};

TEST_F(MainWindowTest, AWindowManagersMaximiseAndRestoreKeepTheNormalPlacement) {
    CreateWindowed(1024, 768);
    Pump();
    const GKRect frame = Placement(MainWindow::Frame());
    ASSERT_TRUE(Same(frame, {112, 84, 800, 600}));
    WindowReports reports;
    std::vector<InputEvent> events;
    for (const RecordedReport& r : kOpenboxMaximiseRestoreResize) {
        events.clear();
        // Turns each recorded report into input events; Maximised and Restored events are given
        // the maximised area and the game's size before they are queued.
        reports.Take(r.report, r.manager, r.manager.maximised, events);
        for (InputEvent& e : events) {
            if (e.kind == InputEventKind::Maximised) e.width = 1024, e.height = 749;
            if (e.kind == InputEventKind::Restored) e.width = 800, e.height = 600;
            test::QueueInputEvent(e);
        }
        Pump();
        // While the sequence is in the maximised state, the frame must read as maximised.
        if (r.report.kind == WindowReportKind::Maximised) {
            EXPECT_TRUE(IsWindowMaximised(MainWindow::Frame()));
        }
    }
    EXPECT_FALSE(IsWindowMaximised(MainWindow::Frame()));
    // The last report resizes to 840x630 after the restore; the frame must still sit at its normal
    // place.
    EXPECT_TRUE(Same(Placement(MainWindow::Frame()), frame))
        << "restored and resized, the window stays in place";
    MainWindow::Destroy();
    EXPECT_EQ(GKGetProfileInt("WinInfo", "ChildX", -1, nullptr), 112);
    EXPECT_EQ(GKGetProfileInt("WinInfo", "ChildY", -1, nullptr), 84);
}

TEST_F(MainWindowTest, OutsideQuitRequestIsNotedOnce) {
    Desktop(32, 1024, 768);
    CreateMainWindow();
    Pump();
    // The first outside quit request returns 0 and posts WM_QUIT, which the loop below looks for.
    EXPECT_EQ(SendWindowMessage(MainWindow::Frame(), MainWindow::kOutsideQuitMessage, 0, 0), 0);
    Message m;
    bool quit = false;
    while (PeekWindowMessage(m, PeekMode::Remove)) quit |= m.message == WM_QUIT;
    EXPECT_TRUE(quit);
    // A second request, with wParam 1, returns 1.
    EXPECT_EQ(SendWindowMessage(MainWindow::Frame(), MainWindow::kOutsideQuitMessage, 1, 0), 1);
}

TEST_F(MainWindowTest, ChooseFanglerFileAsksBeforeReplacingAndKeepsTheFolder) {
    std::string dir = testenv::MakeTempDir("choose");
    std::string existing = dir + "/Home0001.kog";
    // An empty file that the first choice below points at, so saving over it must be confirmed.
    FILE* f = std::fopen(existing.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A sentinel that shows whether a choice updated the folder.
    HomemadeFolder = "unchanged";

    test::QueueFileChoice(existing);
    test::QueueMessageBoxAnswer(IDNO);
    // Saving over the existing file is answered no, so nothing is returned and the folder stays.
    EXPECT_EQ(ChooseFanglerFile("Save", dir.c_str(), 0), std::nullopt);
    EXPECT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(HomemadeFolder, "unchanged");

    // No file chosen: nothing is returned and the folder stays.
    test::QueueFileChoice(std::nullopt);
    EXPECT_EQ(ChooseFanglerFile("Open", dir.c_str(), 4), std::nullopt);
    EXPECT_EQ(HomemadeFolder, "unchanged");

    test::QueueFileChoice(existing);
    EXPECT_EQ(ChooseFanglerFile("Open", dir.c_str(), 4), existing);
    // A successful open stores the chosen file's folder with a trailing slash.
    EXPECT_EQ(HomemadeFolder, dir + "/");
    // The name chosen is offered next time, with the filter of puzzle files.
    test::QueueFileChoice(std::nullopt);
    ChooseFanglerFile("Open", dir.c_str(), 4);
    // Four choices so far; the last one offered the previous name, used the pattern expected for
    // filter 4, and was an open, while the first was a save.
    ASSERT_EQ(test::FileChoices().size(), 4u);
    EXPECT_EQ(test::FileChoices()[3].fileName, "Home0001.kog");
    EXPECT_EQ(test::FileChoices()[3].pattern, "*.kog");
    EXPECT_FALSE(test::FileChoices()[3].save);
    EXPECT_TRUE(test::FileChoices()[0].save);
}

// A close that arrives while the program is still starting is asked about once the main loop
// runs; here it is answered yes, so the program ends before the later close is delivered.
using EarlyCloseTest = GameTest;

TEST_F(EarlyCloseTest, ACloseDuringStartUpAsksOnceTheLoopRuns) {
    test::SetDesktopDepth(32);
    test::SetScreenSize({1024, 768});
    // The game's system volume must be found as a source before GameMain can run.
    ASSERT_TRUE(GKAddSourceFile(GK_SYSTEM_VOLUME, 0));
    // The window has just opened (start-up's own Create then finds it there) and the close is
    // the first input.
    MainWindow::SetFullScreen(1);
    // The window is created here, so start-up's own Create finds it already open.
    MainWindow::Create(16);
    InputEvent close;
    close.kind = InputEventKind::CloseRequested;
    test::QueueInputEvent(close);
    // The queued close is answered yes by this queued answer. The script then waits, answers yes
    // and closes again; that later close must still be pending when the program ends.
    test::QueueMessageBoxAnswer(IDYES);
    ASSERT_TRUE(test::LoadInputScript("wait 60000\nanswer yes\nclose\n"));
    int code = -1;
    try {
        // GameMain ends by throwing ProcessExited, whose code is checked below.
        GameMain();
    } catch (const ProcessExited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_TRUE(test::InputPending()) << "the first close was lost";
}

}  // namespace
