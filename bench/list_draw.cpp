// A full redraw of a 20-row two-column string list (the second column right-aligned) against the
// same texts drawn by a font text control alone, measured and placed the same way.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/FrameShare.h"
#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "graphics/GKColor.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKMemoryBuffer.h"
#include "ui/GKIStringListBox.h"
#include "ui/GKUiState.h"

namespace {

// The list's rect is kFirstWidth + kSecondWidth wide, so the right edge of the second column sits
// at x = 100 + 180 + 100 = 380 in both benchmarks.
constexpr int32_t kRows = 20, kFirstWidth = 180, kSecondWidth = 100;

// Holds the setup both benchmarks share: an 800 x 600 565 memory screen, a two-column list that
// draws into it, and each row's two texts kept apart in first and second, so the font-control
// benchmark draws exactly what the list holds.
struct ListScene {
    GKMemoryBuffer screen{800, 600, 16, GKPixelFormat565};
    GKIStringListBox list;
    std::vector<std::string> first, second;
    int32_t rowHeight = 0;
    bool fontFound = false;
    ListScene() {
        GKResetUiState();
        // The source is added before GKFileExists and SetFont so that both can find DemoList.gkf,
        // and the destructor removes it with the same 50.
        GKAddSource(GK_DEMO_UI_DIR, 50);
        fontFound = GKFileExists("DemoList.gkf", false);
        list.buffer = &screen;
        list.SetFont(nullptr, "DemoList.gkf");
        list.colours[GKSLP_NORMAL][0] = GKRGB(240, 240, 240);
        list.colours[GKSLP_NORMAL][1] = GKRGB(20, 40, 80);
        list.SetColumn(0, kFirstWidth, 0);
        list.SetColumn(1, kSecondWidth, GKLC_RIGHT);
        for (int32_t i = 0; i < kRows; ++i) {
            first.push_back("Part number " + std::to_string(i));
            second.push_back(std::to_string(i * 37 % 1000));
            // Each item is the two column texts joined by a tab, so row 3 becomes "Part number
            // 3\t111" (3 * 37 % 1000 = 111).
            list.AddItem((first.back() + "\t" + second.back()).c_str(), 0);
        }
        // Read after the items are added and the font is set; the rect below is this height times
        // kRows, and the second benchmark steps y by the same value.
        rowHeight = list.GetItemHeight(0);
        list.SetRect({100, 50, kFirstWidth + kSecondWidth, rowHeight * kRows});
    }
    // Undoes the constructor in reverse order (font, source, resources, UI state), so the next
    // benchmark's scene starts from the same state.
    ~ListScene() {
        list.SetFont(nullptr, nullptr);
        GKRemoveSources(50);
        GKResource::ResetList();
        GKResetUiState();
    }
    // Without the demo's font the list falls back to another, and would measure that one.
    bool Ready() const { return fontFound && list.textControl.control && rowHeight > 0; }
};

void StringListFullRedraw(benchmark::State& state) {
    ListScene scene;
    // Returns before any buffer is selected, so there is nothing to restore.
    if (!scene.Ready()) return state.SkipWithError("the demo's list font was not built");
    // The previous current buffer is kept and restored after the loop.
    GKBuffer* previous = GKBuffer::SelectBuffer(&scene.screen);
    for (auto _ : state) {
        scene.list.RedrawFully();
        scene.list.Draw();
        benchmark::ClobberMemory();
    }
    GKBuffer::SelectBuffer(previous);
    bench::FrameShare(state);
}
BENCHMARK(StringListFullRedraw);

// Draws each row's first text at x = 100 and places the second so that it ends at x = 380. A
// second text 24 pixels wide therefore starts at 356.
void SameTextsByTheFontControl(benchmark::State& state) {
    ListScene scene;
    if (!scene.Ready()) return state.SkipWithError("the demo's list font was not built");
    GKTextControl& c = *scene.list.textControl.control;
    GKBuffer* previous = GKBuffer::SelectBuffer(&scene.screen);
    // Set once, outside the timed loop, to the same value the scene gives
    // colours[GKSLP_NORMAL][0].
    scene.screen.SetColor(GKRGB(240, 240, 240));
    for (auto _ : state) {
        for (int32_t i = 0; i < kRows; ++i) {
            // The list's rect starts at y = 50, so row i starts i row heights below that.
            int32_t y = 50 + i * scene.rowHeight;
            const std::string& a = scene.first[size_t(i)];
            const std::string& b = scene.second[size_t(i)];
            c.DrawString(a.c_str(), 100, y, int32_t(a.size()));
            // Measured inside the loop, so each iteration includes the measuring as well as the
            // drawing.
            int32_t width = c.GetTextWidth(b.c_str(), int32_t(b.size()), false);
            c.DrawString(b.c_str(), 100 + kFirstWidth + kSecondWidth - width, y, int32_t(b.size()));
        }
        benchmark::ClobberMemory();
    }
    GKBuffer::SelectBuffer(previous);
    bench::FrameShare(state);
}
BENCHMARK(SameTextsByTheFontControl);

}  // namespace
