/*
 * Builds PCM from a JSON description. The text is parsed without exceptions. The top-level
 * settings and each part are read into Part values with range checks, and any key that is absent
 * keeps its default. Every part is added into a buffer of doubles, one frame at a time; each
 * sample is then clipped to ±1 and turned into 8-bit unsigned or 16-bit signed data. All noise
 * parts draw from one generator, seeded from "seed" and used in part order, so the same
 * description always gives the same bytes. Each error names the part and the key.
 */
#include "tools/gk/WaveSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/GKError.h"
#include "core/GKFileBytes.h"

namespace gk {
namespace {

using nlohmann::json;

enum class Shape { Sine, Square, Saw, Triangle, Noise };

// The defaults apply to any key a part leaves out; "to" is set equal to frequency in ReadPart, so
// by default a tone does not glide.
struct Part {
    Shape shape = Shape::Sine;
    double frequency = 440, to = 440;
    double start = 0, length = 0.25, level = 0.5;
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.02;
    double pan = 0;     // -1 left .. 1 right, stereo only
    double cutoff = 0;  // noise low-pass in Hz; 0 = white
};

// Envelope level at t seconds into a part.
double Envelope(const Part& p, double t) {
    // Attack ramps from 0 to 1, decay falls from 1 to sustain, then sustain holds; release fades
    // over the last release seconds inside length. Example: length 0.3, attack 0.005, decay 0.05,
    // sustain 0.5 and release 0.1 give 0.5 at t=0.1 and 0.25 at t=0.25. A zero attack or decay
    // makes its branch unreachable, so neither one divides by zero.
    if (t < 0 || t >= p.length) return 0;
    double level = p.sustain;
    if (t < p.attack) {
        level = t / p.attack;
    } else if (t < p.attack + p.decay) {
        level = 1 - (1 - p.sustain) * (t - p.attack) / p.decay;
    }
    const double untilEnd = p.length - t;
    if (p.release > 0 && untilEnd < p.release) level *= untilEnd / p.release;
    return level;
}

// Every shape spans -1..1 over one cycle; the triangle is -1 at phase 0 and 1 at phase 0.5.
double Oscillator(Shape shape, double phase) {  // phase in cycles, 0..1
    switch (shape) {
        case Shape::Square:
            return phase < 0.5 ? 1 : -1;
        case Shape::Saw:
            return 2 * phase - 1;
        case Shape::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        default:
            return std::sin(2 * M_PI * phase);
    }
}

// An absent key leaves out unchanged; a value outside low..high fails and names both bounds.
bool Number(const json& j, const char* key, double& out, double low, double high, const std::string& where) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        return GKFail(GKErrBadFormat, where + ": \"" + key + "\" is not a number");
    }
    out = j[key].get<double>();
    if (!(out >= low && out <= high)) {
        return GKFail(GKErrBadFormat, where + ": \"" + key + "\" must lie in " + std::to_string(low) +
                                          " .. " + std::to_string(high));
    }
    return true;
}

// kind defaults to tone, and shape is only read for tones; n is shown counting from 1.
bool ReadPart(const json& j, size_t n, Part& p) {
    const std::string where = "part " + std::to_string(n + 1);
    if (!j.is_object()) return GKFail(GKErrBadFormat, where + ": not an object");
    const std::string kind = j.value("kind", std::string("tone"));
    if (kind == "noise") {
        p.shape = Shape::Noise;
    } else if (kind == "tone") {
        const std::string shape = j.value("shape", std::string("sine"));
        if (shape == "sine")
            p.shape = Shape::Sine;
        else if (shape == "square")
            p.shape = Shape::Square;
        else if (shape == "saw")
            p.shape = Shape::Saw;
        else if (shape == "triangle")
            p.shape = Shape::Triangle;
        else
            return GKFail(GKErrBadFormat, where + ": unknown shape \"" + shape + "\"");
    } else {
        return GKFail(GKErrBadFormat, where + ": unknown kind \"" + kind + "\"");
    }
    const double top = 100000;
    if (!Number(j, "frequency", p.frequency, 1, 20000, where)) return false;
    p.to = p.frequency;
    // The checks short-circuit, so only the first bad key is reported.
    return Number(j, "to", p.to, 1, 20000, where) && Number(j, "start", p.start, 0, 600, where) &&
           Number(j, "length", p.length, 0.001, 600, where) && Number(j, "level", p.level, 0, 1, where) &&
           Number(j, "attack", p.attack, 0, 600, where) && Number(j, "decay", p.decay, 0, 600, where) &&
           Number(j, "sustain", p.sustain, 0, 1, where) && Number(j, "release", p.release, 0, 600, where) &&
           Number(j, "pan", p.pan, -1, 1, where) && Number(j, "cutoff", p.cutoff, 0, top, where);
}

// A small deterministic noise source.
struct Noise {
    // A linear congruential generator. Next maps the top 24 bits of the state onto [-1, 1), so a
    // top value of 2^23 gives 0.
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 23) - 1.0;
    }
};

}  // namespace

bool SynthesiseWave(const std::string& description, PcmWave& wave) {
    // Bad JSON gives a discarded value instead of an exception.
    json spec = json::parse(description, nullptr, false);
    if (spec.is_discarded() || !spec.is_object()) return GKFail(GKErrBadFormat, "not a JSON object");
    // These are doubles so Number can read them; bits passes the 8..16 range check first and must
    // then be exactly 8 or 16.
    double rate = 22050, bits = 16, channels = 1, length = 0, seed = 1;
    if (!Number(spec, "rate", rate, 4000, 96000, "sound") || !Number(spec, "bits", bits, 8, 16, "sound") ||
        !Number(spec, "channels", channels, 1, 2, "sound") ||
        !Number(spec, "length", length, 0, 600, "sound") ||
        !Number(spec, "seed", seed, 0, 4294967295.0, "sound"))
        return false;
    if (bits != 8 && bits != 16) return GKFail(GKErrBadFormat, "sound: \"bits\" must be 8 or 16");
    if (!spec.contains("parts") || !spec["parts"].is_array() || spec["parts"].empty())
        return GKFail(GKErrBadFormat, "sound: \"parts\" must be a list of parts");
    std::vector<Part> parts;
    for (size_t i = 0; i < spec["parts"].size(); ++i) {
        Part p;
        if (!ReadPart(spec["parts"][i], i, p)) return false;
        parts.push_back(p);
        // With no "length", the sound ends where its last part ends: parts ending at 0.3 and
        // 0.1+0.2 give 0.3 s. A given "length" cuts off any parts that run past it.
        if (!spec.contains("length")) length = std::max(length, p.start + p.length);
    }
    wave.rate = static_cast<uint32_t>(rate);
    wave.bits = static_cast<uint16_t>(bits);
    wave.channels = static_cast<uint16_t>(channels);
    // 0.5 s at 22050 Hz gives 11025 frames.
    const size_t frames = static_cast<size_t>(std::llround(length * rate));
    std::vector<double> mix(frames * wave.channels, 0.0);
    // A fractional seed is truncated, so 7.9 seeds the same as 7.
    Noise noise{static_cast<uint32_t>(seed)};
    for (const Part& p : parts) {
        const size_t begin = static_cast<size_t>(std::llround(p.start * rate));
        // A part that starts at or after the last frame adds nothing, because end then does not
        // exceed begin.
        const size_t end = std::min(frames, begin + static_cast<size_t>(std::llround(p.length * rate)));
        // Constant-power panning: pan 0 gives about 0.707 to each side, pan -1 gives 1 to the left
        // and 0 to the right; mono always gets 1.
        const double left = wave.channels == 2 ? std::sqrt((1 - p.pan) / 2) : 1;
        const double right = wave.channels == 2 ? std::sqrt((1 + p.pan) / 2) : 1;
        // The coefficient for a one-pole low-pass; cutoff 2000 at 22050 Hz gives about 0.434, and
        // cutoff 0 gives 1, which leaves the noise white.
        const double alpha = p.cutoff > 0 ? 1 - std::exp(-2 * M_PI * p.cutoff / rate) : 1;
        // The phase and the filter state start again for each part.
        double phase = 0, filtered = 0;
        for (size_t f = begin; f < end; ++f) {
            const double t = double(f - begin) / rate;
            double v;
            if (p.shape == Shape::Noise) {
                // The generator is shared across parts, so reordering noise parts changes their
                // samples.
                filtered += alpha * (noise.Next() - filtered);
                v = filtered;
            } else {
                v = Oscillator(p.shape, phase);
                // The frequency glides linearly from frequency to to over the part, and the phase
                // is wrapped back into [0, 1).
                phase += (p.frequency + (p.to - p.frequency) * t / p.length) / rate;
                phase -= std::floor(phase);
            }
            v *= p.level * Envelope(p, t);
            // Frames are interleaved: a mono sample sits at f, a stereo pair at 2f and 2f+1.
            mix[f * wave.channels] += v * left;
            if (wave.channels == 2) mix[f * 2 + 1] += v * right;
        }
    }
    wave.data.assign(mix.size() * (wave.bits / 8), 0);
    for (size_t i = 0; i < mix.size(); ++i) {
        const double v = std::clamp(mix[i], -1.0, 1.0);
        if (wave.bits == 8) {
            // 8-bit samples are unsigned and centred on 128, so -1 becomes 1 and 1 becomes 255.
            wave.data[i] = static_cast<uint8_t>(std::lround(128 + v * 127));
        } else {
            // The signed value is stored as its 16-bit pattern.
            GKPutU16(&wave.data[2 * i], static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
        }
    }
    return true;
}

}  // namespace gk
