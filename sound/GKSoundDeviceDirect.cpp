/*
 * Implements the DirectSound-kind devices on one audio output plus one voice table and one sample
 * table, shared by every such device and guarded by GKSoundLock; the methods named Locked expect
 * that lock already held. The first device opens the output and starts the service timer; the last
 * Destroy, or program exit, tears it all down, and when every device is suspended the output is
 * closed until one resumes. Play finds or loads a reference-counted sample record by id, picks a
 * free or lower-priority voice and gives it a duplicate of the sample buffer, returning the handle
 * bit ORed with the voice index. Ended voices are reaped lazily at the start of most calls.
 */
#include "sound/GKSoundDeviceDirect.h"

#include <algorithm>
#include <new>

#include "core/GKError.h"
#include "core/GKMemory.h"
#include "platform/AudioOutput.h"
#include "sound/GKSoundDeviceDirectState.h"
#include "sound/GKSoundWave.h"

namespace {

// No frequency control is requested, which is why SetFrequency's calls are refused by the buffer.
constexpr uint32_t kSampleFlags =
    platform::kAudioStatic | platform::kAudioCtrlVolume | platform::kAudioCtrlPan;

// Voice number of a handle, or -1 when it names no voice of the table.
int32_t HandleVoice(uint32_t handle) {
    // Handle 0x8000003 gives voice 3; a number at or past kSoundVoiceCount gives -1.
    const uint32_t n = handle & ~kSoundHandleBit;
    return n < uint32_t(kSoundVoiceCount) ? int32_t(n) : -1;
}

// Reads a wave into a new sample buffer; null when it cannot be read or played.
std::unique_ptr<platform::AudioBuffer> CreateSampleBuffer(const char* name, uint8_t* silence,
                                                          uint32_t* size) {
    uint8_t* image = GKSound::ReadWave(name, false);
    if (!image) return nullptr;
    GKWaveHeader h;
    std::unique_ptr<platform::AudioBuffer> buffer;
    if (GKWaveReadHeader(image, kWaveHeaderSize, h)) {
        platform::AudioFormat f{h.channels, h.samplesPerSecond, h.bitsPerSample};
        buffer = GKSoundDirect().output->CreateBuffer(f, h.dataSize, kSampleFlags);
        platform::AudioLock lock;
        // The whole buffer is locked and filled from its first region; a failed lock drops the
        // buffer, so the caller sees null.
        if (buffer && buffer->Lock(0, buffer->Size(), &lock)) {
            std::copy_n(GKWaveSamples(image), lock.firstBytes, lock.first);
            buffer->Unlock(lock);
            *silence = h.bitsPerSample == 8 ? 0x80 : 0;
            *size = buffer->Size();
        } else {
            buffer.reset();
        }
    }
    // The wave image is freed on every path; the samples live on only in the buffer.
    GKFree(image);
    return buffer;
}

// Re-opens the audio output after every device was suspended or the output was lost.
bool ReopenOutputLocked() {
    GKSoundDirectShared& s = GKSoundDirect();
    // The remembered primary format is applied again to the new output, and every voice is freed
    // so none is left from before.
    s.output = platform::OpenAudioOutput();
    if (!s.output) {
        GKLastError = GKErrSoundDevice;
        return false;
    }
    GKSoundSetPrimaryFormatLocked(s.primaryChannels, s.primaryRate, s.primaryBits);
    for (GKSoundVoice& v : s.voices) GKSoundFreeVoiceLocked(v);
    GKSoundStartTimerLocked();
    return true;
}

// Stops the timer and every voice, frees every sample and lets go of the audio output.
void TearDownLocked() {
    GKSoundDirectShared& s = GKSoundDirect();
    // This guard makes teardown run once, since both the last Destroy and the exit clean-up call
    // it.
    if (!s.libraryLoaded) return;
    GKSoundStopTimerLocked();
    for (GKSoundVoice& v : s.voices) GKSoundFreeVoiceLocked(v);
    for (GKSoundSample& sample : s.samples) sample = GKSoundSample();
    s.output.reset();
    s.libraryLoaded = false;
    // Swapping with an empty vector gives the memory back, which clear() would keep; the next
    // first device sizes it again.
    std::vector<uint8_t>().swap(s.readBuffer);
}

int32_t CountSuspendedLocked() {
    int32_t n = 0;
    for (const GKSoundDeviceDirect* d : GKSoundDirect().devices) n += d->suspended ? 1 : 0;
    return n;
}

}  // namespace

int32_t GKSoundAttenuation(int32_t effectiveVolume) {
    // The table index is 100 - volume clamped to 0..100: volume 100 or more reads entry 0, 40
    // reads entry 60, a negative volume reads entry 100.
    const int32_t index = effectiveVolume >= 100 ? 0 : 100 - std::max(effectiveVolume, 0);
    return -100 * GKAttenuationTable[index];
}

int32_t GKSoundPanToHundredths(int32_t pan) {
    if (pan <= -127) return platform::kAudioPanLeft;
    if (pan >= 127) return platform::kAudioPanRight;
    // Linear between the ends, truncated toward zero: 64 gives 128000 / 127 = 1007, -64 gives
    // -1007.
    return pan * 2000 / 127;
}

int32_t GKSoundLimitFrequency(int32_t hz) {
    // 0 passes through as the recorded rate; the rest is clamped to 100..100000, so 50 and -10
    // both become 100.
    if (hz == 0) return 0;
    if (hz <= 100) return 100;
    if (hz >= 100000) return 100000;
    return hz;
}

bool GKSoundDirectPrepare(uint32_t first, uint32_t count, const char* libraryName) {
    (void)libraryName;  // one audio output stands for every library the caller could name
    if (!GKSoundRangeFree(first, count)) return false;
    std::lock_guard guard(GKSoundLock());
    GKSoundDirectShared& s = GKSoundDirect();
    // Only the first device opens the output, starts the timer and sets up the read buffer; later
    // ones only pass the range check.
    if (!s.devices.empty()) return true;
    s.output = platform::OpenAudioOutput();
    if (!s.output) {
        GKLastError = GKErrSoundDevice;
        return false;
    }
    s.libraryLoaded = true;
    for (GKSoundVoice& v : s.voices) GKSoundFreeVoiceLocked(v);
    GKSoundStartTimerLocked();
    if (s.readBuffer.empty()) s.readBuffer.resize(kSoundReadBufferSize);
    s.extension = ".wav";
    return true;
}

bool GKCreateDirectSoundDevice(uint32_t first, uint32_t count, const char* libraryName, int32_t streaming) {
    if (!GKSoundDirectPrepare(first, count, libraryName)) return false;
    // The constructor takes the lock to count the device; the fields are set before any other
    // thread can reach it (only a voice it starts leads the timer to it).
    GKSoundDeviceDirect* device =
        streaming ? new (std::nothrow) GKSoundDeviceDirectStream() : new (std::nothrow) GKSoundDeviceDirect();
    if (!device) {
        GKLastError = GKErrSoundMemory;
        return false;
    }
    std::lock_guard guard(GKSoundLock());
    device->first = first;
    device->count = count;
    device->streaming = streaming ? 1 : 0;
    return true;
}

bool GKCreateDirectSoundStreamDevice(uint32_t first, uint32_t count, const char* libraryName) {
    return GKCreateDirectSoundDevice(first, count, libraryName, 1);
}

// Lists the device in the shared Direct list under the lock; the base constructor has already put
// it on the general device list.
GKSoundDeviceDirect::GKSoundDeviceDirect() {
    std::lock_guard guard(GKSoundLock());
    GKSoundDirect().devices.push_back(this);
}

GKSoundDeviceDirect::~GKSoundDeviceDirect() {
    std::lock_guard guard(GKSoundLock());
    auto& devices = GKSoundDirect().devices;
    // After Destroy the device is already gone from this list, and the erase removes nothing.
    devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
}

void GKSoundDeviceDirect::Destroy() {
    {
        std::lock_guard guard(GKSoundLock());
        GKSoundDirectShared& s = GKSoundDirect();
        // A voice this device started would otherwise go on unserviced (a stream ring looping
        // its last half second for ever): it ends with its device.
        for (GKSoundVoice& v : s.voices) {
            if (v.device != this) continue;
            const uint32_t id = GKSoundVoiceIdLocked(v);
            GKSoundFreeVoiceLocked(v);
            // Each such voice held one sample reference from Play; freeing the voice first leaves
            // the release's unload nothing to stop.
            FindSampleLocked(id, SampleMode::Release);
        }
        auto& devices = s.devices;
        devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
        if (devices.empty()) TearDownLocked();
    }
    // The destructor takes the lock itself, so the delete waits until the guarded block has ended.
    delete this;
}

int32_t GKSoundDeviceDirect::VolumeToHundredths(int32_t volume) const {
    // Volume -1 means the master alone; otherwise scaled: volume 50 with master 80 gives 40, which
    // reads table entry 60.
    return GKSoundAttenuation(volume < 0 ? masterVolume : volume * masterVolume / 100);
}

// A free voice wins; otherwise the voice with the lowest priority not above the request, -1 when
// every voice outranks it. With priorities 5, 3, 3, 7 a request of 4 takes voice 2; a request of 3
// with GKSoundNoStealEqual gets -1.
int32_t GKSoundDeviceDirect::ChooseVoiceLocked(int32_t priority, uint32_t flags) {
    GKSoundDirectShared& s = GKSoundDirect();
    for (int32_t v = 0; v < kSoundVoiceCount; ++v)
        if (!s.voices[v].InUse()) return v;
    int32_t best = -1;
    for (int32_t v = 0; v < kSoundVoiceCount; ++v) {
        const int32_t p = s.voices[v].priority;
        // Using <= against best lets a later voice win a tie.
        if (p <= priority && (best < 0 || p <= s.voices[best].priority)) best = v;
    }
    if (best < 0) return -1;
    if (s.voices[best].priority == priority && (flags & GKSoundNoStealEqual)) return -1;
    return best;
}

bool GKSoundDeviceDirect::IdPlayingLocked(uint32_t id) {
    for (const GKSoundVoice& v : GKSoundDirect().voices)
        if (v.InUse() && GKSoundVoiceIdLocked(v) == id) return true;
    return false;
}

// Find returns the record of id, FindOrLoad also adds a reference (loading into the first empty
// record when absent), Release drops one and unloads at zero; -1 when there is no record or it was
// freed.
int32_t GKSoundDeviceDirect::FindSampleLocked(uint32_t id, SampleMode mode) {
    if (id == 0) return -1;
    GKSoundDirectShared& s = GKSoundDirect();
    int32_t freeRecord = -1;
    for (int32_t i = 0; i < kSoundSampleCount; ++i) {
        GKSoundSample& sample = s.samples[i];
        if (sample.id == 0) {
            if (freeRecord < 0) freeRecord = i;
            continue;
        }
        if (sample.id != id) continue;
        if (mode == SampleMode::FindOrLoad) {
            if (sample.references < 255)
                ++sample.references;  // a count that wrapped would free a sample in use
            // A full suspend drops buffers but keeps ids and references, so the buffer is read
            // again here.
            if (!sample.buffer) {
                if (const char* name = GetName(id))
                    sample.buffer = CreateSampleBuffer(name, &sample.silence, &sample.size);
            }
        } else if (mode == SampleMode::Release) {
            if (sample.references > 0) --sample.references;
            if (sample.references == 0) {
                UnloadLocked(id);
                return -1;
            }
        }
        return i;
    }
    // A miss loads only in FindOrLoad and only when an empty record exists; a full table gives -1.
    if (mode != SampleMode::FindOrLoad || freeRecord < 0) return -1;
    const char* name = GetName(id);
    if (!name) return -1;
    GKSoundSample& sample = s.samples[freeRecord];
    sample.buffer = CreateSampleBuffer(name, &sample.silence, &sample.size);
    if (!sample.buffer) return -1;
    sample.id = id;
    sample.references = 1;
    // The router passes -1 to the owning device after the record is filled; UnloadLocked does the
    // same after clearing one.
    GKSoundNotify(id, -1);
    return freeRecord;
}

void GKSoundDeviceDirect::ReapVoicesLocked() {
    for (GKSoundVoice& v : GKSoundDirect().voices) {
        if (!v.InUse()) continue;
        // A voice counts as busy while a stream file is attached, it is streaming, or its sample
        // buffer still plays; a sample voice without a buffer is reaped.
        const bool busy = v.streamFile || v.state == GKVoiceStreaming ||
                          (v.state == GKVoiceSample && v.buffer && v.buffer->IsPlaying());
        if (busy) continue;
        const uint32_t id = GKSoundVoiceIdLocked(v);
        // The voice is freed before its reference goes, so an unload that the release
        // triggers finds nothing left to stop.
        GKSoundFreeVoiceLocked(v);
        FindSampleLocked(id, SampleMode::Release);
    }
    // Called after every reap; this class's Notify does nothing.
    Notify(0);
}

template <class Addressed, class Apply>
void GKSoundDeviceDirect::ForEachAddressedVoiceLocked(uint32_t idOrHandle, Addressed addressed, Apply apply) {
    GKSoundDirectShared& s = GKSoundDirect();
    // A handle addresses exactly its own voice; an out-of-range handle gives -1 and matches no
    // voice.
    const int32_t handleVoice = GKSoundIsHandle(idOrHandle) ? HandleVoice(idOrHandle) : -1;
    for (int32_t i = 0; i < kSoundVoiceCount; ++i) {
        GKSoundVoice& v = s.voices[i];
        // Each voice is taken before its check and released after, whether it matched or not.
        GKSoundTakeVoice(v);
        if (v.InUse() && v.buffer && (GKSoundIsHandle(idOrHandle) ? i == handleVoice : addressed(v)))
            apply(*v.buffer);
        GKSoundReleaseVoice(v);
    }
}

GKSoundHandle GKSoundDeviceDirect::Play(uint32_t id, int32_t priority, uint32_t flags, int32_t pan,
                                        int32_t volume, int32_t frequency) {
    std::lock_guard guard(GKSoundLock());
    // Reaping first lets ChooseVoiceLocked see voices whose sounds ended as free.
    ReapVoicesLocked();
    // Play takes ids, so the handle bit is stripped: 0x8000005 is read as id 5.
    id &= ~kSoundHandleBit;
    if (id == first || suspended || !enabled) return 0;
    GKSoundDirectShared& s = GKSoundDirect();
    if (!s.output) {
        // Resuming this device reopens the output while the library is still loaded; otherwise
        // Play gives up.
        SuspendLocked(0);
        if (!s.output) return 0;
    }
    const int32_t attenuation = VolumeToHundredths(volume);
    // Below the sample cutoff the sound is too quiet to start, and no voice is taken.
    if (attenuation < kSoundSampleCutoff) return 0;
    if ((flags & GKSoundNotIfPlaying) && IdPlayingLocked(id)) return 0;
    const int32_t index = ChooseVoiceLocked(priority, flags);
    if (index < 0) return 0;
    GKSoundVoice& voice = s.voices[index];
    // A stolen voice is stopped through its handle, which gives back its sample reference before
    // reuse.
    if (voice.buffer) StopLocked(kSoundHandleBit | uint32_t(index));

    GKSoundTakeVoice(voice);
    int32_t sample = -1;
    if (flags & GKSoundOnlyLoaded) {
        sample = FindSampleLocked(id, SampleMode::Find);
        // Find adds no reference, so one is added by hand to balance the release made when the
        // voice stops or fails below.
        if (sample >= 0 && s.samples[sample].references < 255) ++s.samples[sample].references;
    } else {
        sample = FindSampleLocked(id, SampleMode::FindOrLoad);
    }
    // Each voice plays its own duplicate, so voices sharing one sample keep their own volume and
    // pan.
    if (sample >= 0 && s.samples[sample].buffer) voice.buffer = s.samples[sample].buffer->Duplicate();
    if (voice.buffer) {
        voice.buffer->SetVolume(attenuation);
        voice.buffer->SetPan(GKSoundPanToHundredths(pan));
        voice.buffer->SetFrequency(
            uint32_t(GKSoundLimitFrequency(frequency)));  // refused: no frequency control
        if (voice.buffer->Play(flags & GKSoundLoop)) {
            voice.sample = int16_t(sample);
            voice.state = GKVoiceSample;
            voice.silence = s.samples[sample].silence;
            voice.priority = priority;
            voice.device = this;
            GKSoundReleaseVoice(voice);
            // Voice 2 gives handle 0x8000002.
            return kSoundHandleBit | uint32_t(index);
        }
    }
    voice.buffer.reset();
    voice.sample = -1;
    voice.device = nullptr;
    GKSoundReleaseVoice(voice);
    // Gives back the reference taken above, which unloads the sample when it was the last one.
    if (sample >= 0) FindSampleLocked(id, SampleMode::Release);
    return 0;
}

void GKSoundDeviceDirect::Stop(uint32_t idOrHandle) {
    std::lock_guard guard(GKSoundLock());
    StopLocked(idOrHandle);
}

void GKSoundDeviceDirect::StopLocked(uint32_t idOrHandle) {
    GKSoundDirectShared& s = GKSoundDirect();
    // The device id stops each voice whose id lies in first .. first + count by recursing with
    // that id.
    if (idOrHandle == first) {
        for (GKSoundVoice& v : s.voices) {
            const uint32_t id = GKSoundVoiceIdLocked(v);
            if (v.InUse() && id >= first && id - first <= count) StopLocked(id);
        }
        return;
    }
    ReapVoicesLocked();
    int32_t from = 0, to = kSoundVoiceCount;
    uint32_t id = idOrHandle;
    if (GKSoundIsHandle(idOrHandle)) {
        from = HandleVoice(idOrHandle);
        if (from < 0 || !s.voices[from].InUse()) return;
        to = from + 1;
        id = GKSoundVoiceIdLocked(s.voices[from]);
    }
    for (int32_t i = from; i < to; ++i) {
        GKSoundVoice& v = s.voices[i];
        if (!v.InUse() || GKSoundVoiceIdLocked(v) != id) continue;
        // A record index means the sample stays loaded: only this voice is freed and the search
        // ends.
        if (FindSampleLocked(id, SampleMode::Release) >= 0) {
            GKSoundFreeVoiceLocked(v);
            return;
        }
        // Releasing the reference freed the sample, and its unload stopped its voices.
    }
}

void GKSoundDeviceDirect::Update() {
    std::lock_guard guard(GKSoundLock());
    GKSoundTimerWatchdogLocked();
    ReapVoicesLocked();
}

int32_t GKSoundDeviceDirect::Load(uint32_t id) {
    std::lock_guard guard(GKSoundLock());
    // Refused while suspended; each successful Load adds one reference, which Unload later counts
    // as a preload.
    if (suspended) return 0;
    return FindSampleLocked(id, SampleMode::FindOrLoad) >= 0 ? 1 : 0;
}

int32_t GKSoundDeviceDirect::Unload(uint32_t id) {
    std::lock_guard guard(GKSoundLock());
    return UnloadLocked(id);
}

int32_t GKSoundDeviceDirect::UnloadLocked(uint32_t id) {
    GKSoundDirectShared& s = GKSoundDirect();
    // The device id empties both shared tables, samples of other DirectSound devices included; a
    // streaming device's id takes the per-id path instead.
    if (id == first && !streaming) {
        for (GKSoundVoice& v : s.voices) GKSoundFreeVoiceLocked(v);
        for (GKSoundSample& sample : s.samples) sample = GKSoundSample();
    } else {
        int32_t index = -1;
        for (int32_t i = 0; i < kSoundSampleCount && index < 0; ++i)
            if (s.samples[i].id == id && id != 0) index = i;
        if (index < 0) return 0;
        GKSoundSample& sample = s.samples[index];
        int32_t playing = 0;
        for (const GKSoundVoice& v : s.voices) playing += v.InUse() && v.sample == index ? 1 : 0;
        // References not held by playing voices are preloads: loaded twice and playing once gives
        // 3 - 1 = 2, so one reference goes and 0 is returned; loaded once and playing twice gives
        // 1, so the voices stop and the record is cleared.
        const int32_t preload = int32_t(sample.references) - playing;
        if (preload > 1) {
            --sample.references;
            return 0;
        }
        for (GKSoundVoice& v : s.voices)
            if (v.InUse() && v.sample == index) GKSoundFreeVoiceLocked(v);
        sample = GKSoundSample();
    }
    GKSoundNotify(id, -1);
    return 1;
}

int32_t GKSoundDeviceDirect::IsPlaying(uint32_t idOrHandle) {
    std::lock_guard guard(GKSoundLock());
    ReapVoicesLocked();
    GKSoundDirectShared& s = GKSoundDirect();
    if (GKSoundIsHandle(idOrHandle)) {
        const int32_t v = HandleVoice(idOrHandle);
        // A handle answers the id its voice holds; an invalid handle answers 0.
        return v < 0 ? 0 : int32_t(GKSoundVoiceIdLocked(s.voices[v]));
    }
    for (const GKSoundVoice& v : s.voices) {
        if (!v.InUse()) continue;
        const uint32_t id = GKSoundVoiceIdLocked(v);
        // The device id asks about any voice whose id is above first and within the range.
        if (idOrHandle == first ? (id > first && id - first <= count) : id == idOrHandle) return 1;
    }
    return 0;
}

int32_t GKSoundDeviceDirect::Enable(int32_t on) {
    std::lock_guard guard(GKSoundLock());
    const int32_t previous = enabled;
    // Values other than 0 and 1, such as -1, change nothing and only report.
    if (on == 0) {
        StopLocked(first);
        enabled = 0;
    } else if (on == 1) {
        enabled = 1;
    }
    return previous;
}

int32_t GKSoundDeviceDirect::Suspend(int32_t on) {
    std::lock_guard guard(GKSoundLock());
    return SuspendLocked(on);
}

int32_t GKSoundDeviceDirect::SuspendLocked(int32_t on) {
    if (on == kSoundAsk) return suspended;
    suspended = on ? 1 : 0;
    if (suspended) {
        StopLocked(first);
        ReapVoicesLocked();
    }
    GKSoundDirectShared& s = GKSoundDirect();
    // The count is read from the devices' own flags, so repeated calls on one device count once.
    const int32_t inactive = CountSuspendedLocked();
    const int32_t all = int32_t(s.devices.size());
    // With every device suspended the buffers go but the records stay, so FindOrLoad reloads them
    // on resume; the timer stops and the output closes.
    if (inactive == all && s.output) {
        for (GKSoundSample& sample : s.samples) sample.buffer.reset();
        for (GKSoundVoice& v : s.voices) GKSoundFreeVoiceLocked(v);
        GKSoundStopTimerLocked();
        s.output.reset();
    } else if (inactive < all && !s.output && s.libraryLoaded) {
        ReopenOutputLocked();
    }
    return suspended;
}

int32_t GKSoundDeviceDirect::SetVolume(uint32_t idOrHandle, int32_t volume) {
    std::lock_guard guard(GKSoundLock());
    int32_t result = 0;
    int32_t attenuation = 0;
    if (idOrHandle == first) {
        result = masterVolume;
        // The device id returns the old master and clamps the new one: master 80 and volume 150
        // return 80 and set 100.
        masterVolume = std::clamp(volume, 0, 100);
        attenuation = VolumeToHundredths(-1);
    } else {
        attenuation = VolumeToHundredths(volume);
    }
    // A voice turned down past the level at which its kind is not started falls silent: volume
    // 0, the bottom of the game's sliders, is silence, not a faint 65 dB below full.
    if (attenuation < (streaming ? kSoundStreamCutoff : kSoundSampleCutoff))
        attenuation = platform::kAudioVolumeSilent;
    // The device id reaches every voice in its range; another id only its own voices; a handle
    // only its voice.
    ForEachAddressedVoiceLocked(
        idOrHandle,
        [&](const GKSoundVoice& v) {
            const uint32_t id = GKSoundVoiceIdLocked(v);
            return idOrHandle == first ? (id > first && id - first <= count) : id == idOrHandle;
        },
        [&](platform::AudioBuffer& b) { b.SetVolume(attenuation); });
    return result;
}

int32_t GKSoundDeviceDirect::SetPan(uint32_t idOrHandle, int32_t pan) {
    std::lock_guard guard(GKSoundLock());
    const int32_t hundredths = GKSoundPanToHundredths(pan);
    ForEachAddressedVoiceLocked(
        idOrHandle,
        [&](const GKSoundVoice& v) {
            return GKSoundVoiceIdLocked(v) == idOrHandle ||
                   (idOrHandle == first && v.state == GKVoiceSample) ||
                   (streaming && v.state == GKVoiceStreaming);
        },
        [&](platform::AudioBuffer& b) { b.SetPan(hundredths); });
    // Returns the converted pan, not the previous one.
    return hundredths;
}

int32_t GKSoundDeviceDirect::SetFrequency(uint32_t idOrHandle, int32_t hz) {
    std::lock_guard guard(GKSoundLock());
    // 50 is sent as 100; 0 stays 0.
    const int32_t used = GKSoundLimitFrequency(hz);
    // Sample and stream buffers are made without frequency control, so the buffer refuses.
    ForEachAddressedVoiceLocked(
        idOrHandle,
        [&](const GKSoundVoice& v) { return idOrHandle == first || GKSoundVoiceIdLocked(v) == idOrHandle; },
        [&](platform::AudioBuffer& b) { b.SetFrequency(uint32_t(used)); });
    return used;
}

void GKSoundDeviceDirect::Notify(int32_t) {}

const char* GKSoundDeviceDirect::GetName(uint32_t id) {
    if (id == first) return streaming ? "DirectSound Streaming audio device" : "DirectSound audio device";
    // With extension ".wav", id 7 is named "sx_0007.wav".
    return SoundFileName(id, GKSoundDirect().extension.c_str());
}

void GKSoundSetPrimaryFormat(int32_t channels, int32_t samplesPerSecond, int32_t bitsPerSample) {
    std::lock_guard guard(GKSoundLock());
    GKSoundSetPrimaryFormatLocked(channels, samplesPerSecond, bitsPerSample);
}

void GKSoundSetPrimaryFormatLocked(int32_t channels, int32_t samplesPerSecond, int32_t bitsPerSample) {
    GKSoundDirectShared& s = GKSoundDirect();
    // A zero field keeps the remembered value; when all three stay zero nothing happens.
    if (channels == 0) channels = s.primaryChannels;
    if (samplesPerSecond == 0) samplesPerSecond = s.primaryRate;
    if (bitsPerSample == 0) bitsPerSample = s.primaryBits;
    if (channels == 0 && samplesPerSecond == 0 && bitsPerSample == 0) return;
    // Without an open output the call changes nothing, the remembered values included.
    if (!s.output) return;
    platform::AudioFormat f{uint16_t(channels), uint32_t(samplesPerSecond), uint16_t(bitsPerSample)};
    // The output mixes at its own rate and resamples every buffer to it, so any valid primary
    // format is accepted and only remembered.
    if (!f.Valid()) return;
    s.primaryChannels = channels;
    s.primaryRate = samplesPerSecond;
    s.primaryBits = bitsPerSample;
}

namespace {
// At program exit, devices still alive are torn down once, as the last device's Destroy would.
// The shared state and its lock are built first, so they outlive this clean-up.
struct DirectExitCleanup {
    DirectExitCleanup() {
        GKSoundDirect();
        GKSoundLock();
    }
    ~DirectExitCleanup() {
        std::lock_guard guard(GKSoundLock());
        // Does nothing when the last Destroy already tore everything down.
        TearDownLocked();
    }
};
DirectExitCleanup directExitCleanup;
}  // namespace
