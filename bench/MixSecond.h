#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/Mixer.h"

// Renders one second of the mixer's output in 1024-frame blocks, the SDL callback's size, into
// `out` (2 x 1024 samples, the last block's left in it); the seconds it took.
inline double RenderOneSecond(platform::AudioMixer& mixer, uint32_t rate, std::vector<int16_t>& out) {
    out.resize(2 * 1024);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t done = 0; done < rate; done += 1024) {
        mixer.Render(out.data(), std::min<uint32_t>(1024, rate - done));
        benchmark::DoNotOptimize(out.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
