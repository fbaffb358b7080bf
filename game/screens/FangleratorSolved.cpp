/*
 * Records a solve of a built-in puzzle, then runs the solved dialog. The dialog's closing button
 * id comes back through the same logic function as a follow-up id (the result plus 10000), and
 * that call sets the run state and may open the next level or reload the current one. Init adds a
 * WhewButton, which plays one random cheer once its timer has run out. A first solve for which
 * ShowTypeSolved returns nonzero skips the dialog and goes to the menu mode.
 */
#include "game/screens/FangleratorSolved.h"

#include <string>

#include "core/GKRandom.h"
#include "core/GKString.h"
#include "game/FrontEndSteps.h"
#include "game/LevelState.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/PartsBin.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/screens/ProfTypeSolved.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKInterface.h"

namespace {

constexpr uint32_t kWhewId = 17999;
constexpr uint32_t kFollowUp = 10000;
constexpr int32_t kTwoPlayerCategory = 5;
// The run state that ends the solved loop without going back to the menu's checks.
constexpr int32_t kRunStateLeftForMenu = 1;

}  // namespace

// The button tracks its owner group's messages and takes the owner's id as its priority. It draws
// into the owner's buffer; a null owner leaves it with no priority and no buffer.
WhewButton::WhewButton(GKInterface* owner) : GKIButton(owner, 0, nullptr) {
    id = kWhewId;
    AddFlags(GKHS_TRACK | GKHS_GROUPWATCH | GKHS_INTERFACE);
    if (owner) SetPriority(owner->id);
    buffer = owner ? owner->buffer : nullptr;
}

uint32_t WhewButton::HandleMessage(uint32_t message) {
    // Each message checks the timer. When it first reads zero, one random sound from the 3900–3906
    // range plays, and the disabled flag stops any repeat.
    if (!(Flags() & GKHS_DISABLED) && timer.Remaining(0) == 0) {
        GKSoundPlay(GKGlobalRandom.Range(3900, 3906), 0, 0, 0, -1, 0);
        AddFlags(GKHS_DISABLED);
    }
    return message;
}

bool PlayingHomemadeLevel() {
    const std::string& path = Level().lastLevelPath;
    // The ".kog" suffix is compared ignoring case; a path shorter than four characters is never
    // home-made.
    return path.size() >= 4 && GKStringCompareNoCase(path.c_str() + path.size() - 4, ".kog") == 0;
}

void FangleratorSolvedShow() {
    // The level being played decides, not the category puzzle select listed last: a built-in
    // puzzle opened from the menu's Play after the home-made list was shown is recorded too.
    if (!PlayingHomemadeLevel()) {
        // This is read before MarkSolved, so a puzzle that was already solved is not counted as a
        // new solve.
        const bool newlySolved = !Player.IsSolved(CurrentLevelIndex);
        const int32_t solvedState = Player.MarkSolved();
        // The type-solved screen is only tried for a first solve, outside two-player mode and
        // outside category 5.
        if (solvedState != 0 && newlySolved && GameMode() != kModeTwoPlayer &&
            Player.GetCategory() != kTwoPlayerCategory && ShowTypeSolved() != 0) {
            Sim().runState = kRunStateLeftForMenu;
            SetGameMode(kModeMenu);
            return;
        }
    }
    Sim().draw.playfield.UpdateRefreshButton(Sim(), 1);
    MountScreenVolume("FangleratorSolved.gkv");
    // If the dialog cannot run, the run is stopped and there is no follow-up.
    if (!RunModalDialog("FangleratorSolved.gki", FangleratorSolvedProcessLogic, FangleratorSolvedInit,
                        nullptr)) {
        Sim().runState = kRunStateStopped;
        return;
    }
    // Results 18001–18004 become follow-ups 28001–28004 in the switch below.
    FangleratorSolvedProcessLogic(uint32_t(DialogResult) + kFollowUp, 0);
}

void FangleratorSolvedInit(ProgInterface* interface, const char*) {
    auto* whew = new WhewButton(interface);
    if (!GKHotspotAdd(whew)) delete whew;
}

uint32_t FangleratorSolvedProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case 18001:
        case 18002:
        case 18003:
        case 18004:
            SetDialogResult(0, int32_t(id));
            break;
        case 28001:
            // The next-puzzle choice saves the shown-hints flag after the new level has been
            // opened.
            Sim().draw.playfield.UpdateRefreshButton(Sim(), 0);
            OpenNextLevel();
            Sim().runState = kRunStateStopped;
            Level().hintsShownBeforeRun = Level().hints.shown;
            break;
        case 28002:
            Sim().runState = kRunStateStopped;
            break;
        case 28003:
            // The current level is reloaded, the parts bin rebuilt and puzzle mode set again.
            OpenLevel(nullptr, kModeReload);
            PartsBin::Instance().Rebuild(1);
            SetGameMode(kModePuzzle);
            Sim().runState = kRunStateStopped;
            break;
        case 28004:
            // Only this choice sets the run state to running; the others stop it.
            Sim().runState = kRunStateRunning;
            break;
        default:
            break;
    }
    return flags;
}
