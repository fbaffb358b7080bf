/*
 * Records each play, stop, load, unload and effective suspend call in order. Play answers with
 * playResult, and Load and Unload answer with 1. The ids of looped plays are kept so that
 * IsPlaying reports them until a Stop removes them.
 */
#include "tests/support/RecordingSoundDevice.h"

RecordingSoundDevice::RecordingSoundDevice(uint32_t firstId, uint32_t idCount) {
    first = firstId;
    count = idCount;
}

GKSoundHandle RecordingSoundDevice::Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan,
                                         int32_t volume, int32_t frequency) {
    calls.push_back({"play", id, priority, flags, pan, volume, frequency});
    if (flags & GKSoundLoop) looping.insert(id);
    return playResult;
}

void RecordingSoundDevice::Stop(uint32_t id) {
    calls.push_back({"stop", id});
    looping.erase(id);
}

int32_t RecordingSoundDevice::Load(uint32_t id) {
    calls.push_back({"load", id});
    return 1;
}

int32_t RecordingSoundDevice::Unload(uint32_t id) {
    calls.push_back({"unload", id});
    return 1;
}

int32_t RecordingSoundDevice::IsPlaying(uint32_t id) { return looping.count(id) ? 1 : 0; }

int32_t RecordingSoundDevice::Suspend(int32_t on) {
    // Values other than 0 and 1 leave the state and the call list alone and only report whether
    // the device is suspended.
    if (on == 0 || on == 1) {
        calls.push_back({on ? "suspend" : "resume"});
        suspended = on;
    }
    return suspended;
}

std::vector<std::string> RecordingSoundDevice::Ops() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
        out.push_back(c.op == "suspend" || c.op == "resume" ? c.op : c.op + " " + std::to_string(c.id));
    return out;
}
