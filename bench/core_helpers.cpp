// The integer square root against the floating-point root it stands in for, and GKArray appends
// against a plain buffer grown by realloc in the same blocks (and std::vector by its own rule), in
// the same run.
#include <benchmark/benchmark.h>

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

static void ArrayAppend(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        GKArray<int32_t> a(static_cast<int32_t>(state.range(1)), 0);
        for (int32_t i = 0; i < n; ++i) a.Append(i);
        benchmark::DoNotOptimize(a.data);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ArrayAppend)->Args({1000, 5})->Args({1000, 64})->Args({100000, 5})->Args({100000, 1024});

// The baseline of ArrayAppend: a plain buffer grown as GKArray grows, by realloc to the next
// multiple of the same block whenever it is full, so that both make the same allocator calls and
// copy the same bytes, and the figures compare the appends themselves.
static void BaselineReallocBlockGrowth(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const size_t block = static_cast<size_t>(state.range(1));
    for (auto _ : state) {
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
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BaselineReallocBlockGrowth)
    ->Args({1000, 5})
    ->Args({1000, 64})
    ->Args({100000, 5})
    ->Args({100000, 1024});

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
