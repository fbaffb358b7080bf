// One composed frame presented through the SDL back-end: the 800 x 600 main buffer uploaded whole,
// or by the dirty rectangles of a typical frame, plus a child window, composited and shown. Each
// result also reports its share of the 50 ms frame budget, in percent (20 frames per second), and
// the rectangles and pixels the screen sent to the display per frame, and the share of frames sent
// through memory shared with an X11 display. Runs under SDL's dummy video driver unless a driver
// is set (SDL_VIDEODRIVER=x11 with a display); one window serves every benchmark of the process,
// as a video system brought down does not always come up again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKScreenBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Backend.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"

namespace {

constexpr double kFrameBudgetMs = 50.0;

struct Scene {
    platform::WindowId top = 0;
    platform::WindowId game = 0;
    platform::WindowId tip = 0;
    GKWinDDBuffer* main = nullptr;
    GKWinBuffer* tipBuffer = nullptr;

    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        platform::UseSdlBackend();
        platform::WindowDesc d;
        d.title = "present";
        d.style = platform::WS_VISIBLE;
        d.rect = {0, 0, 800, 600};
        top = platform::NewWindow(d);
        platform::WindowDesc c;
        c.parent = top;
        c.style = platform::WS_CHILD | platform::WS_VISIBLE;
        c.rect = {0, 0, 800, 600};
        game = platform::NewWindow(c);
        c.rect = {300, 250, 200, 60};
        tip = platform::NewWindow(c);
        main = new GKWinDDBuffer(game, false, 800, 600, 16, true);
        main->SetFlags(GKDrawFill | GKDrawDirty);
        std::mt19937 rng(7);
        for (int i = 0; i < 200; ++i) {
            main->SetColor(0x1000000 | (rng() & 0xffffff));
            GKRect r{int(rng() % 760), int(rng() % 560), 40, 40};
            main->DrawRect(&r);
        }
        main->ClearDirty();
        tipBuffer = new GKWinBuffer(tip, 16, true);
        tipBuffer->SetFlags(GKDrawFill);
        tipBuffer->SetColor(0x1FFFFC0);
        GKRect all{0, 0, 200, 60};
        tipBuffer->DrawRect(&all);
    }
};

// The process's one scene, made by the first benchmark and shown once whole (the first frame
// makes the renderer and the textures); kept until the process ends. Null when it has no window.
Scene* SharedScene() {
    static Scene* scene = [] {
        auto* made = new Scene;
        if (made->top) {
            platform::BeginFrame();
            GKBuffer::PresentWhole(made->main);
            GKBuffer::PresentWhole(made->tipBuffer);
            platform::EndFrame();
        }
        return made;
    }();
    return scene->top ? scene : nullptr;
}

// A typical frame's changes: 30 sprite-sized rectangles drawn in the main buffer. Both
// benchmarks draw the same ones before each frame (untimed), so that they present the same
// frames from the same state of the caches, the one whole and the other by its changes.
void DrawTypicalChanges(Scene& scene, std::mt19937& rng) {
    for (int i = 0; i < 30; ++i) {
        scene.main->SetColor(0x1000000 | (rng() & 0xffffff));
        GKRect r{int(rng() % 752), int(rng() % 552), 48, 48};
        scene.main->DrawRect(&r);
    }
}

// The benchmarks run on real time: a frame's budget is spent in elapsed time, which counts the
// waits and the other threads of the video system as well as this thread's work.
// Fails unless every frame was shown and sent at least `pixels` pixels on average (a frame sending
// less than it changed would show a stale picture, however fast).
void Report(benchmark::State& state, const platform::PresentCounts& before, double pixels) {
    // Seconds per frame over the budget, in percent: elapsed / (iterations * budget / 100).
    state.counters["budget_percent"] =
        benchmark::Counter(double(state.iterations()) * kFrameBudgetMs * 1e-5,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const platform::PresentCounts after = platform::SdlPresentCounts();
    const double frames = double(std::max<int64_t>(after.frames - before.frames, 1));
    state.counters["sent_rects"] = double(after.rectangles - before.rectangles) / frames;
    state.counters["sent_pixels"] = double(after.pixels - before.pixels) / frames;
    // The share of frames sent through memory shared with an X11 display, without a wait for it.
    state.counters["x11_shared"] = double(after.x11Frames - before.x11Frames) / frames;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    state.SetLabel(driver ? driver : "");
    if (after.frames - before.frames < int64_t(state.iterations()))
        state.SkipWithError("the screen showed fewer frames than were presented");
    else if (state.counters["sent_pixels"] < pixels)
        state.SkipWithError("the screen sent fewer pixels than the frames changed");
}

void BM_PresentWholeFrame(benchmark::State& state) {
    Scene* scene = SharedScene();
    if (!scene) {
        state.SkipWithError("no window");
        return;
    }
    std::mt19937 rng(11);
    const platform::PresentCounts before = platform::SdlPresentCounts();
    for (auto _ : state) {
        state.PauseTiming();
        DrawTypicalChanges(*scene, rng);
        scene->main->ClearDirty();
        state.ResumeTiming();
        platform::BeginFrame();
        GKBuffer::PresentWhole(scene->main);
        GKBuffer::PresentWhole(scene->tipBuffer);
        platform::EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
    Report(state, before, 800 * 600);
}
BENCHMARK(BM_PresentWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A typical frame presented through the dirty list.
void BM_PresentDirtyFrame(benchmark::State& state) {
    Scene* scene = SharedScene();
    if (!scene) {
        state.SkipWithError("no window");
        return;
    }
    std::mt19937 rng(11);
    int64_t pixels = 0;
    const platform::PresentCounts before = platform::SdlPresentCounts();
    for (auto _ : state) {
        state.PauseTiming();
        DrawTypicalChanges(*scene, rng);
        pixels += scene->main->Dirty()->area;
        state.ResumeTiming();
        platform::BeginFrame();
        scene->main->FlushDirty(true);
        platform::EndFrame();
    }
    state.SetItemsProcessed(pixels);
    Report(state, before, double(pixels) / double(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_PresentDirtyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
