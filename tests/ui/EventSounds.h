#pragma once
#include <vector>

#include "sound/GKSoundDevice.h"

// Owns sound ids 900..909: a button's sound for event e is 900 + e, so the trace names the event.
class EventSounds : public GKSoundDevice {
public:
    EventSounds() {
        first = 900;
        count = 10;
    }
    GKSoundHandle Play(uint32_t id, int32_t, uint32_t, int32_t, int32_t volume, int32_t) override {
        played.push_back(int32_t(id) - 900);
        lastVolume = volume;
        return 1;
    }
    std::vector<int32_t> played;
    int32_t lastVolume = 0;
};
