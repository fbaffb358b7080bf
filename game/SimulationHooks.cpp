#include "game/SimulationHooks.h"

#include "game/GameExit.h"
#include "game/LevelState.h"
#include "game/PartDisplayOrder.h"
#include "game/PartsBin.h"
#include "game/ProgramLoop.h"
#include "simulation/edit/Picking.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKUiState.h"

namespace {

// The playfield screens' refresh (solved) indicator: a button of two frames, off and on.
constexpr uint32_t kRefreshButtonId = 25038;

bool FindHotspotArea(int32_t id, GKRect* rect, GKBuffer** buffer) {
    GKHotspot* h = GKHotspotFind(static_cast<uint32_t>(id), 0);
    if (!h) return false;
    *rect = h->Bounds();
    *buffer = h->buffer;
    return true;
}

bool Meets(const GKRect& a, const GKRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void RedrawHotspotsIn(GKBuffer* buffer, const GKRect& rect) {
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if (h->buffer == buffer && Meets(h->Bounds(), rect)) GKHotspotCallDraw(h);
}

// The refresh button, when it exists and shows, takes the state as its frame and is drawn again.
void ShowRefreshState(int32_t state) {
    GKIButton* b = GKFindButton(kRefreshButtonId);
    if (!b || (b->Flags() & GKHS_HIDDEN)) return;
    GKSetButtonFrameIndex(kRefreshButtonId, uint32_t(state));
    b->redrawCount = 1;
}

}  // namespace

void InstallSimulationHooks() {
    // The hint marker joins as its screen lands.
    SimHooks& hooks = Sim().hooks;
    hooks.rebuildPartsBin = [](int32_t how) { PartsBin::Instance().Rebuild(how); };
    hooks.firstInDisplayOrder = FirstInDisplayOrder;
    hooks.partIcon = GetPartIcon;
    hooks.gameExit = [](int32_t) { GameExit(); };
    hooks.findHotspotArea = FindHotspotArea;
    hooks.redrawHotspotsIn = RedrawHotspotsIn;
    hooks.showRefreshState = ShowRefreshState;
    hooks.drawHintMarker = [] { Level().hints.DrawCurrentMarker(); };
    hooks.freeWheelAtCursor = FreeWheelAtCursor;
    hooks.cursorOverPlayfield = CursorOverPlayfield;
    hooks.pumpCurrentLoop = [](int32_t rate) {
        if (CurrentLoop) CurrentLoop->Pump(rate);
    };
}
