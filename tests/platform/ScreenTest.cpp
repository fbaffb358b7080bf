/*
 * Exercises the screen layer on the headless test screen: windows come from the fixture's MakeTop
 * and MakeChild, pixels go in through PresentPixels, and the test hooks read back what was shown,
 * uploaded or captured. BeginFrame and EndFrame bracket presents so that they are composited into
 * one shown frame, and a present outside any bracket shows a frame by itself. The screen and file
 * chooser are reset before and after each test, so injected sizes, logs, captures and queued
 * answers never carry from one test to the next. File choices and message box answers are taken
 * from queues the test fills in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/MessageQueue.h"
#include "platform/Screen.h"
#include "platform/headless/TestScreen.h"
#include "tests/platform/PlatformTestFixture.h"

using namespace platform;

namespace {

class ScreenTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The resets run after the base set-up here and before the base tear-down below, so they
        // always act while the platform the fixture prepares is in place.
        ResetScreenForTest();
        test::ResetFileChooser();
    }
    void TearDown() override {
        ResetScreenForTest();
        test::ResetFileChooser();
        PlatformTest::TearDown();
    }

    // A w x h image of one 565 value.
    static std::vector<uint16_t> Solid(int w, int h, uint16_t value) {
        // Multiplying in size_t keeps the count out of int arithmetic; for 640 by 480 it is 307200
        // values.
        return std::vector<uint16_t>(size_t(w) * h, value);
    }
    static void Fill(WindowId window, int w, int h, uint16_t value) {
        std::vector<uint16_t> px = Solid(w, h, value);
        // The pitch is w * 2 bytes because each 565 pixel takes two bytes, and the source and
        // target rectangles are equal, so nothing is scaled.
        PresentPixels(window, px.data(), w * 2, kPixels565, {0, 0, w, h}, {0, 0, w, h});
    }
};

// The desktop size and depth come from the test hooks, not the machine, and ScreenAvailable
// follows the injected flag.
TEST_F(ScreenTest, DesktopFiguresAreInjected) {
    test::SetScreenSize({640, 480});
    test::SetDesktopDepth(16);
    DisplayMode mode = DesktopMode();
    EXPECT_EQ(mode.bitsPerPixel, 16);
    EXPECT_EQ(mode.size, (Size{640, 480}));
    EXPECT_TRUE(ScreenAvailable());
    test::SetScreenUnavailable(true);
    EXPECT_FALSE(ScreenAvailable());
}

// Low covers 0..20 and high covers 10..30 on each axis, so (5,5) sees only low, (15,15) sees both
// with the later child on top, and (35,y) sees only the parent. The hidden child covers the whole
// parent, but its 0x4444 never shows anywhere.
TEST_F(ScreenTest, ChildWindowsAreCompositedInZOrder) {
    WindowId top = MakeTop({0, 0, 40, 30});
    WindowId low = MakeChild(top, {0, 0, 20, 20});
    WindowId high = MakeChild(top, {10, 10, 20, 20});  // made later: on top
    WindowId hidden = MakeChild(top, {0, 0, 40, 30});
    ShowWindowAs(hidden, SW_HIDE);
    BeginFrame();
    Fill(top, 40, 30, 0x1111);
    Fill(low, 20, 20, 0x2222);
    Fill(high, 20, 20, 0x3333);
    Fill(hidden, 40, 30, 0x4444);
    // Presents inside the bracket show nothing until EndFrame.
    EXPECT_EQ(FramesShown(), 0u);
    EndFrame();
    EXPECT_EQ(FramesShown(), 1u);
    test::Picture f = test::ShownFrame();
    ASSERT_EQ(f.size, (Size{40, 30}));
    EXPECT_EQ(f.At(5, 5), 0x2222);
    EXPECT_EQ(f.At(15, 15), 0x3333);
    EXPECT_EQ(f.At(35, 5), 0x1111);
    EXPECT_EQ(f.At(35, 25), 0x1111);

    // ShowFrame composites again with no new presents, and after BringToTop the shared point
    // (15,15) shows low's value.
    BringToTop(low);
    ShowFrame();
    EXPECT_EQ(test::ShownFrame().At(15, 15), 0x2222);
}

// Each bare present shows a frame at once. With nested brackets only the outer EndFrame can show a
// frame, and it shows none when nothing was presented inside.
TEST_F(ScreenTest, PresentsOutsideABracketShowAFrameEach) {
    WindowId top = MakeTop({0, 0, 8, 8});
    Fill(top, 8, 8, 1);
    Fill(top, 8, 8, 2);
    EXPECT_EQ(FramesShown(), 2u);
    BeginFrame();
    BeginFrame();
    EndFrame();
    EXPECT_EQ(FramesShown(), 2u);
    EndFrame();  // nothing presented inside: no frame
    EXPECT_EQ(FramesShown(), 2u);
}

// What a frame presented is uploaded merged: tiles join into one rectangle without the pairwise
// merge's cost, apart pieces stay apart, pieces whose union adds nothing merge pairwise, and past
// the pairwise limit their bounding box goes up.
TEST_F(ScreenTest, AFramesPresentsAreUploadedMerged) {
    WindowId top = MakeTop({0, 0, 640, 480});
    std::vector<uint16_t> px = Solid(640, 480, 3);
    // Clears the log, presents each piece inside one bracket, and returns the target rectangles
    // that EndFrame uploaded, in order.
    auto uploads = [&](const std::vector<Rect>& pieces) {
        test::ClearPresentLog();
        BeginFrame();
        for (const Rect& r : pieces) PresentPixels(top, px.data(), 640 * 2, kPixels565, r, r);
        EndFrame();
        std::vector<Rect> out;
        for (const auto& entry : test::PresentLog()) out.push_back(entry.target);
        return out;
    };
    // 160 by 120 tiles of 4 by 4 cover the whole 640 by 480 picture, which is 19200 tiles, plus
    // one repeated at (8,8); all of them come out as one full rectangle.
    std::vector<Rect> tiles;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 640; x += 4) tiles.push_back({x, y, 4, 4});
    tiles.push_back({8, 8, 4, 4});  // one place twice
    EXPECT_EQ(uploads(tiles), (std::vector<Rect>{{0, 0, 640, 480}}));
    // The 3 by 3 piece lies inside the first one and is absorbed, while the piece at (100,100)
    // stays separate.
    EXPECT_EQ(uploads({{0, 0, 10, 10}, {100, 100, 10, 10}, {2, 2, 3, 3}}),
              (std::vector<Rect>{{0, 0, 10, 10}, {100, 100, 10, 10}}));
    // Overlapping pieces the sweeps leave apart merge pairwise, and the grown rectangle takes one
    // that only touches it.
    EXPECT_EQ(uploads({{0, 0, 10, 10}, {4, 0, 10, 4}, {14, 0, 6, 10}}), (std::vector<Rect>{{0, 0, 20, 10}}));
    // Pieces of 2 by 2 on a 30-pixel grid, 20 across and 15 down. The last one starts at
    // (570,420), so the bounding box is 572 by 422.
    std::vector<Rect> scattered;
    for (int i = 0; i < 300; ++i) scattered.push_back({(i % 20) * 30, (i / 20) * 30, 2, 2});
    EXPECT_EQ(uploads(scattered), (std::vector<Rect>{{0, 0, 572, 422}}));
}

// The window is 10 by 10. Target x from -5 to 15 is cut to 0..10 and y from 4 to 24 is cut to
// 4..10, which gives {0, 4, 10, 6}.
TEST_F(ScreenTest, RectanglesAreCutToThePicture) {
    WindowId top = MakeTop({0, 0, 10, 10});
    std::vector<uint16_t> px = Solid(20, 20, 7);
    test::ClearPresentLog();
    PresentPixels(top, px.data(), 40, kPixels565, {0, 0, 20, 20}, {-5, 4, 20, 20});
    ASSERT_EQ(test::PresentLog().size(), 1u);
    EXPECT_EQ(test::PresentLog()[0].target, (Rect{0, 4, 10, 6}));
    // A target starting at x 10 lies just past the window's right edge, so nothing is logged.
    PresentPixels(top, px.data(), 40, kPixels565, {0, 0, 5, 5}, {10, 0, 5, 5});  // wholly outside
    EXPECT_EQ(test::PresentLog().size(), 1u);
}

// The 5-bit red fills the 565 red field as 0xf800, and the full 5-bit green becomes a full 6-bit
// green, 0x07e0. Scaling 2 by 1 up to 4 by 2 with the nearest pixel gives the left half the first
// pixel and the right half the second.
TEST_F(ScreenTest, Pixels555AreConvertedAndScaledNearest) {
    WindowId top = MakeTop({0, 0, 4, 2});
    // Two 555 pixels: full red and full green.
    const uint16_t px[2] = {0x7c00, 0x03e0};
    PresentPixels(top, px, 4, kPixels555, {0, 0, 2, 1}, {0, 0, 4, 2});
    test::Picture p = test::WindowPicture(top);
    ASSERT_EQ(p.size, (Size{4, 2}));
    EXPECT_EQ(p.At(0, 0), 0xf800);
    EXPECT_EQ(p.At(1, 1), 0xf800);
    EXPECT_EQ(p.At(2, 0), 0x07e0);
    EXPECT_EQ(p.At(3, 1), 0x07e0);
}

// A capture keeps the frame shown when the intake first comes at or after its time, while the
// frames go on: a test sees a frame of a loop that runs inside a call.
TEST_F(ScreenTest, ACaptureKeepsTheFrameShownWhenItsTimeComes) {
    // The captures are asked for out of order, at 20 and then 10. 0x1111 is shown while the wait
    // reaches start + 10, so it is kept. The second wait for +10 finds no capture left at that
    // time, so 0x2222 is never kept. 0x3333 is shown when +20 comes.
    WindowId top = MakeTop({0, 0, 4, 2});
    const uint32_t start = TimeGetTime();
    test::CaptureFrameAfter(20);
    test::CaptureFrameAfter(10);
    struct Frame {
        uint16_t value;
        uint32_t waitUntil;
    };
    for (Frame f : {Frame{0x1111, 10}, Frame{0x2222, 10}, Frame{0x3333, 20}}) {
        BeginFrame();
        Fill(top, 4, 2, f.value);
        EndFrame();
        WaitForMessage(start + f.waitUntil);
    }
    const std::vector<test::Picture>& captured = test::CapturedFrames();
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0].size, (Size{4, 2}));
    EXPECT_EQ(captured[0].At(3, 1), 0x1111);
    EXPECT_EQ(captured[1].At(3, 1), 0x3333);
    // The reset also empties the captured frames.
    ResetScreenForTest();
    EXPECT_TRUE(test::CapturedFrames().empty());
}

// The parent sits at (100,50) and the popup's rectangle is given in screen coordinates at
// (105,55), so in the frame it covers 5..8 on each axis. Points (4,4) and (9,9) fall just outside
// it.
TEST_F(ScreenTest, PopupsSitAtTheirScreenPlace) {
    WindowId top = MakeTop({100, 50, 20, 20});
    WindowDesc d;
    d.parent = top;
    d.style = WS_POPUP | WS_VISIBLE;
    d.rect = {105, 55, 4, 4};  // screen coordinates
    WindowId popup = NewWindow(d);
    BeginFrame();
    Fill(top, 20, 20, 1);
    Fill(popup, 4, 4, 9);
    EndFrame();
    test::Picture f = test::ShownFrame();
    EXPECT_EQ(f.At(5, 5), 9);
    EXPECT_EQ(f.At(4, 4), 1);
    EXPECT_EQ(f.At(9, 9), 1);
}

// Once the child is deleted its picture is empty, and the frame shows 0 there because the parent
// was never presented.
TEST_F(ScreenTest, PicturesOfDeletedWindowsAreDropped) {
    WindowId top = MakeTop({0, 0, 10, 10});
    WindowId child = MakeChild(top, {0, 0, 5, 5});
    Fill(child, 5, 5, 3);
    EXPECT_EQ(test::WindowPicture(child).size, (Size{5, 5}));
    DeleteWindow(child);
    ShowFrame();
    EXPECT_TRUE(test::WindowPicture(child).pixels.empty());
    EXPECT_EQ(test::ShownFrame().At(2, 2), 0);
}

// When the mode switch is made to fail, SetScreenFullScreen returns false and the full-screen
// state stays as it was.
TEST_F(ScreenTest, FullScreenSwitchesAndCanFail) {
    EXPECT_TRUE(SetScreenFullScreen(true));
    EXPECT_TRUE(ScreenFullScreen());
    test::SetScreenModeFails(true, false);
    EXPECT_FALSE(SetScreenFullScreen(false));
    EXPECT_TRUE(ScreenFullScreen());
}

TEST_F(ScreenTest, FileChooserAnswersFromTheScript) {
    std::string dir = testing::TempDir();
    std::string existing = dir + "/there.kog";
    // An empty file is created so that the open chooser can find the first queued path.
    FILE* f = std::fopen(existing.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    // An open choice accepts a queued path only if the file exists.
    FileChoice open;
    open.title = "Open";
    test::QueueFileChoice(existing);
    EXPECT_EQ(ChooseFile(open), existing);
    test::QueueFileChoice(dir + "/missing.kog");
    EXPECT_EQ(ChooseFile(open), std::nullopt);  // must exist

    // Saving over an existing file asks through a message box: IDNO gives nullopt, IDYES gives the
    // path, and a box whose text holds "already exists" is recorded.
    FileChoice save;
    save.save = true;
    test::QueueFileChoice(existing);
    test::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(ChooseFile(save), std::nullopt);
    ASSERT_FALSE(test::MessageBoxes().empty());
    EXPECT_NE(test::MessageBoxes().back().text.find("already exists"), std::string::npos);
    test::QueueFileChoice(existing);
    test::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(ChooseFile(save), existing);
    // With no queued choice left, the chooser counts as cancelled. All five calls are recorded,
    // including the refused and cancelled ones.
    EXPECT_EQ(ChooseFile(save), std::nullopt);  // no answer: cancelled
    EXPECT_EQ(test::FileChoices().size(), 5u);
}

}  // namespace
