#include "platform/AudioOutput.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/ClockDrivenAudio.h"
#include "platform/MixerCapture.h"
#include "platform/ServiceTimer.h"

namespace platform {
namespace {

// The output's state is never destroyed: sound devices torn down by a clean-up at exit, and an
// SDL callback finishing meanwhile, still find it.
struct OutputState {
    std::mutex lock;
    std::weak_ptr<AudioMixer> current;
    bool currentPulled = false;
    std::atomic<bool> pulledOn{false};
    std::atomic<uint32_t> pulledRate{44100};
    std::atomic<bool> pulledAvailable{true};
    std::mutex captureLock;  // between starting and stopping a capture
    MixerCapture capture;
};

OutputState& State() {
    static OutputState* state = new OutputState;
    return *state;
}

bool WantPulled() { return State().pulledOn || CurrentBackend().PullsAudio(); }

}  // namespace

std::shared_ptr<AudioMixer> OpenAudioOutput() {
    OutputState& s = State();
    std::lock_guard guard(s.lock);
    if (auto open = s.current.lock()) return open;
    const bool pulled = WantPulled();
    // The pulled output is the mixer alone: it advances only when PullAudio renders it.
    std::shared_ptr<AudioMixer> mixer;
    if (!pulled)
        mixer = CurrentBackend().OpenAudioDevice();
    else if (s.pulledAvailable)
        mixer = AudioMixer::Create(s.pulledRate);
    s.current = mixer;
    s.currentPulled = pulled;
    return mixer;
}

bool AudioOutputOpen() {
    std::lock_guard guard(State().lock);
    return !State().current.expired();
}

void UsePulledAudio(bool on, uint32_t rate) {
    State().pulledOn = on;
    State().pulledRate = rate;
}

bool PulledAudioOn() { return WantPulled(); }

void SetPulledAudioAvailable(bool available) { State().pulledAvailable = available; }

bool PullAudio(int16_t* out, size_t frames) {
    OutputState& s = State();
    std::shared_ptr<AudioMixer> mixer;
    {
        std::lock_guard guard(s.lock);
        if (s.currentPulled) mixer = s.current.lock();
    }
    if (!mixer) {
        std::fill(out, out + frames * 2, int16_t(0));
        return false;
    }
    mixer->Render(out, frames);
    CaptureAudio(out, frames);
    return true;
}

namespace {

constexpr uint64_t kServiceStepMs = 50;

// Renders the pulled output from one clock reading to another, ticking the service timers at
// each step boundary on the way, as the real output and timer thread would.
void RenderClockSpan(uint64_t from, uint64_t to) {
    uint32_t rate = 0;
    {
        std::lock_guard guard(State().lock);
        if (auto open = State().current.lock(); open && State().currentPulled) rate = open->OutputRate();
    }
    std::vector<int16_t> scratch;
    for (uint64_t t = from; t < to;) {
        const uint64_t next = std::min(to, (t / kServiceStepMs + 1) * kServiceStepMs);
        if (rate) {
            // The clock runs faster than any disk: a capture's writer is let catch up, so that
            // it drops nothing of what was heard.
            while (State().capture.QueuedFrames() > rate)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const size_t frames = size_t(next * rate / 1000 - t * rate / 1000);
            scratch.resize(frames * 2);
            if (frames) PullAudio(scratch.data(), frames);
        }
        if (next % kServiceStepMs == 0) TickServiceTimers();
        t = next;
    }
}

}  // namespace

void UseClockDrivenAudio(bool on) { SetVirtualClockListener(on ? RenderClockSpan : nullptr); }

bool StartAudioCapture(const std::string& path) {
    OutputState& s = State();
    std::lock_guard guard(s.captureLock);
    uint32_t rate = 44100;
    {
        std::lock_guard outputGuard(s.lock);
        if (auto open = s.current.lock())
            rate = open->OutputRate();
        else if (WantPulled())
            rate = s.pulledRate;
    }
    return s.capture.Open(path, rate, 2);
}

void StopAudioCapture() {
    std::lock_guard guard(State().captureLock);
    State().capture.Close();
}

void CaptureAudio(const int16_t* samples, size_t frames) { State().capture.Push(samples, frames); }

}  // namespace platform
