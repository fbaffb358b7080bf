#pragma once
#include <benchmark/benchmark.h>

namespace bench {

// "frame_pct": the share of a 50 ms frame one iteration takes, in percent (printed with a time
// unit by the library).
inline void FrameShare(benchmark::State& state) {
    constexpr double kFrameSeconds = 0.05;
    state.counters["frame_pct"] =
        benchmark::Counter(double(state.iterations()) / (100.0 / kFrameSeconds),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace bench
