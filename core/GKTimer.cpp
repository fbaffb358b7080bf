#include "core/GKTimer.h"

#include "core/GKClock.h"

GKTimer::GKTimer(uint32_t periodMs, int32_t autoRestartFlag)
    : start(GKClock::Now()), period(periodMs), autoRestart(autoRestartFlag) {}

uint32_t GKTimer::Elapsed(int32_t restart) {
    const uint32_t game = GKClock::Update();
    // Game time 0 doubles as "not started": a timer started at the very first reading starts
    // again at the next one.
    if (start == 0) start = game;
    int64_t elapsed = static_cast<int32_t>(game - start);  // a start ahead of the clock gives 0
    if (elapsed < 0) elapsed = 0;
    if (elapsed > period) {
        start += static_cast<uint32_t>(elapsed - period);
        elapsed = period;
    }
    if (restart == -1) restart = autoRestart;
    if (restart != 0) start = game;
    return static_cast<uint32_t>(elapsed);
}

void GKTimer::SetElapsed(uint32_t ms) {
    Elapsed(1);
    start -= ms;
}

GKCountDownTimer::GKCountDownTimer(uint32_t periodMs) : GKTimer(periodMs, 0) { autoRestart = -1; }

uint32_t GKCountDownTimer::Remaining(int32_t restart) {
    const uint32_t remaining = period - Elapsed(restart > 0 ? 1 : 0);
    if (remaining == 0 && restart == -1) start = GKClock::Now();
    return remaining;
}

void GKCountDownTimer::SetRemaining(uint32_t ms) { SetElapsed(period - ms); }
