#pragma once
#include <cstdint>

#include "sound/GKSoundDeviceMusic.h"

// The MIDI music device: one Standard MIDI File per sound id ("sx_%04d.mid"), one song at a time
// through the media-control sequencer under the alias "gkMIDIaudio", looped by restarting it from
// the per-frame Update. All MIDI devices share one state.
class GKSoundDeviceMidi : public GKSoundDeviceMusic {
public:
    GKSoundDeviceMidi();
    void Destroy() override;
    GKSoundHandle Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                       int32_t frequency) override;
    void Stop(uint32_t id) override;
    void Update() override;
    int32_t Suspend(int32_t on) override;
    const char* GetName(uint32_t id) override;
    GKSoundDeviceKind Kind() const override { return GKSoundDeviceKind::Midi; }
};

// Range rule (13); the first MIDI device probes the sequencer (14 when it cannot be opened);
// 8 when the device cannot be allocated. 1 or 0.
int32_t GKCreateMidiDevice(uint32_t first, uint32_t count);
