#pragma once
#include <cstdint>

// The music devices' volume: set on the matching auxiliary volume control, keeping its balance,
// and restored to what it was at first use when the last device goes.

// Volume 0..100 in 64ths of full scale for the MIDI line (entry 100 = 64).
uint8_t GKMidiVolumeTable(int32_t volume);

// Volume arguments with a meaning of their own.
constexpr int32_t kAuxVolumeRestore = -777;  // write back the level found at first use
constexpr int32_t kAuxVolumeAsk = -1;        // change nothing
constexpr uint32_t kAuxVolumeUnread = 123456789;

enum class GKAuxLine { Midi, CD };

// The first auxiliary device of the line with volume support, read and (unless asked only) set
// to `volume`; `remembered` keeps the level found at first use (starts at kAuxVolumeUnread).
// Returns the previous volume step (MIDI) or per cent (CD), or -1 when there is no such device.
int32_t GKSoundSetAuxVolume(GKAuxLine line, int32_t volume, uint32_t& remembered);
