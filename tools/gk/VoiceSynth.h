#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gk/JsonSource.h"

// Speech made by espeak-ng for the professor's lines: the program is started with an argument
// list and reads the text on its standard input (so no text is ever taken for an option), its
// wave is cleaned (DC removed, peak-normalised, silence trimmed) and stored as the lines ship:
// 22,050 Hz, 8-bit unsigned, mono, at least 300 ms.
namespace gk {

struct VoiceSettings {
    std::string voice = "en-gb";
    int speed = 150;  // words per minute
    int pitch = 50;   // 0..99
};

// Reads VOICE.json ({"voice": "en-gb", "speed": 150, "pitch": 50}); false after a message.
[[nodiscard]] bool ReadVoiceSettings(const JsonSource& source, VoiceSettings& settings);

// A text for each output file; both lists have the same length.
struct SpeechJob {
    std::string text;  // UTF-8
    std::string out;   // the .wav to write
};

// Voices the jobs, at most `parallel` espeak-ng runs at a time, writing each temporary wave
// beside its output. False after a message naming the first failure (a missing espeak-ng named).
bool SynthesiseLines(const VoiceSettings& settings, const std::vector<SpeechJob>& jobs, int parallel);

// The cleaning of 16-bit mono samples at `rate` into the shipped 8-bit image (44-byte header).
std::vector<uint8_t> ShippedLine(const std::vector<int16_t>& samples, uint32_t rate);

}  // namespace gk
