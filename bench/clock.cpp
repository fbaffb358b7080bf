// The millisecond clock is read several times a frame; this shows what a reading costs.
#include <benchmark/benchmark.h>

#include "platform/Clock.h"

static void TimeGetTime(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::TimeGetTime());
}
BENCHMARK(TimeGetTime);
