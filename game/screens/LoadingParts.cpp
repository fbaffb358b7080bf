/*
 * LoadingPartsShow runs once a run. It raises the frame rate override for the modal dialog and
 * clears it afterwards. Init hooks LoadingPartsStep to the figure and the bar's own draw callback.
 * Each step handles one item: reloading a part type, loading its sound or calling its set-up. It
 * then moves the figure and the bar's image by the filled distance, and once every item is done it
 * asks for the dialog's end.
 */
#include "game/screens/LoadingParts.h"

#include <algorithm>

#include "core/GKRandom.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "graphics/GKBuffer.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIButton.h"

namespace {

// kDialogEnd is the figure's id, so the figure's notification reaches ProcessLogic as the end of
// the dialog.
constexpr uint32_t kPanel = 9000, kBar = 9001, kFigure = 9002, kDialogEnd = 9002;
constexpr uint32_t kLoadingSound = 3931;
constexpr int32_t kItems = 3 * kPartTypeCount;
// The width used when the bar button is missing.
constexpr int32_t kMissingBarWidth = 400;

LoadingPartsStateRecord state;

void ToggleShown(uint32_t id) {
    GKHotspot* h = GKHotspotFind(id, 0);
    if (!h) return;
    h->SetFlags(h->Flags() ^ GKHS_HIDDEN);
    // A button hidden draws nothing, so what lies under it is drawn in its place.
    if (h->Flags() & GKHS_HIDDEN)
        GKRepaintButtonBackground(id);
    else
        h->redrawCount = 1;
}

void LoadItem(int32_t group, int32_t index) {
    // Items run in three groups of kPartTypeCount: every type's art, then every sound, then every
    // set-up.
    if (group == 0) {
        ReloadPartType(Sim(), index);
    } else if (group == 1) {
        GKSoundLoad(uint32_t(3000 + index));
    } else if (PartType(Sim(), index).SetUp) {
        PartType(Sim(), index).SetUp(Sim(), nullptr);
    }
}

}  // namespace

LoadingPartsStateRecord& LoadingPartsState() { return state; }
void ResetLoadingParts() { state = LoadingPartsStateRecord{}; }

void LoadingPartsShow() {
    if (state.shown) return;
    state.shown = true;
    MountScreenVolume("LoadingParts.gkv");
    FrameRateOverride = 1000;
    RunModalDialog("LoadingParts.gki", LoadingPartsProcessLogic, LoadingPartsInit, nullptr);
    FrameRateOverride = 0;
    GKSoundStop(kLoadingSound);
}

void LoadingPartsInit(ProgInterface*, const char*) {
    SetMessageCallback(kFigure, LoadingPartsStep);
    if (GKHotspot* bar = GKHotspotFind(kBar, 0)) bar->drawCallback = LoadingPartsDrawBar;
    GKHotspotSetFlags(GKHS_TRACK, kPanel, 0);
}

uint32_t LoadingPartsProcessLogic(uint32_t id, uint32_t flags) {
    if (id == kDialogEnd) SetDialogResult(0, int32_t(kDialogEnd));
    return flags;
}

uint32_t LoadingPartsStep(GKHotspot* hotspot, uint32_t message) {
    GKSoundPlay(kLoadingSound, 0, 7, 0, 75, 0);
    // Example: items kPartTypeCount + 2 gives group 1, index 2, so sound 3002 loads.
    const int32_t group = state.items / kPartTypeCount, index = state.items % kPartTypeCount;
    // Past the last item every call counts on and notifies again.
    if (group >= 3) {
        ++state.items;
        return message | GKHR_NOTIFY;
    }
    LoadItem(group, index);
    ++state.items;
    GKIButton* bar = GKFindButton(kBar);
    const int32_t width = bar ? bar->Bounds().w : kMissingBarWidth;
    // Example: width 400 with half the items done gives 200; the last item gives the full width.
    state.distance = width * state.items / kItems;

    auto* figure = dynamic_cast<GKIButton*>(hotspot);
    // A figure without frames stays where it is.
    if (figure && figure->frameCount) {
        // Example: distance 230 gives 160, which becomes frame offset 4 with 12 frames; the figure
        // and bar move only when this offset changes.
        const uint32_t offset = uint32_t(80 * state.distance / 115) % figure->frameCount;
        if (offset != figure->currentFrame - figure->firstFrame) {
            // The bases are taken at the first move, so each later position is the base plus the
            // distance.
            if (!state.basesTaken) {
                state.basesTaken = true;
                state.baseX = figure->Bounds().x;
                state.baseOffset = bar ? bar->imageOffsetX : 0;
            }
            // The old place is repainted before the figure moves, so no copy stays behind.
            GKRepaintButtonBackground(kFigure);
            const GKRect r = figure->Bounds();
            figure->SetRect({state.baseX + state.distance, r.y, r.w, r.h});
            figure->currentFrame = figure->firstFrame + offset;
            figure->redrawCount = 1;
            if (bar) {
                bar->imageOffsetX = state.baseOffset + state.distance;
                bar->redrawCount = 1;
            }
        }
    }
    // Two separate one-in-five chances a step: one toggles 9003, the other 9004 and 9005 together,
    // and neither runs without the bar.
    if (bar && GKGlobalRandom.Chance(20, 100)) ToggleShown(9003);
    if (bar && GKGlobalRandom.Chance(20, 100)) {
        ToggleShown(9005);
        ToggleShown(9004);
    }
    return message;
}

void LoadingPartsDrawBar(GKHotspot* hotspot) {
    auto* bar = dynamic_cast<GKIButton*>(hotspot);
    if (!bar || !bar->buffer) return;
    const GKRect clip = bar->buffer->Clip();
    const GKRect r = bar->Bounds();
    // Draws only within the intersection of the buffer's clip and the bar's bounds, skips drawing
    // when that is empty, and then restores the clip.
    const int32_t left = std::max(clip.x, r.x), top = std::max(clip.y, r.y);
    const int32_t right = std::min(clip.x + clip.w, r.x + r.w), bottom = std::min(clip.y + clip.h, r.y + r.h);
    if (right <= left || bottom <= top) return;
    bar->buffer->SetClipRectXYWH(left, top, right - left, bottom - top);
    bar->Draw();
    bar->buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
}
