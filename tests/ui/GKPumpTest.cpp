#include "tests/ui/UiTestFixture.h"

using namespace platform;

using PumpTest = UiTest;

TEST_F(PumpTest, DrainingReturnsAsSoonAsTheQueueIsEmpty) {
    WindowId main = MakeParent();
    for (int i = 0; i < 3; ++i) PostWindowMessage(main, WM_USER, 0, 0);
    uint32_t start = TimeGetTime();
    EXPECT_TRUE(GKPumpMessages(0, false));
    EXPECT_EQ(TimeGetTime(), start);
    Message m;
    EXPECT_FALSE(PeekWindowMessage(m, PeekMode::Keep));
    EXPECT_EQ(GKLastPumpTime, start);
}

// The pacing on the virtual clock: a fixed period from one pump's return to the next.
TEST_F(PumpTest, NegativePeriodsPaceFromThePreviousReturn) {
    MakeParent();
    struct Case {
        uint32_t workMs;
        uint32_t expectedGap;  // from the previous pump's return
    };
    const Case cases[] = {{30, 50}, {70, 70}, {0, 50}, {49, 50}, {50, 50}};
    uint32_t start = TimeGetTime();
    ASSERT_TRUE(GKPumpMessages(-50, true));
    // The first pump of the run waits the period from its own start.
    EXPECT_EQ(TimeGetTime() - start, 50u);
    for (const Case& c : cases) {
        uint32_t previous = GKLastPumpTime;
        AdvanceVirtualClock(c.workMs);
        ASSERT_TRUE(GKPumpMessages(-50, true));
        EXPECT_EQ(GKLastPumpTime - previous, c.expectedGap) << "work " << c.workMs;
        EXPECT_EQ(GKLastPumpTime, TimeGetTime());
    }
}

TEST_F(PumpTest, AStreamOfMessagesKeepsThePumpPastItsDeadline) {
    MakeParent();
    // Ten moves 10 ms apart: the deadline of 20 ms passes while they keep coming.
    std::string script;
    for (int i = 0; i < 10; ++i) script += "move " + std::to_string(i) + " 1\nwait 10\n";
    ASSERT_TRUE(test::LoadInputScript(script));
    uint32_t start = TimeGetTime();
    ASSERT_TRUE(GKPumpMessages(20, false));
    // Waiting for the deadline takes in each move as it comes; the pump returns once the queue
    // is empty at or after its deadline.
    EXPECT_GE(TimeGetTime() - start, 20u);
    EXPECT_LE(TimeGetTime() - start, 30u);
}

TEST_F(PumpTest, TheDeadlineComparisonSurvivesAClockWrap) {
    MakeParent();
    SetVirtualClock(0x1FFFFFFF0ull);  // 32-bit reading 0xFFFFFFF0
    ASSERT_TRUE(GKPumpMessages(0, false));
    ASSERT_TRUE(GKPumpMessages(-50, false));
    EXPECT_EQ(GKLastPumpTime, 0xFFFFFFF0u + 50u);  // wrapped to 0x22
    EXPECT_EQ(TimeGetTime(), 0x22u);
}

TEST_F(PumpTest, MinimisedThePumpStopsSoundsAndResumesThemWithTheBusyCursor) {
    MakeParent();
    auto* device = new RecordingSoundDevice(9000, 10);
    GKSetCursorShape(GKCursorArrow, -1);
    ASSERT_TRUE(test::LoadInputScript("blur\nminimise\nwait 500\nrestore\nfocus"));
    ASSERT_TRUE(GKPumpMessages(0, true));
    std::vector<std::string> ops = device->Ops();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0], "stop 9000");
    EXPECT_EQ(ops[1], "suspend");
    EXPECT_EQ(ops.back(), "resume");
    // The busy cursor was shown while resuming, then the previous one came back.
    EXPECT_EQ(GKGetCursorShape(), GKCursorArrow);
    EXPECT_EQ(test::RealWindow().standardIdOfCursor, IDC_ARROW);
}

TEST_F(PumpTest, QuitWhileBlockedReturnsFalseWithTheDevicesStillSuspended) {
    MakeParent();
    auto* device = new RecordingSoundDevice(9000, 10);
    ASSERT_TRUE(test::LoadInputScript("blur\nminimise"));
    ASSERT_TRUE(GKPumpMessages(0, false));  // takes the window events in
    PostQuit(7);
    EXPECT_FALSE(GKPumpMessages(-50, true));
    EXPECT_EQ(GKExitCode, 7);
    EXPECT_EQ(device->Ops().back(), "suspend");
}

TEST_F(PumpTest, WithoutAMainWindowThePumpSaysStop) {
    EXPECT_FALSE(GKPumpMessages(0, false));
    WindowId main = MakeParent();
    EXPECT_TRUE(GKPumpMessages(0, false));
    DeleteWindow(main);
    EXPECT_EQ(GKMainWindow, 0u);
    EXPECT_FALSE(GKPumpMessages(0, false));  // the WM_QUIT of the destroyed parent
}

TEST_F(PumpTest, ACursorSavedForTheReturnIsAppliedOnce) {
    MakeParent();
    GKPumpCursorRestore = GKCursorWait;
    GKPumpMessages(0, false);
    EXPECT_EQ(GKGetCursorShape(), GKCursorWait);
    EXPECT_EQ(GKPumpCursorRestore, 0);
}

// A frame's latch holds one key and one character: a second one typed within the frame waits in
// the queue for the next frame instead of overwriting the first, and the frames keep their pace.
// Auto-repeats and modifier presses are not held back.
TEST_F(PumpTest, ASecondKeyInAFrameWaitsForTheNextFrame) {
    MakeParent();
    ASSERT_TRUE(
        test::LoadInputScript("text a\nwait 10\ntext b\nwait 10\nkey left\nwait 10\nkeydown right\n"
                              "wait 10\nkeydown right\nwait 10\nkeydown right\nwait 10\nkeyup right\n"
                              "keydown ctrl\nkeydown v\n"));
    std::string typed;
    std::vector<int32_t> keys;
    for (int frame = 0; frame < 5; ++frame) {
        const uint32_t previous = GKLastPumpTime;
        ASSERT_TRUE(GKPumpMessages(-50, false));
        if (frame > 0) {
            EXPECT_EQ(GKLastPumpTime - previous, 50u) << "frame " << frame;
        }
        GKLatchInput();
        if (GKInputState.character) typed += char(GKInputState.character);
        keys.push_back(GKInputState.virtualKey);
    }
    EXPECT_EQ(typed, "ab\x16");  // Ctrl+V brings its control character
    // The characters take the first two frames, left the third; the right arrow's press the
    // fourth, its repeats with it; a modifier's press leaves the frame to the key it goes with.
    EXPECT_EQ(keys, (std::vector<int32_t>{0, 0, VK_LEFT, VK_RIGHT, 'V'}));
    EXPECT_TRUE(GKInputState.modifiers & GKModCtrl);
}
