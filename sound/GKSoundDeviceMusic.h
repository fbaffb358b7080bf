#pragma once
#include <cstdint>
#include <string>

#include "sound/GKSoundAuxVolume.h"
#include "sound/GKSoundDevice.h"

// The state each kind of music device (MIDI, CD) keeps for all its devices. A kind adds its own
// fields by deriving from it.
struct GKSoundMusicShared {
    int32_t devices = 0;
    int32_t suspended = 0;
    int32_t enabled = 1;
    uint32_t current = 0;  // 0: nothing playing
    int32_t priority = 0;
    bool loop = false;
    uint32_t auxVolume = kAuxVolumeUnread;
};

// The base of the music devices: one piece at a time through a media-control alias, under one
// priority rule, looped by the per-frame Update, with the volume on an auxiliary line.
class GKSoundDeviceMusic : public GKSoundDevice {
public:
    int32_t IsPlaying(uint32_t id) override;
    int32_t Enable(int32_t on) override;
    int32_t SetVolume(uint32_t id, int32_t volume) override;

protected:
    GKSoundDeviceMusic(GKSoundMusicShared& shared, const char* alias, GKAuxLine line)
        : music_(shared), alias_(alias), line_(line) {}

    // Play's refusals: the device's own id, a suspended or disabled kind, a priority below the
    // current one, and with GKSoundNoStealEqual a non-zero priority equal to it.
    bool RefusesPlay(uint32_t id, int32_t priority, uint32_t flags) const;
    // True while the alias reports playing or seeking.
    bool ModeIsPlaying() const;
    static bool Send(const std::string& command, std::string* answer = nullptr);

    GKSoundMusicShared& music_;
    const char* const alias_;
    const GKAuxLine line_;
};
