#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Mixer.h"
#include "platform/ServiceTimer.h"
#include "sound/GKAdpcm.h"
#include "sound/GKAdpcmConverter.h"

class GKSoundDeviceDirect;

constexpr int32_t kSoundVoiceCount = 16;
constexpr int32_t kSoundSampleCount = 500;
constexpr uint32_t kSoundStreamRing = 88064;
constexpr uint32_t kSoundStreamMinRefill = 4096;
constexpr uint32_t kSoundReadBufferSize = 44032;
constexpr uint32_t kSoundTimerPeriod = 50;
constexpr uint32_t kSoundWatchdogMs = 1000;
constexpr int32_t kSoundSampleCutoff = -6000;  // quieter samples are not started
constexpr int32_t kSoundStreamCutoff = -5000;  // quieter streams are not started

// 101 entries indexed by 100 - effective volume: attenuation in whole decibels.
extern const uint8_t GKAttenuationTable[101];

// Stream states of a voice.
enum : uint8_t { GKVoiceSample = 0, GKVoiceStreaming = 1, GKVoiceStreamPlayed = 2 };

// One cached sample: the PCM in a buffer that voices duplicate. id 0 marks a free record.
struct GKSoundSample {
    std::unique_ptr<platform::AudioBuffer> buffer;  // null while released by a suspend
    uint32_t id = 0;
    uint8_t references = 0;
    uint8_t silence = 0;
    uint32_t size = 0;
};

// One of the 16 voices. The stream fields are used by stream voices only.
struct GKSoundVoice {
    std::unique_ptr<platform::AudioBuffer> buffer;
    std::FILE* streamFile = nullptr;
    int32_t bytesLeft = 0;  // PCM still to write; after the file ended, still to play
    uint32_t writeCursor = 0;
    int32_t lastPlayCursor = -1;  // -1 before the first refill
    uint32_t bytesPerSecond = 0;
    int64_t loopPosition = 0;  // file offset of the data size field; 0 = no loop
    GKAdpcmState adpcm;
    std::unique_ptr<GKAdpcmConverter> converter;
    uint32_t sourceLeft = 0;  // converted streams: bytes of the data chunk not yet read
    uint32_t dataSize = 0;    // PCM bytes of the data: the most a loop reads again
    bool compressed = false;
    int16_t sample = -1;  // sample record, -1 = free voice
    uint8_t state = GKVoiceSample;
    uint8_t silence = 0;
    // Set while a thread changes the voice; the timer skips a voice whose byte is set. Taken only
    // under GKSoundLock, so it marks a voice busy rather than guarding it on its own.
    std::atomic<uint8_t> lockByte{0};
    int32_t priority = 0;
    // The device that started the voice, set and cleared under GKSoundLock. The service timer
    // reaches a device only through it, never through the device list.
    GKSoundDeviceDirect* device = nullptr;

    bool InUse() const { return sample >= 0; }
};

// Everything the DirectSound devices share. Guarded by GKSoundLock.
struct GKSoundDirectShared {
    std::shared_ptr<platform::AudioMixer> output;  // the stand-in for the DirectSound object
    bool libraryLoaded = false;
    std::vector<GKSoundDeviceDirect*> devices;  // every DirectSound device, for the counts
    std::unique_ptr<platform::ServiceTimer> timer;
    uint32_t armedTime = 0;                // set when the timer starts, 0 once it has ticked
    std::atomic<bool> timerInTick{false};  // drops a tick that arrives while one still runs
    int32_t primaryChannels = 0;
    int32_t primaryRate = 0;
    int32_t primaryBits = 0;
    std::string extension = ".wav";
    std::vector<uint8_t> readBuffer;
    GKSoundVoice voices[kSoundVoiceCount];
    GKSoundSample samples[kSoundSampleCount];
};

// The one shared state and its one lock. Every public call of a DirectSound device takes the lock
// at its top; functions named `…Locked` expect it held.
GKSoundDirectShared& GKSoundDirect();
std::mutex& GKSoundLock();

// The lock byte of a voice, shared by the main thread and the service thread: taking it waits
// until no one holds it and sets it in one atomic step; releasing clears it.
void GKSoundTakeVoice(GKSoundVoice& voice);
void GKSoundReleaseVoice(GKSoundVoice& voice);

// Frees a voice without touching sample references: stops and releases its buffer, closes its
// stream file, frees its converter, marks it free. Takes its lock byte.
void GKSoundFreeVoiceLocked(GKSoundVoice& voice);

// The id a voice plays (0 for a free voice).
uint32_t GKSoundVoiceIdLocked(const GKSoundVoice& voice);

// Starts the service timer and sets the armed time; stops it. Stopping waits for a running tick,
// which only tries the lock, so it may be called with the lock held.
void GKSoundStartTimerLocked();
void GKSoundStopTimerLocked();
// The timer watchdog of the per-frame update: restarts a timer that never ticked within 1 s.
void GKSoundTimerWatchdogLocked();
