/*
 * Shows the professor's congratulation when a category is finished. ShowTypeSolved checks whether
 * categories 0 to 4 are all done and runs the dialog. Init loads "TypeSolved.gkt", picks text k
 * and speaks voice k + 1. Close ends the dialog with the all-done flag, and leaving frees the
 * texts.
 */
#include "game/screens/ProfTypeSolved.h"

#include "core/GKText.h"
#include "game/FrontEndSteps.h"
#include "game/PlayerRecord.h"
#include "game/ProfessorMouth.h"
#include "game/Screens.h"
#include "game/VoiceQueue.h"
#include "game/screens/ProfDialog.h"

namespace {

constexpr uint32_t kTextBase = 22100;
constexpr uint32_t kClose = 22103, kText = 22104, kScrollBar = 22105, kReplay = 22106, kMouth = 22108,
                   kImage = 22109;
constexpr int32_t kVoiceCategory = 11;
constexpr int32_t kAllDone = 5;
constexpr uint32_t kLeaving = 0xFFFFFFFFu;  // the dialog is being left

struct TypeSolvedState {
    int32_t allDone = 0;
    int32_t k = 0;
    GKText* texts = nullptr;  // from the dialog's init until it is left
} state;

bool CategoriesDone() {
    for (int32_t c = 0; c <= 4; ++c)
        if (!IsCategoryDone(c)) return false;
    return true;
}

}  // namespace

void ResetProfTypeSolved() {
    ShowTypeSolvedProcessLogic(kLeaving, 0);
    state = TypeSolvedState{};
}

int32_t ShowTypeSolved() {
    MountProfDialogVolume();
    state.allDone = CategoriesDone() ? 1 : 0;
    if (!RunModalDialog("ProfTypeSolved.gki", ShowTypeSolvedProcessLogic, ShowTypeSolvedInit, nullptr))
        return state.allDone;
    // Escape closes it as the close button does.
    return DialogResult == DialogStillOpen ? state.allDone : DialogResult;
}

void ShowTypeSolvedInit(ProgInterface*, const char*) {
    if (!state.texts) state.texts = GKText::Load(kTextBase, "TypeSolved.gkt", 0);
    // Counted again at init, as at entry, so the text matches the player's record at that moment.
    state.allDone = CategoriesDone() ? 1 : 0;
    // Example: category 2 with categories still open shows text 22102 and speaks voice 3; once all
    // are done, text 22105 and voice 6.
    state.k = state.allDone ? kAllDone : Player.GetCategory();
    SetProfText(kText, GKText::GetString(kTextBase + uint32_t(state.k)));
    SayVoiceLine(kVoiceCategory, state.k + 1, 1000);
    SetMessageCallback(kMouth, AnimateProfessorMouth);
    LayOutProfTextBox(kText, kScrollBar, kImage);
}

uint32_t ShowTypeSolvedProcessLogic(uint32_t id, uint32_t flags) {
    if (id == kLeaving) {
        if (state.texts) state.texts->Remove();
        state.texts = nullptr;
    } else if (id == kClose) {
        // The all-done flag becomes the dialog's result, which ShowTypeSolved returns.
        SetDialogResult(0, state.allDone);
    } else if (id == kReplay) {
        SayProfLineAgain(kVoiceCategory, state.k + 1);
    }
    return flags;
}
