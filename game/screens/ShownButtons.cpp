#include "game/screens/ShownButtons.h"

#include "ui/GKHotspot.h"

namespace {
constexpr uint32_t kHiddenBits = GKHS_HIDDEN | GKHS_DISABLED;
}

void ShowScreenButton(uint32_t id) {
    GKHotspotClearFlags(kHiddenBits, id, 0);
    GKHotspotSetRedraw(1, id, 0);
}

void HideScreenButton(uint32_t id) { GKHotspotSetFlags(kHiddenBits, id, 0); }
