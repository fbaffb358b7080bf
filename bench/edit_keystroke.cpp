// A keystroke in a 4,000-character multi-line field (the edit, the wrap, the scroll to the caret
// and the redraw by the hotspot pass, which paints only the rows that changed) against one wrap
// of that text by a font text control of the same width: of the lines the field's height holds,
// and of the whole text. The same keystroke with the field drawn whole shows what the rows save.
#include <benchmark/benchmark.h>

#include <limits>
#include <string>

#include "bench/FrameShare.h"
#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKTextLayout.h"
#include "platform/Messages.h"
#include "ui/GKHotspot.h"
#include "ui/GKIEditButton.h"
#include "ui/GKUiState.h"

namespace {

constexpr int32_t kLength = 4000;
constexpr GKRect kFieldRect{100, 50, 400, 300};

// Words of two to nine letters, so lines break at many places.
std::string LongText() {
    std::string text;
    for (int32_t word = 0; int32_t(text.size()) < kLength; ++word) {
        text.append(size_t(2 + word % 8), char('a' + word % 26));
        text.push_back(' ');
    }
    text.resize(size_t(kLength));
    return text;
}

struct FieldScene {
    GKMemoryBuffer screen{800, 600, 16, GKPixelFormat565};
    GKIEditButton field{nullptr, 11, nullptr};
    std::string text = LongText();
    bool fontFound = false;
    FieldScene() {
        GKResetUiState();
        GKAddSource(GK_DEMO_UI_DIR, 50);
        fontFound = GKFileExists("DemoList.gkf", false);
        field.id = 1;
        field.SetPriority(100);
        field.buffer = &screen;
        field.SetRect(kFieldRect);
        field.SetFont(nullptr, "DemoList.gkf");
        field.SetStyle(GKES_MULTILINE);
        field.SetText(text.c_str(), 2 * kLength);
        field.SetSelection(kLength / 2, kLength / 2);
        GKHotspotAdd(&field);
    }
    ~FieldScene() {
        GKHotspotRemove(field.id, 0);
        field.SetFont(nullptr, nullptr);
        GKRemoveSources(50);
        GKResource::ResetList();
        GKResetUiState();
    }
    // Without the demo's font the field falls back to another, and would measure that one.
    bool Ready() const { return fontFound && field.textControl && field.Length() == kLength; }
};

// Types a letter, then takes it back with Backspace, so the text keeps its length; `whole`
// draws the whole field after each keystroke instead of answering its request.
void Keystrokes(benchmark::State& state, bool whole) {
    FieldScene scene;
    if (!scene.Ready()) return state.SkipWithError("the demo's list font was not built");
    GKBuffer* previous = GKBuffer::SelectBuffer(&scene.screen);
    GKHotspotDrawAll(0, 0);
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            scene.field.HandleCommandKey(platform::VK_BACK, 8, 0);
        else
            scene.field.HandleCommandKey(0, 'x', 0);
        typed = !typed;
        if (whole) scene.field.redrawCount = 1;
        GKHotspotDrawAll(0, 0);
        benchmark::ClobberMemory();
    }
    GKBuffer::SelectBuffer(previous);
    bench::FrameShare(state);
}

void KeystrokeInALongField(benchmark::State& state) { Keystrokes(state, false); }
BENCHMARK(KeystrokeInALongField);

void KeystrokeInALongFieldDrawnWhole(benchmark::State& state) { Keystrokes(state, true); }
BENCHMARK(KeystrokeInALongFieldDrawnWhole);

// One wrap of the text in the field's text rectangle, cut at `height` pixels.
void WrapTheText(benchmark::State& state, int32_t height) {
    FieldScene scene;
    if (!scene.Ready()) return state.SkipWithError("the demo's list font was not built");
    auto* font = dynamic_cast<GKFontTextControl*>(scene.field.textControl);
    if (!font) return state.SkipWithError("the field has no font text control");
    GKFontTextControl control(scene.text.c_str(), font->flags, font->Font());
    static_cast<GKRect&>(control) = scene.field.TextRect();
    if (height > 0) control.h = height;
    GKTextLayout layout;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GKTextLayout::Wrap(&layout, &control, true));
        benchmark::ClobberMemory();
    }
    bench::FrameShare(state);
}

// The lines that fit the field's height, as the field shows them.
void OneWrapOfTheText(benchmark::State& state) { WrapTheText(state, 0); }
BENCHMARK(OneWrapOfTheText);

// Every line of the text, as the field counts its lines.
void OneWrapOfTheWholeText(benchmark::State& state) {
    WrapTheText(state, std::numeric_limits<int32_t>::max());
}
BENCHMARK(OneWrapOfTheWholeText);

}  // namespace
