// Streamed waves: any bytes as the file of a stream (PCM, GKW1 or a converted format, looping),
// played and refilled for a few service ticks, never read past or divided by.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSound.h"
#include "sound/GKSoundDeviceDirect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzPlaySound(data, size, [] { return GKCreateDirectSoundStreamDevice(999, 999, nullptr); });
}
