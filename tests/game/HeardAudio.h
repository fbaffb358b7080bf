#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/MusicManager.h"
#include "game/VoiceQueue.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "sound/GKSoundAuxVolume.h"
#include "sound/GKSoundWave.h"
#include "tests/sound/WaveFixture.h"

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
    // The largest sample magnitude of that span (0: silence).
    int32_t Peak(uint32_t fromMs, uint32_t toMs) const {
        const auto [a, b] = Span(fromMs, toMs);
        int32_t peak = 0;
        for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(int32_t(left[i])));
        return peak;
    }
};

// The level of the synthesiser's line at a music volume, in hundredths of a decibel of full
// scale: the auxiliary volume step the MIDI device sets for it.
inline double MidiLineLevel(int32_t volume) {
    return 2000 * std::log10(double(uint32_t(GKMidiVolumeTable(volume)) * 100 / 64 * 65535 / 100) / 65535);
}

// An 8-bit mono square wave of `ms` milliseconds at 22,050 Hz, of one level throughout.
inline void WriteSquareTone(const std::string& path, uint32_t ms) {
    constexpr uint32_t kToneRate = 22050;
    std::vector<uint8_t> data(kToneRate * ms / 1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = (i / 25) % 2 ? 160 : 96;
    ASSERT_TRUE(wavefixture::Write(path, wavefixture::Pcm(1, kToneRate, 8, data))) << path;
}

// Virtual time passing in 10 ms frames of the professor's queue and the music (the audio
// renders as the clock moves).
inline void PassAudioTime(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 10) {
        platform::AdvanceVirtualClock(10);
        UpdateVoiceQueue();
        MusicManager::Instance().Update();
    }
}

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
