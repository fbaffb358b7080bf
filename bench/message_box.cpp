// The message box's build and first frame (layout, hotspots, frame, fill, text and two buttons
// drawn into an 800 x 600 565 screen) against memcpy of that screen, the backdrop a dialog saves.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/GKFileSource.h"
#include "game/GenericBox.h"
#include "game/Screens.h"
#include "graphics/GKColor.h"
#include "graphics/GKMemoryBuffer.h"
#include "ui/GKHotspot.h"

namespace {

// 800 x 600 pixels at 2 bytes each is 960000 bytes, the amount both benchmarks count as processed
// per iteration.
constexpr size_t kScreenBytes = 800 * 600 * 2;
constexpr const char* kQuestion = "Do you really want to quit Fanglerators now?";

void ShowMessageBuildAndFirstFrame(benchmark::State& state) {
    GKMemoryBuffer screen(800, 600, 16, GKPixelFormat565);
    GKBuffer::SelectBuffer(&screen);
    GKAddSourceFile(GK_GENERIC_VOLUME, 1);
    if (!LoadGenericResources()) return state.SkipWithError("the data set (Generic.gkv) was not built");
    for (auto _ : state) {
        SetGenericBoxTexts(kQuestion, "Yes", "No");
        // The box is deleted at the end of each iteration, so its destruction is timed as well.
        std::unique_ptr<ProgInterface> box(BuildGenericInterface());
        box->Build(GKIF_ATORIGIN, &GenericProcessLogic);
        // The box is built at the origin, so these offsets centre it: a 400 x 200 box lands at
        // (200, 200).
        box->MoveAll((800 - box->bounds.w) / 2, (600 - box->bounds.h) / 2);
        GKHotspotDrawAll(0, kGenericBoxId);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
    ResetGenericBoxForTest();
}
BENCHMARK(ShowMessageBuildAndFirstFrame)->Unit(benchmark::kMicrosecond);

void MemcpyOfTheBackdrop(benchmark::State& state) {
    // Both vectors are filled at construction, so their pages are touched before any timing
    // starts.
    std::vector<uint8_t> from(kScreenBytes, 0x5A), to(kScreenBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kScreenBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
}
BENCHMARK(MemcpyOfTheBackdrop)->Unit(benchmark::kMicrosecond);

}  // namespace
