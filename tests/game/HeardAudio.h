#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "sound/GKSoundWave.h"

// The left channel of a capture (16-bit stereo wave) by milliseconds.
struct HeardAudio {
    uint32_t rate = 0;
    std::vector<int16_t> left;

    // The samples from one millisecond to another (cut to what was heard).
    std::pair<size_t, size_t> Span(uint32_t fromMs, uint32_t toMs) const {
        const size_t a = std::min(left.size(), size_t(rate) * fromMs / 1000);
        return {a, std::max(a, std::min(left.size(), size_t(rate) * toMs / 1000))};
    }
    // The RMS level of that span in hundredths of a decibel (of one sample step).
    double Level(uint32_t fromMs, uint32_t toMs) const {
        const auto [a, b] = Span(fromMs, toMs);
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(left[i]) * left[i];
        return b > a ? 2000 * std::log10(std::sqrt(sum / double(b - a))) : 0;
    }
};

// Reads a capture; a file that is not one fails the test.
inline HeardAudio ReadHeard(const std::string& path) {
    HeardAudio heard;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    GKWaveHeader h;
    if (!GKWaveReadHeader(bytes.data(), bytes.size(), h) || h.channels != 2 || h.bitsPerSample != 16) {
        ADD_FAILURE() << path << " is no 16-bit stereo capture";
        return heard;
    }
    heard.rate = h.samplesPerSecond;
    const size_t frames = (bytes.size() - kWaveHeaderSize) / 4;
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* p = bytes.data() + kWaveHeaderSize + 4 * i;
        heard.left.push_back(int16_t(p[0] | p[1] << 8));
    }
    return heard;
}
