#include "platform/ServiceTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioOutput.h"

namespace platform {
namespace {

// A timer on its own thread; the thread sleeps until each deadline, so late ticks do not pile up.
class ThreadTimer final : public ServiceTimer {
public:
    ThreadTimer(uint32_t periodMs, std::function<void()> tick) : ServiceTimer(periodMs, std::move(tick)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~ThreadTimer() override {
        {
            std::lock_guard guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void Run() {
        auto next = std::chrono::steady_clock::now();
        std::unique_lock guard(lock_);
        for (;;) {
            next += std::chrono::milliseconds(periodMs_);
            if (wake_.wait_until(guard, next, [this] { return stop_; })) return;
            guard.unlock();
            tick_();
            guard.lock();
            const auto now = std::chrono::steady_clock::now();
            if (now > next + std::chrono::milliseconds(periodMs_)) next = now;
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

// Manual timers tick only in TickServiceTimers. The recursive lock is held while they tick, so
// a timer destroyed on another thread waits until its callback has returned. The registry is
// never destroyed: a timer stopped by another module's clean-up at exit still finds it.
struct ManualRegistry {
    std::recursive_mutex lock;
    std::vector<ServiceTimer*> timers;
};

ManualRegistry& Manual() {
    static ManualRegistry* registry = new ManualRegistry;
    return *registry;
}

class ManualTimer final : public ServiceTimer {
public:
    ManualTimer(uint32_t periodMs, std::function<void()> tick) : ServiceTimer(periodMs, std::move(tick)) {
        std::lock_guard guard(Manual().lock);
        Manual().timers.push_back(this);
    }
    ~ManualTimer() override {
        std::lock_guard guard(Manual().lock);
        auto& timers = Manual().timers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
    void Tick() { tick_(); }
};

}  // namespace

std::unique_ptr<ServiceTimer> ServiceTimer::Start(uint32_t periodMs, std::function<void()> tick) {
    if (periodMs == 0 || !tick) return nullptr;
    if (PulledAudioOn()) return std::make_unique<ManualTimer>(periodMs, std::move(tick));
    return std::make_unique<ThreadTimer>(periodMs, std::move(tick));
}

void TickServiceTimers() {
    std::lock_guard guard(Manual().lock);
    const auto& timers = Manual().timers;
    std::vector<ServiceTimer*> snapshot = timers;
    for (ServiceTimer* timer : snapshot) {
        if (std::find(timers.begin(), timers.end(), timer) == timers.end()) continue;
        static_cast<ManualTimer*>(timer)->Tick();
    }
}

int ManualServiceTimerCount() {
    std::lock_guard guard(Manual().lock);
    return int(Manual().timers.size());
}

}  // namespace platform
