/*
 * Shows the builder's Save/Load chooser as a modal dialog whose buttons only set the dialog
 * result. Once the dialog closes, SaveLoadRun feeds that result back into SaveLoadProcessLogic,
 * where the load and save codes act: load asks before leaving a modified machine and opens puzzle
 * select in the home-made category, and save refuses an empty playfield before opening the save
 * screen.
 */
#include "game/screens/SaveLoad.h"

#include "game/FanglerList.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/screens/ButtonPairs.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/SaveFangler.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr uint32_t kCancel = 24001, kLoad = 24002, kSave = 24003, kLoadToo = 24004, kSaveToo = 24005;

// The playfield holds parts when either the fixed or the moving part list has a first part.
bool PlayfieldHoldsParts() { return FixedPartList(Sim()).next || MovingPartList(Sim()).next; }

void SaveLoadInit(ProgInterface*, const char*) {
    // Each second button of a pair highlights with its partner and gives the same result.
    PairButtonsForHighlight(kLoad, kLoadToo);
    PairButtonsForHighlight(kSave, kSaveToo);
}

}  // namespace

void SaveLoadRun() {
    MountScreenVolume("SaveLoad.gkv");
    RunModalDialog("SaveLoad.gki", SaveLoadProcessLogic, SaveLoadInit, nullptr);
    // The dialog's result arrives as the id, so the load and save codes reach their cases only
    // after the dialog has closed.
    SaveLoadProcessLogic(uint32_t(DialogResult), 0);
}

uint32_t SaveLoadProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kCancel:
            SetDialogResult(0, int32_t(kCancel));
            break;
        case kLoad:
        case kLoadToo:
            SetDialogResult(0, int32_t(kSaveLoadLoadCode));
            break;
        case kSave:
        case kSaveToo:
            SetDialogResult(0, int32_t(kSaveLoadSaveCode));
            break;
        case kSaveLoadLoadCode:
            // Only a yes leaves unsaved changes behind.
            if (PuzzleModified && PlayfieldHoldsParts() &&
                ShowMessage(GameText::Get(2, 1), GameText::GetCommon(2), GameText::GetCommon(3)) != 1)
                break;
            // The category is set before puzzle select opens, so it lists the home-made puzzles.
            Player.SetCategory(kHomemadeCategory);
            FanglerSelectShow(1);
            break;
        case kSaveLoadSaveCode:
            if (!PlayfieldHoldsParts()) {
                ShowMessage(GameText::Get(2, 10), GameText::GetCommon(0), nullptr);
                break;
            }
            SaveFanglerRun();
            break;
        default:
            break;
    }
    return flags;
}
