/*
 * Shows or hides a screen button by clearing or setting its hidden and disabled flags together,
 * and sizes a scroll bar's thumb and track, marking the bar for redraw.
 */
#include "game/screens/ShownButtons.h"

#include "ui/GKHotspot.h"
#include "ui/GKIScrollBar.h"

namespace {
constexpr uint32_t kHiddenBits = GKHS_HIDDEN | GKHS_DISABLED;
}

void ShowScreenButton(uint32_t id) {
    GKHotspotClearFlags(kHiddenBits, id, 0);
    GKHotspotSetRedraw(1, id, 0);
}

// Hiding requests no redraw; callers that need the area redrawn repaint it themselves.
void HideScreenButton(uint32_t id) { GKHotspotSetFlags(kHiddenBits, id, 0); }

void SetScrollBarThumbAndTrack(GKIScrollBar* bar, int32_t thumbSize, int32_t trackLength) {
    if (!bar) return;
    bar->parts[GKSP_THUMB].size = thumbSize;
    bar->parts[GKSP_TRACK].size = trackLength;
    bar->redrawCount = 1;
}
