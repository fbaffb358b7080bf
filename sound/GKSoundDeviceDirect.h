#pragma once
#include <cstdint>

#include "sound/GKSoundDevice.h"

struct GKSoundVoice;

// The DirectSound devices play effects as cached sample buffers duplicated into 16 shared voices,
// and (GKSoundDeviceDirectStream) long sounds as streams refilled by the 50 ms service timer. All
// of them share one audio output, one voice table, one 500-sample cache and GKSoundLock
// (sound/GKSoundDeviceDirectState.h).
//
// Every public slot takes GKSoundLock first and holds it to the end; the members named
// `…Locked` expect it held and never take it. GetName and Notify take no lock: they change no
// shared state, and the load and refill paths call them with the lock held.
class GKSoundDeviceDirect : public GKSoundDevice {
public:
    void Destroy() override;
    GKSoundHandle Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                       int32_t frequency) override;
    void Stop(uint32_t idOrHandle) override;
    void Update() override;
    int32_t Load(uint32_t id) override;
    int32_t Unload(uint32_t id) override;
    int32_t IsPlaying(uint32_t idOrHandle) override;
    int32_t Enable(int32_t on) override;
    int32_t Suspend(int32_t on) override;
    int32_t SetVolume(uint32_t idOrHandle, int32_t volume) override;
    int32_t SetPan(uint32_t idOrHandle, int32_t pan) override;
    int32_t SetFrequency(uint32_t idOrHandle, int32_t hz) override;
    void Notify(int32_t value) override;
    const char* GetName(uint32_t id) override;
    GKSoundDeviceKind Kind() const override { return GKSoundDeviceKind::Direct; }

    // Slot 15: refills a stream voice (reason 2, the timer's tick). 1 when the buffer was written.
    // Reason 1 (a sample buffer found lost) never arises: mixer buffers are never lost.
    // ServiceVoice takes the lock; the timer, which already holds it, calls the Locked form.
    int32_t ServiceVoice(GKSoundVoice& voice, int32_t reason);
    virtual int32_t ServiceVoiceLocked(GKSoundVoice& voice, int32_t reason);

    // Delivers n bytes of the stream's PCM into destination: PCM is read as it stands, GKW1 codes
    // are decoded, converted formats go through the voice's converter. Bytes delivered.
    static uint32_t ReadStreamLocked(GKSoundVoice& voice, uint8_t* destination, uint32_t n, bool compressed);

    int32_t suspended = 0;
    int32_t enabled = 1;
    int32_t masterVolume = 100;
    int32_t streaming = 0;

protected:
    // Counts one more DirectSound device. Only after GKSoundDirectPrepare succeeded.
    GKSoundDeviceDirect();
    ~GKSoundDeviceDirect() override;

    // What FindSampleLocked does with the record of an id.
    enum class SampleMode : int32_t {
        Release = -1,    // drop a reference, unloading the sample at none
        Find = 0,        // only look
        FindOrLoad = 1,  // look, load when absent, add a reference
    };

    // Attenuation in hundredths of a decibel for a volume 0..100 (negative: the master itself).
    int32_t VolumeToHundredths(int32_t volume) const;
    // The sample record of id after the mode's work, or -1.
    int32_t FindSampleLocked(uint32_t id, SampleMode mode);
    // Frees voices that have finished, releasing their sample references; then Notify(0).
    void ReapVoicesLocked();
    // The voice a new sound of this priority may take, or -1.
    static int32_t ChooseVoiceLocked(int32_t priority, uint32_t flags);
    // True when a voice plays a sample or stream of this id.
    static bool IdPlayingLocked(uint32_t id);
    // The bodies of the slots of the same names, for callers that hold the lock.
    void StopLocked(uint32_t idOrHandle);
    int32_t UnloadLocked(uint32_t id);
    int32_t SuspendLocked(int32_t on);
    // Calls apply(voice) under the voice's lock byte for every voice in use with a buffer that
    // idOrHandle addresses: a handle its own voice only, an id or the first id every voice for
    // which addressed(voice) holds.
    template <class Addressed, class Apply>
    static void ForEachAddressedVoiceLocked(uint32_t idOrHandle, Addressed addressed, Apply apply);

    friend bool GKCreateDirectSoundDevice(uint32_t, uint32_t, const char*, int32_t);
};

// A DirectSound device whose Play streams the wave file of the id through a ring buffer.
class GKSoundDeviceDirectStream : public GKSoundDeviceDirect {
public:
    GKSoundHandle Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                       int32_t frequency) override;
    void Notify(int32_t value) override;
    GKSoundDeviceKind Kind() const override { return GKSoundDeviceKind::DirectStream; }

protected:
    GKSoundDeviceDirectStream() = default;
    friend bool GKCreateDirectSoundDevice(uint32_t, uint32_t, const char*, int32_t);
};

// Creates a DirectSound device (streaming 1: a GKSoundDeviceDirectStream) over first .. first +
// count. The first one opens the audio output and starts the service timer. 1, or 0 with
// GKLastError 13 (ids owned), 14 (no audio output) or 8 (allocation).
bool GKCreateDirectSoundDevice(uint32_t first, uint32_t count, const char* libraryName, int32_t streaming);
bool GKCreateDirectSoundStreamDevice(uint32_t first, uint32_t count, const char* libraryName);

// Creation steps shared by every DirectSound device, a derived one of the game's included: the
// range rule, then, for the first device, the audio output, the voice table, the timer and the
// read buffer. False with GKLastError set as above. The caller then constructs its device.
bool GKSoundDirectPrepare(uint32_t first, uint32_t count, const char* libraryName);

// Remembers the output format (a 0 argument keeps the remembered value) while an output is open.
void GKSoundSetPrimaryFormat(int32_t channels, int32_t samplesPerSecond, int32_t bitsPerSample);
void GKSoundSetPrimaryFormatLocked(int32_t channels, int32_t samplesPerSecond, int32_t bitsPerSample);

// Volume in hundredths of a decibel for an effective volume (100 and above: 0; 0: -6500).
int32_t GKSoundAttenuation(int32_t effectiveVolume);
// Pan -127..127 in hundredths of a decibel: -10000 at -127 and below, 10000 at 127 and above.
int32_t GKSoundPanToHundredths(int32_t pan);
// Frequency limits: 0 stays 0, up to 100 becomes 100, from 100000 up 100000.
int32_t GKSoundLimitFrequency(int32_t hz);

// The service timer's callback (normally called by the timer; tests call it through the manual
// ticker). It only tries GKSoundLock: a tick that finds it taken is dropped, so stopping the timer
// while holding the lock never waits on itself.
void GKSoundTimerProc();
