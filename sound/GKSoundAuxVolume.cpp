/*
 * Maps volumes of 0..100 to an auxiliary line's 16-bit-per-channel level and back through the
 * platform's auxiliary device calls. GKSoundSetAuxVolume finds the line's device, reads its level,
 * remembers that level the first time, writes either a balanced new level or the remembered one,
 * and reports the level read before writing.
 */
#include "sound/GKSoundAuxVolume.h"

#include <algorithm>

#include "platform/Mci.h"
#include "sound/GKSoundDeviceDirectState.h"

uint8_t GKMidiVolumeTable(int32_t volume) {
    volume = std::clamp(volume, 0, 100);
    return volume == 100 ? 64 : GKAttenuationTable[volume];
}

namespace {

int FindDevice(GKAuxLine line) {
    const uint16_t technology =
        line == GKAuxLine::Midi ? platform::kAuxTechnologyMidi : platform::kAuxTechnologyCd;
    for (int i = 0; i < platform::AuxDeviceCount(); ++i) {
        platform::AuxCaps caps;
        if (platform::AuxGetCaps(i, &caps) && caps.technology == technology &&
            (caps.support & platform::kAuxSupportVolume))
            return i;
    }
    return -1;
}

// The level to write for a new target, keeping the balance of what was read.
uint32_t Balanced(uint32_t old, uint32_t target) {
    // The low 16 bits are the left channel. Example: old 40000/20000, target 30000 gives
    // 30000/15000, so the louder side gets the target.
    const uint32_t left = old & 0xFFFF, right = old >> 16;
    // A silent old level gives both channels the target and keeps the divisions below from seeing
    // zero.
    if (old == 0) return target | (target << 16);
    if (left >= right) return target | ((target * right / left) << 16);
    return (target * left / right) | (target << 16);
}

}  // namespace

int32_t GKSoundSetAuxVolume(GKAuxLine line, int32_t volume, uint32_t& remembered) {
    const int device = FindDevice(line);
    uint32_t old = 0;
    if (device < 0 || !platform::AuxGetVolume(device, &old)) return -1;
    const uint32_t left = old & 0xFFFF, right = old >> 16;
    // A right channel of 0 is read as one channel, so left stands alone.
    const uint32_t level = right == 0 ? left : (left + right) / 2;
    const int32_t percent = static_cast<int32_t>(level * 100 / 65535);
    if (remembered == kAuxVolumeUnread) remembered = old;

    if (volume == kAuxVolumeRestore) {
        platform::AuxSetVolume(device, remembered);
    } else if (volume != kAuxVolumeAsk) {
        const int32_t v = std::clamp(volume, 0, 100);
        const uint32_t target = line == GKAuxLine::Midi
                                    ? uint32_t(GKMidiVolumeTable(v)) * 100 / 64 * 65535 / 100
                                    : uint32_t(v) * 65535 / 100;
        platform::AuxSetVolume(device, Balanced(old, target));
    }

    if (line == GKAuxLine::CD) return percent;
    // Returns the highest step whose table percentage the old level reaches, or 0 when none is
    // reached.
    for (int32_t v = 100; v > 0; --v)
        if (percent >= GKMidiVolumeTable(v) * 100 / 64) return v;
    return 0;
}
