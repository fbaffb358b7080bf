#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A periodic callback for sound servicing. On the SDL back-end it runs on its own thread every
// period; on the test back-end (and in pulled audio mode) it runs only when TickServiceTimers
// is called, so every timing rule can be stepped exactly. Destroying the timer stops it: once
// the destructor returns the callback is not running and will not run again. The destructor
// must not be called from inside the callback.
class ServiceTimer {
public:
    static std::unique_ptr<ServiceTimer> Start(uint32_t periodMs, std::function<void()> tick);
    virtual ~ServiceTimer() = default;
    ServiceTimer(const ServiceTimer&) = delete;
    ServiceTimer& operator=(const ServiceTimer&) = delete;

    uint32_t PeriodMs() const { return periodMs_; }

protected:
    ServiceTimer(uint32_t periodMs, std::function<void()> tick)
        : periodMs_(periodMs), tick_(std::move(tick)) {}
    const uint32_t periodMs_;
    std::function<void()> tick_;
};

// Runs the callback of every manual timer once, in the order they were started.
void TickServiceTimers();
// How many manual timers are running (a test sees whether a timer was stopped or restarted).
int ManualServiceTimerCount();

}  // namespace platform
