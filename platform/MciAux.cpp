/*
 * Keeps the single auxiliary device's volume in one atomic word, so AuxSetVolume and the
 * renderer's AuxMidiGains need no lock; every call rejects any device other than 0.
 */
#include <atomic>

#include "platform/Mci.h"

namespace platform {
namespace {

constexpr uint32_t kFull = 0xFFFFFFFFu;
std::atomic<uint32_t> midiVolume{kFull};

}  // namespace

int AuxDeviceCount() { return 1; }

bool AuxGetCaps(int device, AuxCaps* caps) {
    if (device != 0 || !caps) return false;
    caps->technology = kAuxTechnologyMidi;
    caps->support = kAuxSupportVolume;
    return true;
}

bool AuxGetVolume(int device, uint32_t* volume) {
    if (device != 0 || !volume) return false;
    *volume = midiVolume;
    return true;
}

bool AuxSetVolume(int device, uint32_t volume) {
    if (device != 0) return false;
    midiVolume = volume;
    return true;
}

void AuxResetForTest() { midiVolume = kFull; }

void AuxMidiGains(float* left, float* right) {
    // Read once, so both sides come from the same value: 0x8000FFFF gives a left gain of 1.0 and a
    // right gain of about 0.5.
    const uint32_t v = midiVolume;
    *left = float(v & 0xFFFF) / 65535.0f;
    *right = float(v >> 16) / 65535.0f;
}

}  // namespace platform
