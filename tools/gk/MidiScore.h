#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A Standard MIDI File (format 1, 480 ticks per beat) from a small text score. One statement per
// line; '#' starts a comment; beats may be decimals or fractions ("0.5", "1/3"):
//
//   tempo 120                          beats per minute (first track only; default 120)
//   track Lead program 73 channel 0    a new track; program 0-127, channel 0-15 (9 = drums;
//                                      by default a channel of its own, skipping 9)
//   velocity 90                        default loudness of the track's notes (1-127)
//   note C4 1 [velocity]               a note of 1 beat; names C..B with # or b, octave -1..9,
//                                      or a MIDI number 0-127
//   chord C4 E4 G4 2                   notes together
//   rest 0.5
//   repeat 4 ... end                   the lines between, four times (nesting allowed)
//
// Each track runs from beat 0. Errors name the line.
namespace gk {

struct ScoreError {
    int line = 0;
    std::string message;
};

bool BuildMidiFromScore(const std::string& text, std::vector<uint8_t>& smf, ScoreError& error);

}  // namespace gk
