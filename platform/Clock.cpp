/*
 * Gives the program's millisecond clock: real steady time offset from kOrigin, or a virtual
 * counter that sleeps advance instead of waiting. An optional listener is told of each span the
 * virtual clock crosses.
 */
#include "platform/Clock.h"
#include "platform/ClockDrivenAudio.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// The real clock starts well away from 0 so that code treating 0 as "never read" stays sound.
constexpr uint64_t kOrigin = 0x10000;
constexpr uint64_t kVirtualStart = 0x10000;

std::atomic<bool> virtualOn{false};
std::atomic<uint64_t> virtualNow{kVirtualStart};
std::atomic<VirtualClockListener> listener{nullptr};

void Advance(uint64_t ms) {
    // fetch_add returns the old value, so each advance hands the listener its own span. At 65,536,
    // SleepMs(20) reports 65,536 to 65,556.
    const uint64_t from = virtualNow.fetch_add(ms);
    if (VirtualClockListener l = listener.load()) l(from, from + ms);
}

uint64_t RealNow() {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return kOrigin +
           static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

uint64_t NowMs64() { return virtualOn ? virtualNow.load() : RealNow(); }

void SleepMs(uint32_t ms) {
    if (virtualOn) {
        Advance(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtualClock(bool on) {
    virtualOn = on;
    // Turning it off leaves the virtual reading as it was.
    if (on) virtualNow = kVirtualStart;
}

bool VirtualClockOn() { return virtualOn; }
void AdvanceVirtualClock(uint64_t ms) { Advance(ms); }
// Jumps without calling the listener.
void SetVirtualClock(uint64_t ms) { virtualNow = ms; }
void SetVirtualClockListener(VirtualClockListener l) { listener = l; }

}  // namespace platform
