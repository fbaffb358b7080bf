#pragma once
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
#include "sound/GKSoundDevice.h"

// Plays the input as the wave file of sound id 1000 ("sx_1000.wav" in this process's folder, a
// directory source) on the device `create` makes once over the headless back-end (ids 999 and
// up): once or looping (the last byte says), pulling output and ticking the service timer a few
// times, then stops and unloads it.
inline int FuzzPlaySound(const uint8_t* data, size_t size, bool (*create)()) {
    static bool ready = false;
    if (!ready) {
        platform::UseHeadlessBackend();
        platform::UseVirtualClock(true);
        platform::UsePulledAudio(true, 22050);
        ready = create();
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
    GKSoundUnload(1000);
    GKSoundUpdate();
    return 0;
}
