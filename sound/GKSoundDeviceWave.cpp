/*
 * All wave devices share one function-local static state: a 500-slot cache of reference-counted
 * wave images and a single voice that plays one of them. Play first reaps a finished voice, then
 * applies the priority rule and loads the wave with one reference for the voice, then starts the
 * player. ReapVoice releases the voice's reference once the end time computed from the wave's
 * length has passed. Load adds one reference per preload, and Unload drops one, freeing the entry
 * when at most one preload remains besides the voice.
 */
#include "sound/GKSoundDeviceWave.h"

#include <array>
#include <string>

#include "core/GKMemory.h"
#include "platform/Clock.h"
#include "sound/GKSoundDeviceWaveVoice.h"
#include "sound/GKSoundSharedDevice.h"
#include "sound/GKSoundWave.h"

namespace {

// One cache slot; references counts the voice plus each Load, and stops at 255.
struct CachedWave {
    uint8_t* image = nullptr;
    uint32_t id = 0;  // 0 = free
    uint8_t references = 0;
};

// The state all wave devices share.
struct WaveShared {
    int32_t devices = 0;
    int32_t suspended = 0;
    int32_t enabled = 1;
    std::string extension = ".wav";
    // The voice.
    const uint8_t* image = nullptr;
    int32_t index = -1;
    uint32_t endTime = 0;
    int32_t priority = 0;
    bool loop = false;
    GKSoundDeviceWaveVoice player;
    std::array<CachedWave, kWaveCacheSize> cache;
};

// Built on first use, so the create function and every device see the same state.
WaveShared& Shared() {
    static WaveShared shared;
    return shared;
}

void EmptyVoice(WaveShared& s) {
    s.image = nullptr;
    s.index = -1;
    s.loop = false;
}

void FreeEntry(CachedWave& entry) {
    GKFree(entry.image);
    entry = CachedWave{};
}

void FreeCache(WaveShared& s) {
    for (CachedWave& entry : s.cache) FreeEntry(entry);
}

// Milliseconds the PCM of an image lasts (whole milliseconds, rounded down).
uint32_t DurationMs(const uint8_t* image) {
    GKWaveHeader h;
    if (!GKWaveReadHeader(image, kWaveHeaderSize, h) || h.avgBytesPerSecond == 0) return 0;
    // Widened to 64 bits so dataSize * 1000 cannot overflow; e.g. 88200 bytes at 44100 bytes per
    // second gives 2000 ms. An unreadable header or a byte rate of 0 gives 0, and the voice ends
    // at once.
    return static_cast<uint32_t>(uint64_t(h.dataSize) * 1000 / h.avgBytesPerSecond);
}

}  // namespace

int32_t GKCreateWaveDevice(uint32_t first, uint32_t count) {
    WaveShared& s = Shared();
    // Runs only for the first device of the kind, resetting the extension and the voice; it never
    // refuses.
    return GKCreateSharedDevice<GKSoundDeviceWave>(s, first, count, [&] {
        s.extension = ".wav";
        EmptyVoice(s);
        return true;
    });
}

void GKSoundDeviceWave::Destroy() {
    WaveShared& s = Shared();
    // Runs when the last wave device goes, putting suspended and enabled back for the next first
    // device.
    GKDestroySharedDevice(this, s, [&] {
        s.player.Stop();
        s.player.Close();
        EmptyVoice(s);
        FreeCache(s);
        s.suspended = 0;
        s.enabled = 1;
    });
}

int32_t GKSoundDeviceWave::FindWave(uint32_t id, int32_t mode) {
    WaveShared& s = Shared();
    int32_t freeIndex = -1;
    for (int32_t i = 0; i < kWaveCacheSize; ++i) {
        CachedWave& entry = s.cache[i];
        // Free slots hold id 0, so id 0 never matches one.
        if (entry.id == id && id != 0) {
            if (mode == 1 && entry.references < 255) ++entry.references;
            if (mode == -1) {
                if (entry.references > 0) --entry.references;
                if (entry.references == 0) {
                    // Unload then frees the entry and, when the voice holds it, stops the player
                    // and empties the voice.
                    Unload(id);
                    return -1;
                }
            }
            return i;
        }
        if (entry.id == 0 && freeIndex < 0) freeIndex = i;
    }
    // Only mode 1 loads. A full cache, an id without a name or an unreadable file gives -1.
    if (mode != 1 || freeIndex < 0) return -1;
    const char* name = GetName(id);
    uint8_t* image = name ? GKSound::ReadWave(name, false) : nullptr;
    if (!image) return -1;
    // A new entry starts with the one reference of the caller that loaded it.
    s.cache[freeIndex] = CachedWave{image, id, 1};
    return freeIndex;
}

void GKSoundDeviceWave::ReapVoice() {
    WaveShared& s = Shared();
    if (s.index >= 0) {
        const uint32_t now = platform::TimeGetTime();
        // Over when there is no image, the end time is reached, or the end time lies at least
        // kWaveEndGuardMs ahead.
        const bool over = !s.image || platform::TimeReached(now, s.endTime) ||
                          platform::TimeSince(s.endTime, now) >= kWaveEndGuardMs;
        // A looping voice is never reaped here; only Stop clears loop.
        if (over && !s.loop) {
            // Releasing the last reference unloads the wave, which also stops it.
            FindWave(s.cache[s.index].id, -1);
            EmptyVoice(s);
        }
    }
    Notify(0);
}

GKSoundHandle GKSoundDeviceWave::Play(uint32_t id, int32_t priority, uint32_t flags, int32_t, int32_t,
                                      int32_t) {
    WaveShared& s = Shared();
    ReapVoice();
    // The handle bit is stripped, so a handle and its id name the same wave.
    id &= ~kSoundHandleBit;
    if (id == first || s.suspended || !s.enabled) return 0;
    if (!GetName(id)) return 0;
    // A lower priority is refused; an equal one is refused with GKSoundNoStealEqual, priority 0
    // included. Example: the voice at 5, a play at 5 with the flag returns 0, and a play at 6
    // stops the voice.
    if (s.index >= 0) {
        if (s.priority > priority) return 0;
        if (s.priority == priority && (flags & GKSoundNoStealEqual)) return 0;
        // Stop releases the voice's reference through ReapVoice before the new wave is looked up,
        // so its slot may be reused.
        Stop(s.cache[s.index].id);
    }
    const int32_t index = FindWave(id, 1);
    if (index < 0) return 0;
    s.image = s.cache[index].image;
    s.index = index;
    // For a looping voice the end time is ignored by IsPlaying and ReapVoice.
    s.endTime = platform::TimeGetTime() + DurationMs(s.image);
    s.priority = priority;
    s.loop = (flags & GKSoundLoop) != 0;
    return s.player.Play(s.image, s.loop) ? 1 : 0;
}

void GKSoundDeviceWave::Stop(uint32_t id) {
    WaveShared& s = Shared();
    // The device's own id stops whatever wave plays.
    if (id == first) {
        if (s.index >= 0) Stop(s.cache[s.index].id);
        return;
    }
    if (s.index < 0 || s.cache[s.index].id != id) return;
    s.player.Stop();
    // An end time of now and no loop let ReapVoice see the voice as over and release its reference
    // at once.
    s.endTime = platform::TimeGetTime();
    s.loop = false;
    ReapVoice();
}

void GKSoundDeviceWave::Update() { ReapVoice(); }

int32_t GKSoundDeviceWave::Load(uint32_t id) { return FindWave(id, 1) >= 0 ? 1 : 0; }

int32_t GKSoundDeviceWave::Unload(uint32_t id) {
    WaveShared& s = Shared();
    // The device's own id frees the whole cache, whatever the reference counts.
    if (id == first) {
        if (s.index >= 0) s.player.Stop();
        EmptyVoice(s);
        FreeCache(s);
        return 1;
    }
    const int32_t index = FindWave(id, 0);
    if (index < 0) return 0;
    CachedWave& entry = s.cache[index];
    const bool voiceHolds = s.index == index;
    // References beyond the voice's own. Example: the voice plays a wave loaded once before, so
    // references 2, preloads 1, and the entry is freed and the voice stopped; with references 3
    // they drop to 2 and 0 is returned.
    const int32_t preloads = int32_t(entry.references) - (voiceHolds ? 1 : 0);
    if (preloads <= 1) {
        if (voiceHolds) {
            s.player.Stop();
            EmptyVoice(s);
        }
        FreeEntry(entry);
        return 1;
    }
    --entry.references;
    return 0;
}

int32_t GKSoundDeviceWave::IsPlaying(uint32_t id) {
    WaveShared& s = Shared();
    // A non-looping voice past its end time reports 0 even before ReapVoice has released it.
    if (s.index < 0 || s.cache[s.index].id != (id & ~kSoundHandleBit)) return 0;
    return s.loop || !platform::TimeReached(platform::TimeGetTime(), s.endTime) ? 1 : 0;
}

int32_t GKSoundDeviceWave::Enable(int32_t on) {
    return GKEnableSharedDevice(Shared(), on, [this] { Stop(first); });
}

int32_t GKSoundDeviceWave::Suspend(int32_t on) {
    WaveShared& s = Shared();
    // kSoundAsk, or the state it already has, only reports.
    if (on == kSoundAsk || on == s.suspended) return s.suspended;
    s.suspended = on ? 1 : 0;
    if (s.suspended) Stop(first);
    return s.suspended;
}

void GKSoundDeviceWave::Notify(int32_t) {}

const char* GKSoundDeviceWave::GetName(uint32_t id) {
    if (id == first) return KeepName("WAVE audio device");
    return SoundFileName(id, Shared().extension.c_str());
}
