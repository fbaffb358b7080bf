#pragma once
#include <cstdint>
#include <string>

// The professor's speech: lines asked for by category and number wait in a queue with a delay
// and play one after another as sound 9001 of the speech device (ids 9000 and up), whose file
// name is the current line's. While a line plays, its loudness envelope drives the mouths and
// the music's ducking. Main thread only; the clock is the real one, not the game's.

constexpr int32_t kVoiceCategories = 13;
constexpr uint32_t kVoiceDeviceId = 9000;
constexpr uint32_t kVoiceDeviceIds = 999;
constexpr uint32_t kVoiceLineSound = 9001;

// The line's file: "Goal%04d.wav", "Help%04d.wav" or "Hint%04d.wav" of the category's base +
// number. Empty outside categories 0-12.
std::string VoiceFileName(int32_t category, int32_t number);

// 0: the category is not 0-12 or the line's file does not exist (nothing queued); 1: the delay
// was 0 and nothing else waited, so the line started at once; -1: queued.
int32_t SayVoiceLine(int32_t category, int32_t number, int32_t delayMs);
// Starts the head of the queue once nothing is spoken and its delay has passed. Per frame.
void UpdateVoiceQueue();
// Stops the current line and drops its envelope.
void StopVoice();
// StopVoice, and the queue emptied. Screens call it before they speak anew; tests read it among
// the recorded requests ("ClearVoiceQueue"), as they read "SayVoiceLine c n delay".
void ClearVoiceQueue();
// The same, unrecorded: what every screen switch and modal dialog does.
void EmptyVoiceQueue();
// Loudness 0..255 of the current line 300 ms ahead of now; -1 when no line is voiced (also in a
// line's last 300 ms).
int32_t GetVoiceLoudness();
// Builds the envelope of the current line from its file.
void BuildVoiceEnvelope();
// The speech device over first .. first + count; 1 when made. Only once DirectSound effects
// exist; ids already owned: 0 with last error 13.
int32_t CreateStreamingVoiceDevice(uint32_t firstId, uint32_t count);

// Lines waiting, and the current line's file name and envelope length, for tests.
int32_t VoiceQueueLength();
const std::string& CurrentVoiceFile();
uint32_t VoiceEnvelopeLength();
// Empties the queue and forgets the current line (the tests' reset; the device goes with the
// sound library's own reset).
void ResetVoiceQueue();
