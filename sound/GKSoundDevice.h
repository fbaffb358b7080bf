#pragma once
#include <cstdint>
#include <string>

// Every sound is a number, the sound id. A device owns the inclusive range first .. first + count
// and plays those ids; the rest of the program calls the routers below, which find the owning
// device (newest first) and forward to its virtual operations.
//
// The device list is used from the main thread only; the sound service thread reaches a device
// through the voice that holds it, never through the list.

// Flags argument of Play.
enum GKSoundPlayFlags : uint32_t {
    GKSoundNoStealEqual = 0x1,  // take no voice from a sound of equal priority
    GKSoundLoop = 0x2,          // loop until stopped
    GKSoundNotIfPlaying = 0x4,  // do not start when this id already plays on the device
    GKSoundOnlyLoaded = 0x8,    // play only a sample already loaded (a reference is still added)
};

// 0x8000000 | voice number, returned by Play of the devices that have voices. Meaningful only to
// the device that issued it: through a router it finds no device.
using GKSoundHandle = uint32_t;
constexpr uint32_t kSoundHandleBit = 0x8000000;
inline bool GKSoundIsHandle(uint32_t idOrHandle) { return (idOrHandle & kSoundHandleBit) != 0; }

// The id the "every device" forms of the routers take (GKSoundStop(-1) and the like).
constexpr uint32_t kSoundAllDevices = 0xFFFFFFFFu;

// Answers of Enable and Suspend: -1 only asks.
constexpr int32_t kSoundAsk = -1;

// Which concrete device a GKSoundDevice is, for code that must treat one kind specially (the
// service timer only services DirectSound devices).
enum class GKSoundDeviceKind { Other, Wave, Direct, DirectStream, Midi, CD };

// Longest extension a file-playing device accepts (".wav", ".mid").
constexpr size_t kSoundMaxExtension = 12;

class GKSoundDevice {
public:
    GKSoundDevice();           // zeroes first and count and pushes the device at the head of the list
    virtual ~GKSoundDevice();  // unlinks the device wherever it is
    GKSoundDevice(const GKSoundDevice&) = delete;
    GKSoundDevice& operator=(const GKSoundDevice&) = delete;

    // Slots 0..14. Ids may be voice handles where a device says so; volume 0..100 (-1 = the master),
    // pan -127..127, frequency 0 = the recorded rate.
    virtual void Destroy();  // stop everything, release, delete the device (the base only deletes)
    virtual GKSoundHandle Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                               int32_t frequency);
    virtual void Stop(uint32_t idOrHandle);
    virtual void Update();
    virtual int32_t Load(uint32_t id);
    virtual int32_t Unload(uint32_t id);
    virtual int32_t IsPlaying(uint32_t idOrHandle);
    virtual int32_t Enable(int32_t on);
    virtual int32_t Suspend(int32_t on);
    virtual int32_t SetVolume(uint32_t idOrHandle, int32_t volume);
    virtual int32_t SetPan(uint32_t idOrHandle, int32_t pan);
    virtual int32_t SetFrequency(uint32_t idOrHandle, int32_t hz);
    virtual int32_t Reserved(int32_t value);
    virtual void Notify(int32_t value);
    virtual const char* GetName(uint32_t id);

    virtual GKSoundDeviceKind Kind() const { return GKSoundDeviceKind::Other; }

    bool Owns(uint32_t id) const { return id >= first && id - first <= count; }
    GKSoundDevice* Next() const { return next_; }

    uint32_t first = 0;  // the device's own id; stands for the whole device where slots say so
    uint32_t count = 0;  // ids first .. first + count, both ends included

protected:
    // The file name of id: "sx_%04d" then the extension, kept in this device's name buffer until
    // its next call.
    const char* SoundFileName(uint32_t id, const char* extension);
    // Keeps text in the name buffer and returns it (GetName's static-buffer contract).
    const char* KeepName(const std::string& text);

private:
    GKSoundDevice* next_ = nullptr;
    std::string nameBuffer_;
};

// "sx_%04d%s": id in at least four digits, then the extension.
std::string GKSoundFileName(uint32_t id, const char* extension);

// Head of the device list (the newest device), or null.
GKSoundDevice* GKSoundFirstDevice();

// The first device in list order whose range holds id; none: GKLastError = 15, null.
GKSoundDevice* GKSoundFindDevice(uint32_t id);

// The creators' range rule: false with GKLastError = 13 when a device owns first or first + count.
bool GKSoundRangeFree(uint32_t first, uint32_t count);

// How many devices of a kind exist, and how many of them are suspended, read from each device's own
// Suspend(-1) so that repeated calls on one device never count twice.
int32_t GKSoundCountDevices(GKSoundDeviceKind kind);
int32_t GKSoundCountSuspended(GKSoundDeviceKind kind);

// Routers. Each finds the owning device and forwards; no owner: GKLastError = 15 and 0 (or nothing).
GKSoundHandle GKSoundPlay(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                          int32_t frequency);
void GKSoundStop(uint32_t id);  // kSoundAllDevices: every device gets Stop(its own first id)
int32_t GKSoundIsPlaying(uint32_t id);
void GKSoundUpdate();  // every device in list order, once per frame
int32_t GKSoundLoad(uint32_t id);
int32_t GKSoundUnload(uint32_t id);               // kSoundAllDevices: every device's first id; returns 1
int32_t GKSoundEnable(uint32_t id, int32_t on);   // kSoundAllDevices: every device; returns 0
int32_t GKSoundSuspend(uint32_t id, int32_t on);  // kSoundAllDevices: every device; returns 0
int32_t GKSoundSetVolume(uint32_t id, int32_t volume);
int32_t GKSoundSetPan(uint32_t id, int32_t pan);
int32_t GKSoundSetFrequency(uint32_t id, int32_t hz);
int32_t GKSoundReserved(uint32_t id, int32_t value);
void GKSoundNotify(uint32_t id, int32_t value);
const char* GKSoundGetName(uint32_t id);
void GKSoundDestroyAll();  // every device through Destroy; also the tests' reset
