#pragma once
#include <cstdint>

namespace platform {

// Called after each advance of the virtual clock (by a test or a wait) with the readings before
// and after it; null: nobody. One listener at a time.
using VirtualClockListener = void (*)(uint64_t from, uint64_t to);
void SetVirtualClockListener(VirtualClockListener listener);

// Clock-driven audio (tests): while on, every advance of the virtual clock renders the pulled
// output for the time it covers and ticks the service timers at each 50 ms step it passes, so
// that sounds end on time and a capture holds what was heard. Off after the platform reset.
void UseClockDrivenAudio(bool on);

}  // namespace platform
