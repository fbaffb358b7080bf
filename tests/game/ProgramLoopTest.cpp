/*
 * Checks the program loop's mode switch, its frame-rate text and the grave-accent key that toggles
 * frame pacing.
 */
#include "core/GKInputState.h"
#include "platform/Messages.h"
#include "tests/game/GameTestFixture.h"

using ProgramLoopTest = GameTest;

TEST_F(ProgramLoopTest, SetLoopModeChoosesTheLoop) {
    struct Case {
        int mode;
        ProgramLoop* loop;
    };
    // Modes 2 and 5 both pick RunLoop. SetLoopMode returns the previous mode, and only mode 1
    // clears PuzzleModified.
    const Case cases[] = {{1, &PuzzleLoop}, {2, &RunLoop}, {5, &RunLoop}, {0, &MenuLoop}};
    int previous = 0;
    for (const Case& c : cases) {
        PuzzleModified = true;
        EXPECT_EQ(SetLoopMode(c.mode), previous);
        EXPECT_EQ(GetLoopMode(), c.mode);
        EXPECT_EQ(CurrentLoop, c.loop);
        EXPECT_EQ(PuzzleModified, c.mode != 1);
        previous = c.mode;
    }
}

TEST_F(ProgramLoopTest, FrameRateText) {
    // The text is 1000 divided by the frame time in milliseconds, to one decimal, so 33 gives
    // 30.3; a time of 0 shows 1000.0.
    EXPECT_STREQ(FrameRateText(50), "20.0");
    EXPECT_STREQ(FrameRateText(0), "1000.0");
    EXPECT_STREQ(FrameRateText(33), "30.3");
}

TEST_F(ProgramLoopTest, TheGraveAccentTogglesPacingOnlyWithTheCapSettingOff) {
    GKWindow::CreateParent("T", nullptr, 0, 0, 0, 800, 600);
    // Input still to come, so that waiting never runs out of script.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100000\nmove 1 1"));
    struct Case {
        int cap;
        uint32_t modifiers;
        uint8_t expected;
    };
    // The key turns pacing off only when the FrameRateCap profile setting is 0 and Shift is not
    // held; otherwise FrameRateCapOn stays 1.
    const Case cases[] = {{1, 0, 1}, {0, GKModShift, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        GKSetProfileInt(nullptr, "FrameRateCap", c.cap, nullptr);
        FrameRateCapOn = 1;
        // 0x60 is the grave accent character.
        GKInputState.character = 0x60;
        GKInputState.modifiers = c.modifiers;
        uint32_t before = platform::TimeGetTime();
        // Should the pump report a quit, the question is answered no.
        platform::test::QueueMessageBoxAnswer(platform::IDNO);
        MenuLoop.Pump(20);
        EXPECT_EQ(FrameRateCapOn, c.expected) << c.cap << " " << c.modifiers;
        // Unpaced, the pump only drains the queue.
        if (!c.expected) {
            EXPECT_EQ(platform::TimeGetTime(), before);
        }
    }
}
