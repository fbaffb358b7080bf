/*
 * Shows the title card of the loaded puzzle as a modal dialog over a freshly redrawn playfield,
 * and drops any queued speech once it closes. Init fills the name and place fields, hooks the
 * professor's mouth animation and queues the spoken goal. The logic closes the card when either
 * the close button or the mouth is pressed.
 */
#include "game/screens/FanglerTitle.h"

#include <cstdio>

#include "game/FanglerList.h"
#include "game/FrontEndSteps.h"
#include "game/LoopSteps.h"
#include "game/MainWindow.h"
#include "game/PlayerRecord.h"
#include "game/ProfessorMouth.h"
#include "game/Screens.h"
#include "game/VoiceQueue.h"
#include "game/screens/FangleratorSolved.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKScreenBuffer.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKIEditButton.h"

namespace {

constexpr uint32_t kClose = 34001, kMouth = 34002, kName = 34003, kPlace = 34004;

void SetField(uint32_t id, const char* text) {
    if (auto* f = dynamic_cast<GKIEditButton*>(GKFindButton(id))) f->SetText(text, -1);
}

}  // namespace

void ShowFanglerTitle() {
    // The clip rect is widened to the whole main buffer, so the redraw below is not limited to
    // whatever clip was set last.
    if (GKBuffer* main = MainWindow::MainBuffer()) main->SetClipRectXYWH(0, 0, main->Width(), main->Height());
    RefreshPlayfieldCaption();
    GKHotspotDrawAll(0, 0);
    PlayfieldDrawStep();
    GKHotspotDrawAll(0, 0);
    MountScreenVolume("FanglerTitle.gkv");
    RunModalDialog("FanglerTitle.gki", FanglerTitleProcessLogic, FanglerTitleInit, nullptr);
    ClearVoiceQueue();
}

void FanglerTitleInit(ProgInterface*, const char*) {
    SetField(kName, Sim().context.levelHeader.name);
    const bool homemade = PlayingHomemadeLevel();
    // A home-made level always uses the home-made category, whatever category the player has
    // current.
    const int32_t category = homemade ? kHomemadeCategory : Player.GetCategory();
    char place[96];
    // A home-made puzzle shows only its category name. A built-in one adds its 1-based number, so
    // level index 4 shows "# 5".
    if (homemade)
        std::snprintf(place, sizeof place, "%s ", CategoryName(category));
    else
        std::snprintf(place, sizeof place, "%s # %d", CategoryName(category), Player.GetLevel() + 1);
    SetField(kPlace, place);
    SetMessageCallback(kMouth, AnimateProfessorMouth);
    SayVoiceLine(0, category * 100 + Player.GetLevel(), 1000);
    ResetProfessorMouth();
}

uint32_t FanglerTitleProcessLogic(uint32_t id, uint32_t flags) {
    // Both buttons end the dialog, with their own id as the result.
    if (id == kClose || id == kMouth) SetDialogResult(0, int32_t(id));
    return flags;
}
