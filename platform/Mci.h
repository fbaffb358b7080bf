#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A small interpreter of media-control command strings, for the MIDI and CD music devices:
//   open sequencer alias A | open "sequencer!PATH" alias A | open cdaudio alias A [wait]
//   close A | play A from N [to M] | stop A | set A time format tmsf
//   status A mode | status A media present | status A number of tracks | info A identity
// Words are separated by blanks (any number); a double-quoted word may hold blanks but never a
// double quote. MIDI files play through the General MIDI synthesiser (platform/MidiSequencer.h),
// rendered into the process's audio output. There is no CD drive: opening cdaudio fails.
namespace platform {

enum MciError : uint32_t {
    kMciOk = 0,
    kMciUnknownCommand = 1,
    kMciBadSyntax = 2,  // missing words, unbalanced quotes, a quote inside a word
    kMciNotOpen = 3,    // no device open under that alias
    kMciAliasInUse = 4,
    kMciNoDevice = 5,      // no audio output, no synthesiser or soundfont, no CD drive
    kMciFileNotFound = 6,  // not a readable Standard MIDI File
    kMciBadParameter = 7,
};

// Carries out one command. 0 on success, else an MciError; `answer` (when given) receives the
// reply text of status and info commands ("playing", "stopped", "true", a number).
uint32_t MciSendString(std::string_view command, std::string* answer);

// Closes every device and lets go of the synthesiser and the audio output (the last music device
// is gone, program exit, tests).
void MciShutdown();

// Tests: every command goes to `handler` instead of the interpreter while one is set (null
// restores the interpreter).
using MciHandler = std::function<uint32_t(std::string_view command, std::string* answer)>;
void SetMciHandlerForTest(MciHandler handler);

// The auxiliary volume controls. Device 0 is the synthesiser's (technology kAuxTechnologyMidi,
// with volume support); there is no CD audio line. A volume is the left level in the low 16 bits
// and the right level in the high 16 bits, 0..65535 each; the synthesiser's output is scaled by it.
constexpr uint16_t kAuxTechnologyCd = 1;
constexpr uint16_t kAuxTechnologyMidi = 0x40;
constexpr uint32_t kAuxSupportVolume = 0x1;

struct AuxCaps {
    uint16_t technology = 0;
    uint32_t support = 0;
};

int AuxDeviceCount();
bool AuxGetCaps(int device, AuxCaps* caps);
bool AuxGetVolume(int device, uint32_t* volume);
bool AuxSetVolume(int device, uint32_t volume);
// Back to full volume (tests).
void AuxResetForTest();
// The synthesiser line's gains, 0..1 per side, read by the renderer.
void AuxMidiGains(float* left, float* right);

}  // namespace platform
