// The integer square root against the floating-point root it stands in for, and GKArray appends
// against a plain buffer grown by realloc in the same blocks (and std::vector by its own rule), in
// the same run; ArrayAppendAgainstRealloc times the two appends in turn in one loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/GKArray.h"
#include "core/GKMath.h"

static void IntSqrtTables(benchmark::State& state) {
    uint32_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(GKIntSqrt(n++ & 0xFFFF));
}
BENCHMARK(IntSqrtTables);

static void IntSqrtSearch(benchmark::State& state) {
    uint32_t n = 65536;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GKIntSqrt(n));
        n += 40503;
    }
}
BENCHMARK(IntSqrtSearch);

static void BaselineDoubleSqrt(benchmark::State& state) {
    uint32_t n = 65536;
    for (auto _ : state) {
        benchmark::DoNotOptimize(static_cast<uint32_t>(std::sqrt(static_cast<double>(n))));
        n += 40503;
    }
}
BENCHMARK(BaselineDoubleSqrt);

// A pass appending n elements to a GKArray of the given block; the elements it appended.
static int64_t GKArrayPass(int32_t n, int32_t block) {
    GKArray<int32_t> a(block, 0);
    for (int32_t i = 0; i < n; ++i) a.Append(i);
    benchmark::DoNotOptimize(a.data);
    return a.count;
}

// The same pass on a plain buffer grown as GKArray grows, by realloc to the next multiple of the
// same block whenever it is full, so that both make the same allocator calls and copy the same
// bytes, and the figures compare the appends themselves.
static int64_t ReallocPass(int32_t n, size_t block) {
    int32_t* data = nullptr;
    size_t count = 0, capacity = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (count == capacity) {
            capacity += block;
            auto* grown = static_cast<int32_t*>(std::realloc(data, capacity * sizeof(int32_t)));
            if (!grown) break;
            data = grown;
        }
        data[count++] = i;
    }
    benchmark::DoNotOptimize(data);
    std::free(data);
    return int64_t(count);
}

// Items appended, and an error when a pass appended fewer than it was asked to.
static void CountAppends(benchmark::State& state, int64_t appended, int64_t perPass) {
    state.counters["appended"] = benchmark::Counter(double(appended) / double(state.iterations()));
    if (appended < perPass * int64_t(state.iterations()))
        state.SkipWithError("a pass appended fewer elements");
    state.SetItemsProcessed(appended);
}

// The cases every append benchmark runs: elements a pass, and the growth block.
static void AppendCases(benchmark::internal::Benchmark* b) {
    b->Args({1000, 5})->Args({1000, 64})->Args({100000, 5})->Args({100000, 1024});
}

static void ArrayAppend(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    int64_t appended = 0;
    for (auto _ : state) appended += GKArrayPass(n, static_cast<int32_t>(state.range(1)));
    CountAppends(state, appended, n);
}
BENCHMARK(ArrayAppend)->Apply(AppendCases);

// The baseline of ArrayAppend, run apart from it: their blocks may land in different places of
// the heap, which is why ArrayAppendAgainstRealloc runs both in one loop.
static void BaselineReallocBlockGrowth(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    int64_t appended = 0;
    for (auto _ : state) appended += ReallocPass(n, static_cast<size_t>(state.range(1)));
    CountAppends(state, appended, n);
}
BENCHMARK(BaselineReallocBlockGrowth)->Apply(AppendCases);

// GKArray's pass and the realloc pass in turn in one loop, each timed on its own, the first side
// alternating: both see the same heap and the same load. gk_over_realloc is their ratio.
static void ArrayAppendAgainstRealloc(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t block = static_cast<int32_t>(state.range(1));
    Clock::duration gk{}, plain{};
    int64_t gkAppended = 0, plainAppended = 0;
    bool gkFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const auto t0 = Clock::now();
            if ((side == 0) == gkFirst) {
                gkAppended += GKArrayPass(n, block);
                gk += Clock::now() - t0;
            } else {
                plainAppended += ReallocPass(n, size_t(block));
                plain += Clock::now() - t0;
            }
        }
        gkFirst = !gkFirst;
    }
    const double perAppend = double(state.iterations()) * n;
    state.counters["gk_ns"] = std::chrono::duration<double, std::nano>(gk).count() / perAppend;
    state.counters["realloc_ns"] = std::chrono::duration<double, std::nano>(plain).count() / perAppend;
    state.counters["gk_over_realloc"] = double(gk.count()) / double(plain.count());
    if (gkAppended < plainAppended || plainAppended < int64_t(n) * state.iterations())
        state.SkipWithError("a pass appended fewer elements");
}
BENCHMARK(ArrayAppendAgainstRealloc)->Apply(AppendCases);

// std::vector's own geometric growth: what a growth rule of its kind would save.
static void BaselineVectorPushBack(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BaselineVectorPushBack)->Arg(1000)->Arg(100000);
