#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sound/GKSoundDevice.h"

// A sound device owning ids first .. first + count that records what the routers hand it. Looped
// plays count as playing until stopped.
class RecordingSoundDevice : public GKSoundDevice {
public:
    struct Call {
        std::string op;  // "play", "stop", "load", "unload", "suspend", "resume"
        uint32_t id = 0;
        int32_t priority = 0;
        uint32_t flags = 0;
        int32_t pan = 0, volume = 0, frequency = 0;
    };

    RecordingSoundDevice(uint32_t firstId, uint32_t idCount);

    GKSoundHandle Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                       int32_t frequency) override;
    void Stop(uint32_t id) override;
    int32_t Load(uint32_t id) override;
    int32_t Unload(uint32_t id) override;
    int32_t IsPlaying(uint32_t id) override;
    int32_t Suspend(int32_t on) override;
    const char* GetName(uint32_t id) override { return SoundFileName(id, ".wav"); }

    // "op id" for each call, in order ("suspend" and "resume" without an id).
    std::vector<std::string> Ops() const;

    std::vector<Call> calls;
    GKSoundHandle playResult = 1;  // what Play returns
    int32_t suspended = 0;
    std::set<uint32_t> looping;
};
