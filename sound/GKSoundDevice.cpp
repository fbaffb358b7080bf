/*
 * Keeps every live GKSoundDevice on one intrusive list and routes the global GKSound calls to the
 * device that owns an id. Constructing a device pushes it onto the head and destroying it unlinks
 * it, so the list runs newest first. Per-id calls find the owner through Owns, set GKLastError
 * when there is none, and return 0 or null; kSoundAllDevices sends the call to each device
 * instead. The base virtuals do nothing and return 0 or null, so a device overrides only what it
 * supports.
 */
#include "sound/GKSoundDevice.h"

#include <cstdio>

#include "core/GKError.h"

namespace {
GKSoundDevice* head = nullptr;
}  // namespace

// Newest first: when two devices own the same id, lookups find the newer one.
GKSoundDevice::GKSoundDevice() : next_(head) { head = this; }

GKSoundDevice::~GKSoundDevice() {
    // Walking pointers to the links unlinks the head like any other node.
    for (GKSoundDevice** link = &head; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

// Uses delete this, so devices must come from new; GKSoundDestroyAll relies on it.
void GKSoundDevice::Destroy() { delete this; }
GKSoundHandle GKSoundDevice::Play(uint32_t, int32_t, uint32_t, int32_t, int32_t, int32_t) { return 0; }
void GKSoundDevice::Stop(uint32_t) {}
void GKSoundDevice::Update() {}
int32_t GKSoundDevice::Load(uint32_t) { return 0; }
int32_t GKSoundDevice::Unload(uint32_t) { return 0; }
int32_t GKSoundDevice::IsPlaying(uint32_t) { return 0; }
int32_t GKSoundDevice::Enable(int32_t) { return 0; }
int32_t GKSoundDevice::Suspend(int32_t) { return 0; }
int32_t GKSoundDevice::SetVolume(uint32_t, int32_t) { return 0; }
int32_t GKSoundDevice::SetPan(uint32_t, int32_t) { return 0; }
int32_t GKSoundDevice::SetFrequency(uint32_t, int32_t) { return 0; }
int32_t GKSoundDevice::Reserved(int32_t) { return 0; }
void GKSoundDevice::Notify(int32_t) {}
const char* GKSoundDevice::GetName(uint32_t) { return nullptr; }

// The pointer refers into nameBuffer_ and stays valid until this device keeps another name.
const char* GKSoundDevice::SoundFileName(uint32_t id, const char* extension) {
    return KeepName(GKSoundFileName(id, extension));
}

const char* GKSoundDevice::KeepName(const std::string& text) {
    nameBuffer_ = text;
    return nameBuffer_.c_str();
}

std::string GKSoundFileName(uint32_t id, const char* extension) {
    char digits[16];
    // Example: id 7 with ".wav" gives "sx_0007.wav"; longer ids print in full.
    std::snprintf(digits, sizeof digits, "sx_%04u", id);
    std::string name = digits;
    if (extension) name += extension;
    return name;
}

GKSoundDevice* GKSoundFirstDevice() { return head; }

GKSoundDevice* GKSoundFindDevice(uint32_t id) {
    for (GKSoundDevice* d = head; d; d = d->Next())
        if (d->Owns(id)) return d;
    // The error is set only on failure; a successful lookup leaves it untouched.
    GKLastError = GKErrSoundNoOwner;
    return nullptr;
}

// Looks up only first and first + count. The saved error is restored, so failed lookups do not
// leave GKErrSoundNoOwner behind.
bool GKSoundRangeFree(uint32_t first, uint32_t count) {
    int32_t saved = GKLastError;
    bool taken = GKSoundFindDevice(first) || GKSoundFindDevice(first + count);
    GKLastError = taken ? GKErrSoundIdsOwned : saved;
    return !taken;
}

int32_t GKSoundCountDevices(GKSoundDeviceKind kind) {
    int32_t n = 0;
    for (GKSoundDevice* d = head; d; d = d->Next())
        if (d->Kind() == kind) ++n;
    return n;
}

// Suspend with kSoundAsk is a query; only positive answers count.
int32_t GKSoundCountSuspended(GKSoundDeviceKind kind) {
    int32_t n = 0;
    for (GKSoundDevice* d = head; d; d = d->Next())
        if (d->Kind() == kind && d->Suspend(kSoundAsk) > 0) ++n;
    return n;
}

GKSoundHandle GKSoundPlay(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                          int32_t frequency) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->Play(id, priority, flags, pan, volume, frequency) : 0;
}

void GKSoundStop(uint32_t id) {
    if (id == kSoundAllDevices) {
        // Each device is stopped through its own first id.
        for (GKSoundDevice* d = head; d; d = d->Next()) d->Stop(d->first);
        return;
    }
    if (GKSoundDevice* d = GKSoundFindDevice(id)) d->Stop(id);
}

int32_t GKSoundIsPlaying(uint32_t id) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->IsPlaying(id) : 0;
}

void GKSoundUpdate() {
    for (GKSoundDevice* d = head; d; d = d->Next()) d->Update();
}

int32_t GKSoundLoad(uint32_t id) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->Load(id) : 0;
}

int32_t GKSoundUnload(uint32_t id) {
    if (id == kSoundAllDevices) {
        // Unloading everything always reports 1; enabling or suspending everything reports 0.
        for (GKSoundDevice* d = head; d; d = d->Next()) d->Unload(d->first);
        return 1;
    }
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->Unload(id) : 0;
}

int32_t GKSoundEnable(uint32_t id, int32_t on) {
    if (id == kSoundAllDevices) {
        for (GKSoundDevice* d = head; d; d = d->Next()) d->Enable(on);
        return 0;
    }
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->Enable(on) : 0;
}

int32_t GKSoundSuspend(uint32_t id, int32_t on) {
    if (id == kSoundAllDevices) {
        for (GKSoundDevice* d = head; d; d = d->Next()) d->Suspend(on);
        return 0;
    }
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->Suspend(on) : 0;
}

int32_t GKSoundSetVolume(uint32_t id, int32_t volume) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->SetVolume(id, volume) : 0;
}

int32_t GKSoundSetPan(uint32_t id, int32_t pan) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->SetPan(id, pan) : 0;
}

int32_t GKSoundSetFrequency(uint32_t id, int32_t hz) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->SetFrequency(id, hz) : 0;
}

int32_t GKSoundReserved(uint32_t id, int32_t value) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    // Reserved receives the value, not the id.
    return d ? d->Reserved(value) : 0;
}

void GKSoundNotify(uint32_t id, int32_t value) {
    if (GKSoundDevice* d = GKSoundFindDevice(id)) d->Notify(value);
}

const char* GKSoundGetName(uint32_t id) {
    GKSoundDevice* d = GKSoundFindDevice(id);
    return d ? d->GetName(id) : nullptr;
}

void GKSoundDestroyAll() {
    // next is read before Destroy, because the deleted device unlinks itself from the list.
    for (GKSoundDevice* d = head; d;) {
        GKSoundDevice* next = d->Next();
        d->Destroy();
        d = next;
    }
}
