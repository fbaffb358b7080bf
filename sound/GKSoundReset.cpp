/*
 * Devices are destroyed first; then, under the sound lock, the shared direct-sound fields go back
 * to their start-up values.
 */
#include "sound/GKSoundReset.h"

#include <mutex>

#include "sound/GKSoundDevice.h"
#include "sound/GKSoundDeviceDirectState.h"

void GKSoundReset() {
    GKSoundDestroyAll();
    std::lock_guard guard(GKSoundLock());
    GKSoundDirectShared& s = GKSoundDirect();
    s.armedTime = 0;
    s.primaryChannels = 0;
    s.primaryRate = 0;
    s.primaryBits = 0;
    s.extension = ".wav";
}
