#pragma once
#include <string>

#include "tools/gk/WaveFile.h"

// Sound effects made from a small JSON description: tones (sine, square, saw, triangle, with a
// linear pitch glide) and noise (white, or darkened by a one-pole low-pass), each with an
// attack-decay-sustain-release envelope, mixed and limited to full scale:
//
//   {"rate": 22050, "bits": 16, "channels": 1, "length": 0.5, "seed": 7,
//    "parts": [{"kind": "tone", "shape": "sine", "frequency": 660, "to": 330, "start": 0,
//               "length": 0.3, "level": 0.7, "attack": 0.005, "decay": 0.05, "sustain": 0.5,
//               "release": 0.1, "pan": 0},
//              {"kind": "noise", "cutoff": 2000, "start": 0.1, "length": 0.2, "level": 0.3}]}
//
// Everything but "parts" has a default; the sound's length defaults to the end of its last part.
// The same description always gives the same bytes.
namespace gk {

// False with GKErrBadFormat and a message naming what is wrong (GKLastErrorText).
[[nodiscard]] bool SynthesiseWave(const std::string& description, PcmWave& wave);

}  // namespace gk
