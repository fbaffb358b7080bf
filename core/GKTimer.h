#pragma once
#include <cstdint>

// An interval timer on the game clock (GKClock). Reading it updates the clock. Elapsed time never
// exceeds the period: a timer read late keeps returning the period, its start following along.
class GKTimer {
public:
    // Starts at the game time of the clock's last reading (0, "at the next reading", before the
    // clock was first read).
    explicit GKTimer(uint32_t periodMs = 0, int32_t autoRestartFlag = 0);
    virtual ~GKTimer() = default;

    // Game milliseconds since the start, at most the period. restart: 1 restarts after reading, 0
    // keeps the start, -1 uses the auto-restart flag.
    virtual uint32_t Elapsed(int32_t restart);
    // Restarts, then moves the start back by ms.
    virtual void SetElapsed(uint32_t ms);

    uint32_t start;  // game time at which the interval began; 0 = take the next reading
    uint32_t period;
    int32_t autoRestart;
};

// Counts down the period on the same clock.
class GKCountDownTimer : public GKTimer {
public:
    explicit GKCountDownTimer(uint32_t periodMs = 0);

    // period - elapsed. restart > 0 restarts after reading; -1 restarts once the count reaches 0.
    virtual uint32_t Remaining(int32_t restart);
    virtual void SetRemaining(uint32_t ms);
};
