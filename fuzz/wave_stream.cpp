// Streamed waves: any bytes as the file of a stream (PCM, GKW1 or a converted format, looping),
// played and refilled for a few service ticks, never read past or divided by.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "fuzz/FuzzFile.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/ServiceTimer.h"
#include "platform/headless/TestBackend.h"
#include "sound/GKSoundDeviceDirect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        platform::UseHeadlessBackend();
        platform::UseVirtualClock(true);
        platform::UsePulledAudio(true, 22050);
        ready = GKCreateDirectSoundStreamDevice(999, 999, nullptr);
        if (!ready) return 0;
    }
    const std::string& path = FuzzWriteFile(data, size, "sx_1000.wav");
    static const bool registered = GKAddSource(path.substr(0, path.rfind('/')).c_str(), 10);
    if (!registered) return 0;
    const uint32_t flags = size && (data[size - 1] & 1) ? GKSoundLoop : 0;
    if (GKSoundPlay(1000, 0, flags, 0, -1, 0)) {
        std::vector<int16_t> out(2 * 1102);
        for (int tick = 0; tick < 4; ++tick) {
            platform::PullAudio(out.data(), 1102);
            platform::TickServiceTimers();
        }
        GKSoundStop(1000);
    }
    GKSoundUpdate();
    return 0;
}
