/*
 * Plays the speech lines one at a time from a queue and serves their loudness. SayVoiceLine
 * appends an entry, and UpdateVoiceQueue, called each frame, schedules the head on first sight,
 * waits for its start time and for the device to fall silent, then names the file, builds its
 * envelope and plays it. The streaming device reports the current file as the name of every sound,
 * so each line plays under the same sound id. All of this shares one VoiceState, and
 * GetVoiceLoudness reads its envelope against the time the line started.
 */
#include "game/VoiceQueue.h"

#include <cstdio>
#include <deque>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKMemory.h"
#include "game/FrontEndSteps.h"
#include "game/VoiceEnvelope.h"
#include "platform/Clock.h"
#include "platform/SystemInfo.h"
#include "sound/GKSoundDeviceDirect.h"
#include "sound/GKSoundWave.h"

namespace {

// One category's file pattern and the number added to the line number before formatting.
struct VoiceFileRow {
    const char* format;
    int32_t base;
};

constexpr VoiceFileRow VoiceFileTable[kVoiceCategories] = {
    {"Goal%04d.wav", 0},    {"Help%04d.wav", 0},    {"Hint%04d.wav", 1000}, {"Hint%04d.wav", 2000},
    {"Hint%04d.wav", 3000}, {"Hint%04d.wav", 4000}, {"Hint%04d.wav", 5000}, {"Hint%04d.wav", 6000},
    {"Hint%04d.wav", 7000}, {"Help%04d.wav", 1000}, {"Help%04d.wav", 2000}, {"Help%04d.wav", 3000},
    {"Help%04d.wav", 4000},
};

// How far ahead of the heard sound GetVoiceLoudness reads the envelope.
constexpr uint32_t kLookAheadMs = 300;

struct VoiceQueueEntry {
    int32_t category;
    int32_t number;
    int32_t delay;
    uint32_t startTime;  // 0: not yet scheduled
};

struct VoiceState {
    std::deque<VoiceQueueEntry> queue;
    std::string currentFile;
    std::vector<uint8_t> envelope;
    uint32_t lineStart = 0;
    // Holds the last line start GetVoiceLoudness saw.
    uint32_t lastSeenStart = 0;
};

VoiceState& State() {
    static VoiceState state;
    return state;
}

uint32_t Now() { return platform::TimeGetTime(); }

// Plays every line under one id; its file is whichever line is current.
class StreamingVoiceDevice : public GKSoundDeviceDirect {
public:
    // Whatever id is asked for, the file is the current line's, so currentFile must be set before
    // GKSoundPlay.
    const char* GetName(uint32_t) override { return State().currentFile.c_str(); }
};

bool DirectSoundExists() {
    // Both DirectSound device kinds count; with neither, no speech device is made.
    return GKSoundCountDevices(GKSoundDeviceKind::Direct) +
               GKSoundCountDevices(GKSoundDeviceKind::DirectStream) >
           0;
}

}  // namespace

std::string VoiceFileName(int32_t category, int32_t number) {
    if (category < 0 || category >= kVoiceCategories) return {};
    char name[32];
    const VoiceFileRow& row = VoiceFileTable[category];
    // The category's base plus the line number is formatted into the row's pattern with four or
    // more digits.
    std::snprintf(name, sizeof name, row.format, row.base + number);
    return name;
}

int32_t CreateStreamingVoiceDevice(uint32_t firstId, uint32_t count) {
    if (!DirectSoundExists()) return 0;
    // Either end of the id range already in use makes the call fail with GKErrSoundIdsOwned.
    if (GKSoundFindDevice(firstId) || GKSoundFindDevice(firstId + count)) {
        GKLastError = GKErrSoundIdsOwned;
        return 0;
    }
    if (!GKSoundDirectPrepare(firstId, count, nullptr)) return 0;
    auto* device = new (std::nothrow) StreamingVoiceDevice();
    if (!device) {
        GKLastError = GKErrSoundMemory;
        return 0;
    }
    device->first = firstId;
    device->count = count;
    return 1;
}

int32_t SayVoiceLine(int32_t category, int32_t number, int32_t delayMs) {
    RecordStepRequest("SayVoiceLine " + std::to_string(category) + " " + std::to_string(number) + " " +
                      std::to_string(delayMs));
    // Asked on every call; the result is not checked, so a line is queued even when no device
    // could be made.
    CreateStreamingVoiceDevice(kVoiceDeviceId, kVoiceDeviceIds);
    const std::string file = VoiceFileName(category, number);
    // An unknown category gives an empty name, and a missing file is also refused, so neither is
    // queued.
    if (file.empty() || !GKFileExists(file.c_str(), false)) return 0;
    VoiceState& s = State();
    s.queue.push_back({category, number, delayMs, 0});
    // Only an undelayed line with nothing ahead of it is tried at once; every other case waits for
    // the next UpdateVoiceQueue.
    if (delayMs == 0 && s.queue.size() == 1) {
        UpdateVoiceQueue();
        return 1;
    }
    return -1;
}

void UpdateVoiceQueue() {
    VoiceState& s = State();
    // Nothing happens while a line is still sounding, so queued lines never overlap.
    if (s.queue.empty() || GKSoundIsPlaying(kVoiceDeviceId)) return;
    VoiceQueueEntry& head = s.queue.front();
    const uint32_t now = Now();
    if (head.startTime == 0) {
        // The delay counts from when the entry first reaches the head and the device is quiet, not
        // from when it was asked for.
        head.startTime = now + uint32_t(head.delay);
        if (head.startTime == 0) head.startTime = 1;  // 0 stands for "not scheduled"
    }
    // Until the start time comes, the head stays scheduled and untouched.
    if (!platform::TimeReached(now, head.startTime)) return;
    // The previous line and its envelope are dropped before the new file name is set and its
    // envelope built.
    StopVoice();
    s.currentFile = VoiceFileName(head.category, head.number);
    s.queue.pop_front();
    BuildVoiceEnvelope();
    GKSoundPlay(kVoiceLineSound, 0, 0, 0, -1, 0);
    // lineStart is the real-clock time GetVoiceLoudness measures against.
    s.lineStart = now;
    // When each line is heard, for checks of the real program from outside.
    GKReportError("voice: %s starts %.0f ms after the start, %zu ms long", s.currentFile.c_str(),
                  platform::MsSinceProcessStart(), s.envelope.size());
}

void StopVoice() {
    GKSoundStop(kVoiceDeviceId);
    State().envelope.clear();
    // shrink_to_fit gives back the envelope's memory as well as emptying it.
    State().envelope.shrink_to_fit();
}

void ClearVoiceQueue() {
    RecordStepRequest("ClearVoiceQueue");
    EmptyVoiceQueue();
}

void EmptyVoiceQueue() {
    StopVoice();
    State().queue.clear();
}

int32_t GetVoiceLoudness() {
    VoiceState& s = State();
    if (s.lineStart != s.lastSeenStart) s.lastSeenStart = s.lineStart;
    // Unsigned arithmetic: t is the milliseconds since the line started plus 300. Example: in a
    // 2000 ms line, 1700 ms after its start t is 2000, past the end, so the result is -1.
    const uint32_t t = Now() + kLookAheadMs - s.lineStart;
    if (!s.envelope.empty() && t < s.envelope.size()) return s.envelope[t];
    return -1;
}

void BuildVoiceEnvelope() {
    VoiceState& s = State();
    s.envelope.clear();
    uint8_t* image = GKSound::ReadWave(s.currentFile.c_str(), false);
    if (!image) return;
    GKWaveHeader header;
    GKWaveReadHeader(image, kWaveHeaderSize, header);
    // The envelope is built from the header plus the data size it declares; MakeVoiceEnvelope cuts
    // that further to what the image holds.
    s.envelope = MakeVoiceEnvelope(image, kWaveHeaderSize + size_t(header.dataSize));
    // The wave image is freed once the envelope has been built from it; nothing else keeps it.
    GKFree(image);
}

int32_t VoiceQueueLength() { return int32_t(State().queue.size()); }
const std::string& CurrentVoiceFile() { return State().currentFile; }
uint32_t VoiceEnvelopeLength() { return uint32_t(State().envelope.size()); }

// The whole state is replaced, so the queue, current file, envelope and start times all return to
// their initial values.
void ResetVoiceQueue() { State() = VoiceState{}; }
