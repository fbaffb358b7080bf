#pragma once
#include <cstdint>

// The program's game clock over the platform's millisecond clock. Game time starts at 0 with the
// first reading and leaves out every gap of more than 500 ms between two readings (a stall, a
// debugger stop, a dragged window) as well as the time while the clock is paused. Main thread only.
class GKClock {
public:
    // Reads the platform clock, applies the gap and pause rules, and returns the game time.
    static uint32_t Update();
    // The game time of the last reading; 0 before the first.
    static uint32_t Now();
    static bool Started();

    // The pause depth, 0 while running. Pause raises it and Resume lowers it; the step that
    // brings it back to 0 first absorbs the time since the last reading.
    static void Pause();
    static void Resume();
    static int32_t PauseDepth();

    // Back to the state before the first reading (tests).
    static void Reset();

    static constexpr uint32_t kMaxGapMs = 500;
};
