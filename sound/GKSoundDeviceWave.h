#pragma once
#include <cstdint>

#include "sound/GKSoundDevice.h"

// The wave-player device: plays one wave at a time from a cache of 500 loaded waves, deciding
// from an end time worked out from the wave's length whether its one voice is still busy. Every
// wave device shares one voice, one cache and one suspended and enabled state.
class GKSoundDeviceWave : public GKSoundDevice {
public:
    void Destroy() override;
    GKSoundHandle Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                       int32_t frequency) override;
    void Stop(uint32_t id) override;
    void Update() override;
    int32_t Load(uint32_t id) override;
    int32_t Unload(uint32_t id) override;
    int32_t IsPlaying(uint32_t id) override;
    int32_t Enable(int32_t on) override;
    int32_t Suspend(int32_t on) override;
    void Notify(int32_t value) override;
    const char* GetName(uint32_t id) override;
    GKSoundDeviceKind Kind() const override { return GKSoundDeviceKind::Wave; }

private:
    // Cache index of id, or -1. mode 1 finds or loads and adds a reference, 0 only finds,
    // -1 releases a reference (and unloads at none).
    int32_t FindWave(uint32_t id, int32_t mode);
    void ReapVoice();
};

constexpr int32_t kWaveCacheSize = 500;
// A voice whose end time lies this far ahead or more is taken as over (the clock wrapped).
constexpr uint32_t kWaveEndGuardMs = 30000;

// Range rule of the device list (13); 8 when the device cannot be allocated. 1 or 0.
int32_t GKCreateWaveDevice(uint32_t first, uint32_t count);
