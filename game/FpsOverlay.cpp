/*
 * Keeps the overlay's state in one State that is made on first use: the cached settings, the
 * timer, the font and a 64 x 64 save buffer. Draw copies the main buffer's area into the save
 * buffer before drawing text over it. Restore copies that area back to where the last Draw found
 * it, and does nothing before a Draw. ResetForTest frees everything and returns the state to first
 * use.
 */
#include "game/FpsOverlay.h"

#include <cstdio>
#include <iterator>

#include "core/GKConfig.h"
#include "core/GKTimer.h"
#include "game/LoopSteps.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKFont.h"

namespace {

// Where the outline and then the text go, from the area's corner.
struct Offset {
    int x, y;
};
// The rate text is drawn once at each diagonal pixel around its inner spot (3, 3), which gives it
// a full outline. The part number gets a single shadow 2 pixels right and 2 pixels down.
constexpr Offset kRateOutline[] = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
constexpr Offset kRateText = {3, 3};
constexpr Offset kPartOutline = {5, 26};
constexpr Offset kPartText = {3, 24};

struct State {
    int32_t fpsSetting = -1;  // -1: not read yet
    int32_t showPartNumSetting = -1;
    GKTimer* timer = nullptr;
    bool fontLoaded = false;
    GKFont* font = nullptr;
    GKBuffer* saved = nullptr;
    GKRect area;  // of the main buffer, at the last Draw
    bool haveSaved = false;
};

State& S() {
    static State state;
    return state;
}

// The profile is read only while the cache is negative, and any nonzero value counts as on. So
// each key is read once until ResetForTest sets the cache back to -1.
int32_t CachedSetting(int32_t& cache, const char* key) {
    if (cache < 0) cache = GKGetProfileInt(nullptr, key, 0, nullptr) != 0 ? 1 : 0;
    return cache;
}

const GKRect kSavedRect = {0, 0, FpsOverlay::kSize, FpsOverlay::kSize};

void DrawOutlined(GKBuffer* main, const char* text, GKRect at, const Offset* outline, int outlines,
                  Offset inner) {
    main->SetColor(FpsOverlay::kOutline);
    for (int i = 0; i < outlines; ++i) main->DrawText(text, at.x + outline[i].x, at.y + outline[i].y);
    main->SetColor(FpsOverlay::kText);
    main->DrawText(text, at.x + inner.x, at.y + inner.y);
}

}  // namespace

bool FpsOverlay::On() { return CachedSetting(S().fpsSetting, "FPS") != 0; }

uint32_t FpsOverlay::FrameTime() {
    State& s = S();
    // Period 0xFFFFFFFF with automatic restart: every reading restarts it.
    if (!s.timer) s.timer = new GKTimer(0xFFFFFFFFu, 1);
    uint32_t ms = s.timer->Elapsed(1);
    // Two calls within the same millisecond return 1, never 0.
    return ms == 0 ? 1 : ms;
}

int32_t FpsOverlay::PartToShow() {
    if (!CachedSetting(S().showPartNumSetting, "ShowPartNum")) return -1;
    return SelectedPartTypeStep();
}

GKRect FpsOverlay::Area(const GKBuffer* main) { return {main->Width() - kSize, kTop, kSize, kSize}; }

void FpsOverlay::Draw(GKBuffer* main, const char* rateText, int32_t partType) {
    if (!main || main->IsNull()) return;
    State& s = S();
    // The flag is set even when Load fails, so a missing font is tried only once.
    if (!s.fontLoaded) {
        s.font = GKFont::Load("Generic.gkf");
        s.fontLoaded = true;
    }
    if (!s.saved) s.saved = new GKBuffer(kSize, kSize, 16, true);

    // This area is recorded so that Restore writes back to the same place.
    s.area = Area(main);
    // The save buffer takes the main buffer's format, so that copying converts no pixels of it.
    s.saved->SetPixelFormat(main->GetPixelFormat());
    main->CopyTo(&s.area, s.saved, &kSavedRect);
    s.haveSaved = true;

    // The previous font and colour are put back after drawing.
    GKFont* previousFont = main->SetFont(s.font);
    const GKColor previousColor = main->Color();
    DrawOutlined(main, rateText, s.area, kRateOutline, int(std::size(kRateOutline)), kRateText);
    if (partType >= 0) {
        char part[16];
        std::snprintf(part, sizeof part, "#%d", partType);
        DrawOutlined(main, part, s.area, &kPartOutline, 1, kPartText);
    }
    main->SetColor(previousColor);
    main->SetFont(previousFont);
}

void FpsOverlay::Restore(GKBuffer* main) {
    State& s = S();
    if (!main || main->IsNull() || !s.haveSaved) return;
    s.saved->CopyTo(&kSavedRect, main, &s.area);
}

void FpsOverlay::ResetForTest() {
    State& s = S();
    // Resetting to State() brings back the -1 settings, so the next On or PartToShow reads the
    // profile again.
    if (s.font) s.font->Remove();
    delete s.saved;
    delete s.timer;
    s = State();
}
