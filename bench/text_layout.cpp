// Word wrap of a long paragraph (about 2,400 characters, 300 pixels wide, measured with the
// system font): a fresh layout each time against the remembered one. Items are layouts.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/GKTextLayout.h"
#include "graphics/GKWinTextControl.h"
#include "platform/SystemFont.h"

namespace {

const std::string& Paragraph() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; i < 40; ++i)
            t += "Gears turn, belts pull and balls roll down the long ramps of the machine. ";
        t += "\nEvery part has its place.";
        return t;
    }();
    return text;
}

void Wrap(benchmark::State& state, bool force) {
    if (!platform::DefaultSystemFont()) {
        state.SkipWithError("the system typeface is not installed");
        return;
    }
    GKTextLayout::ResetCache();
    GKWinTextControl control(Paragraph().c_str(), GKTextMultiLine | GKTextCentreLines);
    control.w = 300;
    control.h = 0x7fffffff;
    GKTextLayout layout;
    for (auto _ : state) {
        GKTextLayout::Wrap(&layout, &control, force);
        benchmark::DoNotOptimize(layout);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = layout.lines;
}

void BM_WrapUncached(benchmark::State& state) { Wrap(state, true); }
void BM_WrapCached(benchmark::State& state) { Wrap(state, false); }

BENCHMARK(BM_WrapUncached);
BENCHMARK(BM_WrapCached);

}  // namespace
