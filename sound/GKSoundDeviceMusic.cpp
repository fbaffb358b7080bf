/*
 * The members every music device kind shares. State lives in the kind's shared GKSoundMusicShared,
 * commands go through the media-control helpers, and the volume goes to the device's auxiliary
 * line.
 */
#include "sound/GKSoundDeviceMusic.h"

#include "sound/GKSoundMci.h"
#include "sound/GKSoundSharedDevice.h"

int32_t GKSoundDeviceMusic::IsPlaying(uint32_t id) {
    if (!music_.current || (id != first && id != music_.current)) return 0;
    // A looping song counts as playing even in the gap between the sequencer stopping and the
    // per-frame Update restarting it.
    return ModeIsPlaying() || music_.loop ? 1 : 0;
}

int32_t GKSoundDeviceMusic::Enable(int32_t on) {
    return GKEnableSharedDevice(music_, on, [&] { Stop(music_.current); });
}

int32_t GKSoundDeviceMusic::SetVolume(uint32_t, int32_t volume) {
    return GKSoundSetAuxVolume(line_, volume, music_.auxVolume);
}

bool GKSoundDeviceMusic::RefusesPlay(uint32_t id, int32_t priority, uint32_t flags) const {
    const GKSoundMusicShared& s = music_;
    // Priority 0 never meets the equal-priority refusal, so a priority-0 play replaces a
    // priority-0 song even with GKSoundNoStealEqual.
    if (id == first || s.suspended || !s.enabled || priority < s.priority) return true;
    return (flags & GKSoundNoStealEqual) && priority != 0 && priority == s.priority;
}

bool GKSoundDeviceMusic::ModeIsPlaying() const { return GKMciIsPlaying(alias_); }

bool GKSoundDeviceMusic::Send(const std::string& command, std::string* answer) {
    return GKMciSend(command, answer);
}
