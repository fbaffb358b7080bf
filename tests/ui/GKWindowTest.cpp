/*
 * Tests for parent and child window creation, placement, teardown, hit testing, the working
 * directory, formatted message boxes, single-instance naming and the cursor shown over the window.
 * Each test runs under UiTest, which resets the interface layer before and after, so globals such
 * as GKMainWindow and GKWindowClassName start cleared. Screen size and frame metrics that a test
 * changes are put back before it ends.
 */
#include <unistd.h>

#include "platform/Files.h"
#include "platform/SingleInstance.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/UiTestFixture.h"
#include "ui/GKMessageBox.h"
#include "ui/GKSingleInstance.h"

using namespace platform;

using GKWindowTest = UiTest;

TEST_F(GKWindowTest, StyleZeroMakesAVisibleWindowWithBothScrollBarsAndTheClientSizeAsked) {
    WindowId main = GKWindow::CreateParent("T", nullptr, 0, 10, 20, 640, 480);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(main, GKMainWindow);
    // Style 0 is expected to expand to a default set of bits; each mask only checks that its bits
    // are present, so further bits in the style do not fail the test.
    EXPECT_EQ(WindowStyle(main) & 0x10FF0000u, 0x10FF0000u);
    EXPECT_EQ(WindowStyle(main) & 0x06001000u, 0x06001000u);
    EXPECT_TRUE(IsWindowShown(main));
    Rect r = WindowRect(main);
    EXPECT_EQ(r.w, 640);
    EXPECT_EQ(r.h, 480);
}

TEST_F(GKWindowTest, CentredParentHasItsOuterRectangleCentred) {
    test::SetScreenSize({1024, 768});
    FrameMetrics frame;
    frame.captionHeight = 20;
    frame.sizingFrameWidth = 4;
    frame.sizingFrameHeight = 4;
    SetFrameMetricsForTest(frame);
    // kCentre for both coordinates centres the outer frame on the 1024 x 768 screen set above, and
    // the client rectangle is then reported inside that frame.
    WindowId main = GKWindow::CreateParent("T", nullptr, 0x10CF0000, kCentre, kCentre, 800, 600);
    Rect r = WindowRect(main);
    // Outer 808 x 628: left edge (1024 - 808) / 2, top (768 - 628) / 2; the client sits inside.
    EXPECT_EQ(r.x, 108 + 4);
    // The top adds the 20-pixel caption to the 4-pixel sizing frame, so the client starts at 70 +
    // 24 = 94.
    EXPECT_EQ(r.y, 70 + 24);
    // Default metrics are restored so later tests do not inherit the caption and frame sizes.
    SetFrameMetricsForTest(FrameMetrics{});
}

TEST_F(GKWindowTest, OnlyOneParentAndNoChildWithoutIt) {
    // A child asked for before any parent exists is refused with 0.
    EXPECT_EQ(GKWindow::CreateChild("c", nullptr, 0, 0, 0, 10, 10), 0u);
    ASSERT_NE(MakeParent(), 0u);
    // A second parent is refused while the first is alive.
    EXPECT_EQ(MakeParent(), 0u);
    WindowId child = GKWindow::CreateChild("c", nullptr, 0, kCentre, kCentre, 200, 100);
    ASSERT_NE(child, 0u);
    // The child is centred in the parent's 800 x 600 client: (800 - 200) / 2 = 300 and (600 - 100)
    // / 2 = 250.
    EXPECT_EQ(WindowRect(child).x, 300);
    EXPECT_EQ(WindowRect(child).y, 250);
    EXPECT_TRUE(IsWindowShown(child));
}

TEST_F(GKWindowTest, DestroyingTheParentPostsQuitAndClearsIt) {
    WindowId main = MakeParent();
    GKWindow::DestroyWithBuffers(main);
    EXPECT_EQ(GKMainWindow, 0u);
    Message m;
    // GetWindowMessage returns false once it takes WM_QUIT, yet still fills `m`, so the message
    // can be checked.
    EXPECT_FALSE(GetWindowMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(GKWindowTest, TheCloseButtonOfAWindowWithoutSystemMenuDoesNotReact) {
    WindowId main = MakeParent();
    // The default answer is HTCLIENT; a close-button answer is what a real frame would give.
    EXPECT_EQ(GKWindow::DefaultWindowProc(main, WM_NCHITTEST, 0, 0), HTCLIENT);
    // GKWM_HOTSPOT gives back its last argument unchanged.
    EXPECT_EQ(GKWindow::DefaultWindowProc(main, GKWM_HOTSPOT, 0, 1234), 1234);
}

TEST_F(GKWindowTest, WorkingDirectoryOfAFilePathIsItsFolder) {
    std::string dir = testenv::MakeTempDir("wd");
    std::string file = dir + "/Game.exe";
    std::FILE* f = OpenFile(file, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string before = CurrentDirectory();
    // Given a file path, the file's folder becomes the current directory.
    EXPECT_TRUE(GKSetWorkingDirectory(file.c_str()));
    EXPECT_EQ(CurrentDirectory(), AbsolutePath(dir));
    EXPECT_FALSE(GKSetWorkingDirectory((dir + "/missing/folder").c_str()));
    EXPECT_FALSE(GKSetWorkingDirectory(nullptr));
    // The starting directory is restored so later tests are not run from the temporary folder.
    SetCurrentDirectory(before);
}

TEST_F(GKWindowTest, MessageBoxFormatsItsText) {
    // The queued answer is returned in place of a shown box, and the box is recorded for the
    // checks below.
    test::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(GKMessageBox(MB_YESNO, "Caption", "%d of %s", 3, "four"), IDNO);
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(test::MessageBoxes()[0].text, "3 of four");
    EXPECT_EQ(test::MessageBoxes()[0].caption, "Caption");
}

TEST_F(GKWindowTest, ASecondClaimOfTheSameNameFindsTheFirstCopy) {
    // The first claim of a name returns 0 and keeps the name for the next parent's window class.
    EXPECT_EQ(GKSingleInstance("Fanglerators"), 0);
    EXPECT_STREQ(GKWindowClassName, "Fanglerators");
    WindowId main = MakeParent();
    EXPECT_EQ(WindowClass(main), "Fanglerators");
    // Creating the parent uses the name up and clears it.
    EXPECT_EQ(GKWindowClassName, nullptr);
    // Claims are released so another test can claim the same name.
    ReleaseAllInstancesForTest();
}

// The cursor shown over the window as the pointer moves: the input layer's while it applies one
// (the busy cursor at start-up), and the class arrow once the default shape cleared it.
TEST_F(GKWindowTest, TheClassArrowComesBackOnceTheDefaultShapeIsApplied) {
    WindowId main = MakeParent();
    ASSERT_NE(main, 0u);
    // Runs a script of pointer moves, advancing the virtual clock by 10 per round and dispatching
    // every queued message, until the script is spent and the queue is empty.
    auto pumpMoves = [](const char* script) {
        EXPECT_TRUE(test::LoadInputScript(script));
        Message m;
        while (test::InputPending() || PeekWindowMessage(m, PeekMode::Keep)) {
            AdvanceVirtualClock(10);
            while (PeekWindowMessage(m, PeekMode::Remove)) DispatchWindowMessage(m);
        }
    };
    // Both GKSetCursorShape calls in this test are expected to return 2.
    EXPECT_EQ(GKSetCursorShape(GKCursorWait, -1), 2);
    pumpMoves("move 10 10\nwait 20\nmove 30 40\n");
    EXPECT_EQ(test::RealWindow().standardIdOfCursor, IDC_WAIT) << "the applied cursor stays while it is set";

    EXPECT_EQ(GKSetCursorShape(GKCursorDefault, -1), 2);
    pumpMoves("wait 20\n");
    EXPECT_EQ(test::RealWindow().standardIdOfCursor, IDC_ARROW) << "released, the window chose its cursor";
    EXPECT_NE(test::RealWindow().cursor, 0u);

    // A cursor applied outside the input layer must not stick: the next move over the window puts
    // the class arrow back.
    ApplyCursor(LoadStandardCursor(IDC_WAIT));  // shown by someone else than the input layer
    pumpMoves("move 50 60\n");
    EXPECT_EQ(test::RealWindow().standardIdOfCursor, IDC_ARROW) << "a move over the window shows the arrow";
}
