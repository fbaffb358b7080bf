// A lazy bitmap-table load (directory only, then one cel) against an eager one (every cel), on a
// table of 200 cels of 48 x 48 16-bit pixels.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTableWriter.h"
#include "platform/Files.h"

namespace {

// Builds the table file on the first call only, through the static initializer; every later call
// returns the same path without rewriting the file.
const std::string& TablePath() {
    static std::string path = [] {
        std::string p = platform::TempDirectory() + "/bench_bitmap_table.gkb";
        // Static, so the pixels each cel points at outlive the lambda; when emplace_back grows the
        // outer vector it moves the inner vectors, and their data pointers stay the same.
        static std::vector<std::vector<uint8_t>> store;
        std::vector<GKBitmap> cels;
        for (int i = 0; i < 200; ++i) {
            // 48 x 48 pixels at 2 bytes each gives 4608 bytes per cel.
            store.emplace_back(48 * 48 * 2);
            for (size_t k = 0; k < store.back().size(); ++k)
                store.back()[k] = uint8_t((k * 7 + size_t(i)) >> 2);
            GKBitmap bm;
            bm.width = bm.height = 48;
            bm.bytesPerPixel = 2;
            // 48 pixels times 2 bytes, so the rows are packed with no padding.
            bm.stride = 96;
            bm.pixels = store.back().data();
            cels.push_back(bm);
        }
        GKWriteBitmapTable(p.c_str(), 16, cels.data(), int(cels.size()), nullptr);
        return p;
    }();
    return path;
}

void BM_LazyLoadOneCel(benchmark::State& state) {
    const std::string& path = TablePath();
    for (auto _ : state) {
        // Differs from the eager baseline only by the Lazy and KeepOpen flags; both fetch cel 150
        // and Remove the table inside the loop, so each iteration times a whole load.
        GKBitmapTable* t = GKBitmapTable::Load(
            path.c_str(), GKBitmapTableLazy | GKBitmapTableDirectory | GKBitmapTableKeepOpen);
        benchmark::DoNotOptimize(t->GetBitmap(150));
        t->Remove();
    }
}
BENCHMARK(BM_LazyLoadOneCel);

void BM_EagerLoadBaseline(benchmark::State& state) {
    const std::string& path = TablePath();
    for (auto _ : state) {
        GKBitmapTable* t = GKBitmapTable::Load(path.c_str(), GKBitmapTableDirectory);
        benchmark::DoNotOptimize(t->GetBitmap(150));
        t->Remove();
    }
}
BENCHMARK(BM_EagerLoadBaseline);

}  // namespace
