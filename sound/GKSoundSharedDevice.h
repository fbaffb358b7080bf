#pragma once
#include <cstdint>
#include <new>

#include "core/GKError.h"
#include "sound/GKSoundDevice.h"

// Creation, Destroy and Enable of the device kinds whose devices all share one state (wave, MIDI,
// CD). The state counts its devices in `devices` and holds the `enabled` switch; the first device
// opens what they share and the last one closes it.

// Range rule (13); before the first device of the kind, `openFirst` runs and may refuse (14); 8
// when the device cannot be allocated. The new device owns first .. first + count. 1 or 0.
template <class Device, class Shared, class OpenFirst>
int32_t GKCreateSharedDevice(Shared& shared, uint32_t first, uint32_t count, OpenFirst openFirst) {
    if (!GKSoundRangeFree(first, count)) return 0;
    if (shared.devices == 0 && !openFirst()) {
        GKLastError = GKErrSoundDevice;
        return 0;
    }
    auto* device = new (std::nothrow) Device;
    if (!device) {
        GKLastError = GKErrSoundMemory;
        return 0;
    }
    ++shared.devices;
    device->first = first;
    device->count = count;
    return 1;
}

// Destroy of one device: when it is the last of its kind the count is back at 0 and `closeLast`
// runs; then the device is deleted.
template <class Shared, class CloseLast>
void GKDestroySharedDevice(GKSoundDevice* device, Shared& shared, CloseLast closeLast) {
    if (--shared.devices <= 0) {
        shared.devices = 0;
        closeLast();
    }
    device->GKSoundDevice::Destroy();
}

// Enable: 0 stops what plays (`stop`) and disables, 1 enables, anything else only asks. Returns
// the previous state.
template <class Shared, class Stop>
int32_t GKEnableSharedDevice(Shared& shared, int32_t on, Stop stop) {
    const int32_t previous = shared.enabled;
    if (on == 0) {
        stop();
        shared.enabled = 0;
    } else if (on == 1) {
        shared.enabled = 1;
    }
    return previous;
}
