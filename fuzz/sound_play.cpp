// Loaded sounds: any bytes as the wave file of a sound id, read whole by GKSound::ReadWave (with
// its size checks) into a sample buffer, then played (once or looping) and mixed for a few ticks.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSound.h"
#include "sound/GKSoundDeviceDirect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzPlaySound(data, size, [] { return GKCreateDirectSoundDevice(999, 999, nullptr, 0); });
}
