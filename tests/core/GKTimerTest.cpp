#include <gtest/gtest.h>

#include "core/GKClock.h"
#include "core/GKTimer.h"
#include "platform/Clock.h"
#include "tests/core/CoreTestFixture.h"

namespace {

class GameClock : public CoreTest {
protected:
    // Starts the clock when needed, then moves real time forward in steps the clock reads, so no
    // gap is swallowed.
    static void Run(uint32_t ms) {
        if (!GKClock::Started()) GKClock::Update();
        while (ms > 0) {
            uint32_t step = ms < 100 ? ms : 100;
            platform::AdvanceVirtualClock(step);
            GKClock::Update();
            ms -= step;
        }
    }
};

TEST_F(GameClock, SwallowsGapsOfMoreThan500Ms) {
    EXPECT_FALSE(GKClock::Started());
    EXPECT_EQ(GKClock::Now(), 0u);
    EXPECT_EQ(GKClock::Update(), 0u);  // game time starts at 0
    struct Step {
        uint32_t advance;
        uint32_t game;
    };
    const Step steps[] = {{100, 100}, {2000, 100}, {400, 500}, {500, 1000}, {501, 1000}, {1, 1001}};
    for (const Step& s : steps) {
        platform::AdvanceVirtualClock(s.advance);
        EXPECT_EQ(GKClock::Update(), s.game) << "after " << s.advance;
        EXPECT_EQ(GKClock::Now(), s.game);
    }
}

TEST_F(GameClock, PlatformReadingOfZeroIsAnOrdinaryTime) {
    platform::SetVirtualClock(0xFFFFFF00u);  // the 32-bit reading wraps to 0 after 256 ms
    EXPECT_EQ(GKClock::Update(), 0u);
    platform::AdvanceVirtualClock(256);
    ASSERT_EQ(platform::TimeGetTime(), 0u);
    EXPECT_EQ(GKClock::Update(), 256u);
    platform::AdvanceVirtualClock(300);
    EXPECT_EQ(GKClock::Update(), 556u);
}

TEST_F(GameClock, PauseStopsGameTime) {
    Run(100);
    GKClock::Pause();
    EXPECT_EQ(GKClock::PauseDepth(), 1);
    Run(300);
    EXPECT_EQ(GKClock::Now(), 100u);
    platform::AdvanceVirtualClock(200);  // not yet read when the pause ends: absorbed too
    GKClock::Resume();
    EXPECT_EQ(GKClock::PauseDepth(), 0);
    Run(50);
    EXPECT_EQ(GKClock::Now(), 150u);
    GKClock::Resume();  // below 0 counts as paused as well, until raised back
    Run(100);
    EXPECT_EQ(GKClock::Now(), 150u);
    GKClock::Pause();
    Run(100);
    EXPECT_EQ(GKClock::Now(), 250u);
}

TEST_F(GameClock, TimerIgnoresLongGapsAndCountsShortOnes) {
    Run(10);
    GKTimer t(5000, 0);
    EXPECT_EQ(t.start, 10u);
    platform::AdvanceVirtualClock(2000);
    EXPECT_EQ(t.Elapsed(0), 0u);
    platform::AdvanceVirtualClock(400);
    EXPECT_EQ(t.Elapsed(0), 400u);
}

TEST_F(GameClock, TimerSaturatesAtItsPeriod) {
    Run(10);
    GKTimer t(1000, 0);
    Run(2500);
    EXPECT_EQ(t.Elapsed(0), 1000u);
    EXPECT_EQ(t.start, 2510u - 1000u);  // the start follows, so it keeps returning the period
    Run(300);
    EXPECT_EQ(t.Elapsed(0), 1000u);
    EXPECT_EQ(t.Elapsed(1), 1000u);  // the value read, then restarted
    Run(300);
    EXPECT_EQ(t.Elapsed(-1), 300u);  // auto-restart off: keeps running
    Run(100);
    EXPECT_EQ(t.Elapsed(0), 400u);
}

TEST_F(GameClock, AutoRestartAndSetElapsed) {
    Run(10);
    GKTimer t(1000, 1);
    Run(200);
    EXPECT_EQ(t.Elapsed(-1), 200u);
    Run(50);
    EXPECT_EQ(t.Elapsed(-1), 50u);
    t.SetElapsed(300);
    EXPECT_EQ(t.Elapsed(0), 300u);
    Run(100);
    EXPECT_EQ(t.Elapsed(0), 400u);
}

TEST_F(GameClock, TimerBuiltBeforeTheFirstReadingLosesItsFirstInterval) {
    GKTimer t(1000, 0);  // start 0: "take the next reading"
    EXPECT_EQ(t.start, 0u);
    EXPECT_EQ(t.Elapsed(0), 0u);  // the first reading is game time 0, which still reads as unset
    platform::AdvanceVirtualClock(100);
    EXPECT_EQ(t.Elapsed(0), 0u);  // so the interval starts only now
    platform::AdvanceVirtualClock(100);
    EXPECT_EQ(t.Elapsed(0), 100u);
}

TEST_F(GameClock, TimerStartsAtTheLastReadingNotTheCurrentTime) {
    Run(50);
    platform::AdvanceVirtualClock(30);  // not read yet
    GKTimer t(1000, 0);
    EXPECT_EQ(t.start, 50u);
    EXPECT_EQ(t.Elapsed(0), 30u);
}

TEST_F(GameClock, CountDown) {
    Run(10);
    GKCountDownTimer t(1000);
    EXPECT_EQ(t.autoRestart, -1);
    Run(400);
    EXPECT_EQ(t.Remaining(0), 600u);
    Run(600);
    EXPECT_EQ(t.Remaining(-1), 0u);  // reached zero: restarts
    Run(300);
    EXPECT_EQ(t.Remaining(0), 700u);
    EXPECT_EQ(t.Remaining(1), 700u);  // read, then restarted
    Run(100);
    EXPECT_EQ(t.Remaining(-1), 900u);
    t.SetRemaining(200);
    EXPECT_EQ(t.Remaining(0), 200u);
    Run(500);
    EXPECT_EQ(t.Remaining(0), 0u);  // saturated, no restart
    Run(100);
    EXPECT_EQ(t.Remaining(0), 0u);
}

TEST_F(GameClock, CheckTimerWithTheLargestPeriod) {
    Run(10);
    GKTimer check(0xFFFFFFFFu, 1);
    Run(1234);
    EXPECT_EQ(check.Elapsed(-1), 1234u);
    Run(66);
    EXPECT_EQ(check.Elapsed(-1), 66u);
}

}  // namespace
