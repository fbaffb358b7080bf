/*
 * Holds the one shared DirectSound state and its lock as function-local statics, the spin flag
 * that marks a voice busy, the freeing of a voice, and the service timer with its watchdog and
 * tick. Each tick tries GKSoundLock, and for each stream voice that is in use and not busy it
 * hands the refill to the voice's own device through ServiceVoiceLocked with reason 2.
 */
#include "sound/GKSoundDeviceDirectState.h"

#include <thread>

#include "platform/Clock.h"
#include "sound/GKSoundDeviceDirect.h"

const uint8_t GKAttenuationTable[101] = {
    0,  0,  0,  0,  0,  0,  1,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  3,  4,  4,  5,  5,  5,  6,  6,
    7,  7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 13, 13, 14, 14, 15, 15, 16, 17, 17, 18, 19, 19, 20, 21,
    21, 22, 23, 24, 24, 25, 26, 27, 27, 28, 29, 30, 31, 31, 32, 33, 34, 35, 36, 36, 37, 38, 39, 40, 41, 42,
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65,
};

// Constructed on the first call; every later call returns the same object.
GKSoundDirectShared& GKSoundDirect() {
    static GKSoundDirectShared shared;
    return shared;
}

std::mutex& GKSoundLock() {
    static std::mutex lock;
    return lock;
}

// compare_exchange_weak may fail spuriously, and on failure it writes the current value into
// expected, so expected is reset to 0 before each retry.
void GKSoundTakeVoice(GKSoundVoice& voice) {
    uint8_t expected = 0;
    while (!voice.lockByte.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        std::this_thread::yield();
    }
}

void GKSoundReleaseVoice(GKSoundVoice& voice) { voice.lockByte.store(0, std::memory_order_release); }

// The buffer is stopped before it is released. Setting sample to -1 makes InUse false, so
// GKSoundVoiceIdLocked then returns 0 for this voice.
void GKSoundFreeVoiceLocked(GKSoundVoice& voice) {
    GKSoundTakeVoice(voice);
    if (voice.buffer) voice.buffer->Stop();
    voice.buffer.reset();
    if (voice.streamFile) std::fclose(voice.streamFile);
    voice.streamFile = nullptr;
    voice.converter.reset();
    voice.state = GKVoiceSample;
    voice.sample = -1;
    voice.device = nullptr;
    GKSoundReleaseVoice(voice);
}

uint32_t GKSoundVoiceIdLocked(const GKSoundVoice& voice) {
    return voice.InUse() ? GKSoundDirect().samples[voice.sample].id : 0;
}

void GKSoundStartTimerLocked() {
    GKSoundDirectShared& s = GKSoundDirect();
    s.timer = platform::ServiceTimer::Start(kSoundTimerPeriod, GKSoundTimerProc);
    s.armedTime = platform::TimeGetTime();
}

void GKSoundStopTimerLocked() {
    // The timer's callback only tries GKSoundLock, so the wait for a running tick to end here
    // never waits on a lock this thread holds.
    GKSoundDirect().timer.reset();
}

// armedTime is cleared by the first tick, so a nonzero value means no tick has run since the
// start. Example: started at 5000 with no tick by 6001, the timer is stopped and started again,
// which arms it anew.
void GKSoundTimerWatchdogLocked() {
    GKSoundDirectShared& s = GKSoundDirect();
    if (s.armedTime == 0 || !s.timer) return;
    if (platform::TimeSince(platform::TimeGetTime(), s.armedTime) <= kSoundWatchdogMs) return;
    GKSoundStopTimerLocked();
    GKSoundStartTimerLocked();
}

void GKSoundTimerProc() {
    GKSoundDirectShared& s = GKSoundDirect();
    if (s.timerInTick.exchange(true)) return;
    // A tick that finds the lock taken is dropped like a re-entered one: the next tick refills
    // by what was played meanwhile.
    std::unique_lock guard(GKSoundLock(), std::try_to_lock);
    if (guard.owns_lock()) {
        s.armedTime = 0;
        for (GKSoundVoice& v : s.voices) {
            // Skips free voices, voices without a device, and plain sample voices. A stream whose
            // file was closed keeps a non-sample state, so it is still serviced while its last
            // bytes play.
            if (!v.InUse() || !v.device || (!v.streamFile && v.state == GKVoiceSample)) continue;
            if (v.lockByte.load(std::memory_order_acquire) != 0) continue;
            v.device->ServiceVoiceLocked(v, 2);
        }
    }
    s.timerInTick = false;
}
