/*
 * Tests the platform clock: the real clock never reads 0, the virtual clock moves only through
 * AdvanceVirtualClock or SleepMs, and deadline checks hold across the 32-bit wrap.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"

TEST(Clock, RealClockNeverReadsZero) {
    platform::UseVirtualClock(false);
    EXPECT_NE(platform::TimeGetTime(), 0u);
}

TEST(Clock, VirtualClockMovesOnlyWhenAdvanced) {
    platform::UseVirtualClock(true);
    uint32_t start = platform::TimeGetTime();
    EXPECT_NE(start, 0u);
    EXPECT_EQ(platform::TimeGetTime(), start);
    platform::AdvanceVirtualClock(50);
    EXPECT_EQ(platform::TimeGetTime(), start + 50);
    // On the virtual clock, SleepMs moves the time forward by the requested amount instead of
    // waiting.
    platform::SleepMs(10);
    EXPECT_EQ(platform::TimeGetTime(), start + 60);
    platform::UseVirtualClock(false);
}

TEST(Clock, DeadlineComparisonSurvivesWrap) {
    struct Case {
        uint32_t now, deadline;
        bool reached;
    };
    // Deadlines compare across the wrap: 5 is 21 past 0xFFFFFFF0, so it counts as reached, while
    // the reverse is far short. 0 is 1 past 0xFFFFFFFF.
    const Case cases[] = {
        {100, 100, true},       {99, 100, false},        {101, 100, true},
        {5, 0xFFFFFFF0u, true}, {0xFFFFFFF0u, 5, false}, {0, 0xFFFFFFFFu, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TimeReached(c.now, c.deadline), c.reached) << c.now << " vs " << c.deadline;
    // 3 - 0xFFFFFFFE wraps modulo 2^32 to 5.
    EXPECT_EQ(platform::TimeSince(3, 0xFFFFFFFEu), 5u);
}
