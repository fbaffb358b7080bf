#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary origin; never 0 at start-up, 64 bits wide so it never wraps.
uint64_t NowMs64();

// The 32-bit millisecond reading the library's timing code works with. It wraps after ~49 days;
// compare readings only through TimeReached / TimeSince.
inline uint32_t TimeGetTime() { return static_cast<uint32_t>(NowMs64()); }

// True once `now` is at or past `deadline`, correct across a wrap of the 32-bit clock.
inline bool TimeReached(uint32_t now, uint32_t deadline) { return static_cast<int32_t>(now - deadline) >= 0; }

// Milliseconds from `earlier` to `now`, correct across a wrap.
inline uint32_t TimeSince(uint32_t now, uint32_t earlier) { return now - earlier; }

// Blocks the calling thread; on the virtual clock it advances the clock instead.
void SleepMs(uint32_t ms);

// The virtual clock of the test back-end. While it is on, NowMs64 only moves when a test
// (or a wait of the library) advances it.
void UseVirtualClock(bool on);
bool VirtualClockOn();
void AdvanceVirtualClock(uint64_t ms);
void SetVirtualClock(uint64_t ms);

}  // namespace platform
