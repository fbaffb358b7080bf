#pragma once
#include <cstdint>

#include "sound/GKSoundDeviceMusic.h"

// The CD audio device: track n = id - first of the disc in the drive, through the media-control
// device under the alias "gkCDaudio", one track at a time. There is no CD drive here, so creating
// the device fails with 14 and the music goes to another device or none.
class GKSoundDeviceCD : public GKSoundDeviceMusic {
public:
    GKSoundDeviceCD();
    void Destroy() override;
    GKSoundHandle Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                       int32_t frequency) override;
    void Stop(uint32_t id) override;
    void Update() override;
    int32_t Suspend(int32_t on) override;
    const char* GetName(uint32_t id) override;
    GKSoundDeviceKind Kind() const override { return GKSoundDeviceKind::CD; }
};

// Range rule (13); the first CD device opens the drive (14 when it cannot); 8 when the device
// cannot be allocated. 1 or 0.
int32_t GKCreateCDDevice(uint32_t first, uint32_t count);
