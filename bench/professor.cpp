// The professor's costs. Envelope: the lip-sync envelope of a 10-second line, from the wave's
// bytes, beside the baseline of reading the same bytes into a wave image and one pass for their
// smallest and largest sample (the envelope's goal: within 2x of it). Mix: one second of
// streamed music (44.1 kHz stereo 16-bit) with a spoken line (22,050 Hz 8-bit mono) through the
// mixer; "real_time_fraction" is the share of one core it takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/MixSecond.h"
#include "core/GKMemory.h"
#include "game/VoiceEnvelope.h"
#include "platform/Mixer.h"
#include "sound/GKSoundWave.h"

namespace {

constexpr uint32_t kLineRate = 22050;
constexpr uint32_t kLineMs = 10000;

std::vector<uint8_t> TenSecondLine() {
    const uint32_t n = kLineRate * kLineMs / 1000;
    std::vector<uint8_t> file(kWaveHeaderSize + n);
    GKWaveWriteHeader(file.data(), false, 1, kLineRate, 8, n);
    for (uint32_t i = 0; i < n; ++i)
        file[kWaveHeaderSize + i] = uint8_t(128 + 100 * std::sin(i * 0.07) * std::sin(i * 0.0003));
    return file;
}

void Envelope(benchmark::State& state) {
    const std::vector<uint8_t> file = TenSecondLine();
    size_t length = 0;
    for (auto _ : state) {
        uint8_t* image = GKSound::ReadWaveImage(file.data(), file.size(), false);
        const std::vector<uint8_t> envelope = MakeVoiceEnvelope(image, file.size());
        GKFree(image);
        length = envelope.size();
        benchmark::DoNotOptimize(envelope.data());
    }
    if (length != kLineMs) state.SkipWithError("the envelope is not one byte per millisecond");
    state.counters["envelope_ms"] = double(length);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void EnvelopeBaseline(benchmark::State& state) {
    const std::vector<uint8_t> file = TenSecondLine();
    int span = 0;
    for (auto _ : state) {
        uint8_t* image = GKSound::ReadWaveImage(file.data(), file.size(), false);
        const auto [low, high] = std::minmax_element(image + kWaveHeaderSize, image + file.size());
        span = *high - *low;
        GKFree(image);
        benchmark::DoNotOptimize(span);
    }
    if (span < 150) state.SkipWithError("the baseline did not see the line");
    state.counters["sample_span"] = span;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

std::unique_ptr<platform::AudioBuffer> Playing(platform::AudioMixer& mixer, const platform::AudioFormat& f,
                                               double step) {
    auto b = mixer.CreateBuffer(f, f.BytesPerSecond(), platform::kAudioCtrlVolume | platform::kAudioCtrlPan);
    platform::AudioLock lock;
    b->Lock(0, b->Size(), &lock);
    for (uint32_t i = 0; i < lock.firstBytes; ++i) lock.first[i] = uint8_t(128 + 60 * std::sin(i * step));
    b->Unlock(lock);
    b->Play(true);
    return b;
}

void MusicAndSpeech(benchmark::State& state) {
    constexpr uint32_t kOut = 44100;
    auto mixer = platform::AudioMixer::Create(kOut);
    auto music = Playing(*mixer, {2, 44100, 16}, 0.01);
    music->SetVolume(-2000);  // ducked under the line
    auto speech = Playing(*mixer, {1, kLineRate, 8}, 0.05);
    std::vector<int16_t> out;
    double seconds = 0, energy = 0;
    for (auto _ : state) {
        seconds += RenderOneSecond(*mixer, kOut, out);
        energy = 0;
        for (int16_t s : out) energy += std::abs(s);
    }
    if (energy == 0) state.SkipWithError("nothing was heard");
    state.counters["real_time_fraction"] = seconds / double(state.iterations());
    state.counters["voices"] = 2;
}

}  // namespace

BENCHMARK(Envelope)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnvelopeBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(MusicAndSpeech)->Unit(benchmark::kMillisecond);
