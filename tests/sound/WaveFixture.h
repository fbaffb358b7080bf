#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/GKSoundWave.h"

// Small wave files made in memory for the sound tests.
namespace wavefixture {

// A canonical PCM wave whose data is `data` as given.
inline std::vector<uint8_t> Pcm(uint16_t channels, uint32_t rate, uint16_t bits,
                                const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(kWaveHeaderSize + data.size());
    GKWaveWriteHeader(out.data(), false, channels, rate, bits, static_cast<uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), out.begin() + kWaveHeaderSize);
    return out;
}

// A 16-bit sine of `frames` frames at `hz`, amplitude `amplitude`, every channel alike.
inline std::vector<uint8_t> Sine16(uint16_t channels, uint32_t rate, uint32_t frames, double hz,
                                   double amplitude = 12000) {
    std::vector<uint8_t> data;
    data.reserve(size_t(frames) * channels * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
        for (uint16_t c = 0; c < channels; ++c) {
            data.push_back(static_cast<uint8_t>(v));
            data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        }
    }
    return Pcm(channels, rate, 16, data);
}

inline bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A Standard MIDI File of one track: `program`, then one note of `ticks` ticks at 480 per beat
// (120 beats a minute: 960 ticks a second).
inline std::vector<uint8_t> OneNoteSong(uint32_t ticks, uint8_t program = 0) {
    std::vector<uint8_t> track = {0x00, 0xC0, program, 0x00, 0x90, 60, 100};
    std::vector<uint8_t> delta;
    for (uint32_t v = ticks, more = 0;; more = 0x80) {
        delta.insert(delta.begin(), static_cast<uint8_t>((v & 0x7F) | more));
        if ((v >>= 7) == 0) break;
    }
    track.insert(track.end(), delta.begin(), delta.end());
    track.insert(track.end(), {0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    const uint8_t header[] = {
        'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
        1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
    std::vector<uint8_t> file(header, header + sizeof header);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace wavefixture
