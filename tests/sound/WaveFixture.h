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

}  // namespace wavefixture
