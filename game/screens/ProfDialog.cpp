/*
 * Helpers shared by the professor's dialogs: mounting their volume, filling the text box from its
 * first line, replaying a voice line, and hiding or showing buttons so that the text box shows a
 * scroll bar only for long text.
 */
#include "game/screens/ProfDialog.h"

#include "game/Screens.h"
#include "game/VoiceQueue.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"

namespace {

constexpr int32_t kScrollLines = 12;
// A hidden button is also disabled, and showing it clears both bits.
constexpr uint32_t kHiddenBits = GKHS_HIDDEN | GKHS_DISABLED;

}  // namespace

void MountProfDialogVolume() { MountScreenVolume(kProfDialogVolume); }

void SetProfText(uint32_t textId, const char* text) {
    auto* box = dynamic_cast<GKIEditButton*>(GKFindButton(textId));
    if (!box) return;
    box->SetText(text ? text : "", -1);
    box->SetTopLine(0);
    box->redrawCount = 1;
}

void SayProfLineAgain(int32_t category, int32_t voice) {
    ClearVoiceQueue();
    SayVoiceLine(category, voice, 0);
}

void HideProfButton(uint32_t id) {
    GKIButton* b = GKFindButton(id);
    // A missing or already hidden button is left alone, so its area is not repainted again.
    if (!b || (b->Flags() & GKHS_HIDDEN)) return;
    b->AddFlags(kHiddenBits);
    GKRepaintButtonArea(id, b->Priority());
}

void ShowProfButton(uint32_t id) {
    GKIButton* b = GKFindButton(id);
    if (!b) return;
    b->RemoveFlags(kHiddenBits);
    b->redrawCount = 1;
}

void LayOutProfTextBox(uint32_t textId, uint32_t scrollBarId, uint32_t imageId) {
    auto* box = dynamic_cast<GKIEditButton*>(GKFindButton(textId));
    if (!box) return;
    // A text of 11 lines shows the image, and one of 12 lines shows the scroll bar.
    if (box->GetLineCount() < kScrollLines) {
        HideProfButton(scrollBarId);
        ShowProfButton(imageId);
    } else {
        HideProfButton(imageId);
        ShowProfButton(scrollBarId);
    }
}
