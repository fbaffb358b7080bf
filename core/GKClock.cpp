#include "core/GKClock.h"

#include "platform/Clock.h"

namespace {

struct ClockState {
    bool started = false;  // kept apart from `last`, so a platform reading of 0 is an ordinary time
    uint32_t last = 0;     // platform time of the last reading
    int32_t pauseDepth = 0;
    uint32_t offset = 0;  // game time = platform time - offset
};

ClockState clock;

// Moves the time since the last reading out of game time.
void Absorb() {
    if (!clock.started) return;
    uint32_t now = platform::TimeGetTime();
    clock.offset += now - clock.last;
    clock.last = now;
}

}  // namespace

uint32_t GKClock::Update() {
    uint32_t now = platform::TimeGetTime();
    if (!clock.started) {
        clock.started = true;
        clock.offset = now;
        clock.last = now;
    }
    if (clock.pauseDepth != 0 || platform::TimeSince(now, clock.last) > kMaxGapMs)
        clock.offset += now - clock.last;
    clock.last = now;
    return now - clock.offset;
}

uint32_t GKClock::Now() { return clock.started ? clock.last - clock.offset : 0; }

bool GKClock::Started() { return clock.started; }

void GKClock::Pause() {
    if (clock.pauseDepth == -1) Absorb();
    ++clock.pauseDepth;
}

void GKClock::Resume() {
    if (clock.pauseDepth == 1) Absorb();
    --clock.pauseDepth;
}

int32_t GKClock::PauseDepth() { return clock.pauseDepth; }

void GKClock::Reset() { clock = ClockState{}; }
