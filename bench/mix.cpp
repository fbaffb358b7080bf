// Mixing 16 voices (the sound device's whole voice table) for one second of 44.1 kHz stereo
// output. "real_time_fraction" is the time spent per second of sound: 0.01 means 1% of one core.
// The baseline renders the same second with no voices (clearing and clipping only).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/MixSecond.h"
#include "platform/Mixer.h"

namespace {

constexpr uint32_t kOut = 44100;

std::vector<std::unique_ptr<platform::AudioBuffer>> MakeVoices(platform::AudioMixer& mixer, int count) {
    // A mix of what the game plays: 22 kHz 8-bit mono effects, 44.1 kHz 16-bit stereo music.
    const platform::AudioFormat formats[] = {{1, 22050, 8}, {1, 22050, 16}, {2, 44100, 16}, {1, 11025, 8}};
    std::vector<std::unique_ptr<platform::AudioBuffer>> voices;
    for (int v = 0; v < count; ++v) {
        const platform::AudioFormat& f = formats[v % 4];
        auto b =
            mixer.CreateBuffer(f, f.BytesPerSecond(), platform::kAudioCtrlVolume | platform::kAudioCtrlPan);
        platform::AudioLock lock;
        b->Lock(0, b->Size(), &lock);
        for (uint32_t i = 0; i < lock.firstBytes; ++i)
            lock.first[i] = uint8_t(128 + 60 * std::sin(i * 0.05 * (v + 1)));
        b->Unlock(lock);
        b->SetVolume(-300 * (v % 5));
        b->SetPan(-5000 + 700 * v);
        b->Play(true);
        voices.push_back(std::move(b));
    }
    return voices;
}

void MixOneSecond(benchmark::State& state) {
    auto mixer = platform::AudioMixer::Create(kOut);
    auto voices = MakeVoices(*mixer, int(state.range(0)));
    std::vector<int16_t> out;
    double seconds = 0;
    for (auto _ : state) seconds += RenderOneSecond(*mixer, kOut, out);
    state.counters["real_time_fraction"] = seconds / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kOut * state.range(0));
}

}  // namespace

BENCHMARK(MixOneSecond)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond);
