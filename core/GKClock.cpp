#include "core/GKClock.h"

#include "platform/Clock.h"

namespace {

struct ClockState {
    bool started = false;  // kept apart from `last`, so a platform reading of 0 is an ordinary time
    uint32_t last = 0;     // platform time of the last reading
    int32_t pauseDepth = 0;
    uint32_t offset = 0;  // game time = platform time - offset
};

ClockState state;

// Moves the time since the last reading out of game time.
void Absorb() {
    if (!state.started) return;
    uint32_t now = platform::TimeGetTime();
    state.offset += now - state.last;
    state.last = now;
}

}  // namespace

uint32_t GKClock::Update() {
    uint32_t now = platform::TimeGetTime();
    if (!state.started) {
        state.started = true;
        state.offset = now;
        state.last = now;
    }
    if (state.pauseDepth != 0 || platform::TimeSince(now, state.last) > kMaxGapMs)
        state.offset += now - state.last;
    state.last = now;
    return now - state.offset;
}

uint32_t GKClock::Now() { return state.started ? state.last - state.offset : 0; }

bool GKClock::Started() { return state.started; }

void GKClock::Pause() {
    if (state.pauseDepth == -1) Absorb();
    ++state.pauseDepth;
}

void GKClock::Resume() {
    if (state.pauseDepth == 1) Absorb();
    --state.pauseDepth;
}

int32_t GKClock::PauseDepth() { return state.pauseDepth; }

void GKClock::Reset() { state = ClockState{}; }
