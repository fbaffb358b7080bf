/*
 * Three hint dialogs share one static state. The viewer shows and speaks the current marker's
 * text; the prompt offers new, hide or show; the editor adds, moves, edits or removes a marker.
 * The prompt's result is acted on after it closes, by replaying it as a follow-up id. The editor
 * loop acts on its own result and may reopen the editor. The promptShown flag records whether the
 * editor field holds the prompt text rather than the marker's text, and while it is set TakeField
 * stores nothing.
 */
#include "game/screens/HintDialogs.h"

#include <cstring>

#include "core/GKInputState.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/HintSet.h"
#include "game/LevelState.h"
#include "game/LoopSteps.h"
#include "game/PlayerRecord.h"
#include "game/ProfessorMouth.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ShowHelp.h"
#include "game/VoiceQueue.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"

namespace {

enum : uint32_t {
    kViewerClose = 19001,
    kViewerHelp = 19002,
    kViewerText = 19004,
    kViewerAgain = 19008,
    kViewerMouth = 19010,
    kPromptCancel = 19101,
    kPromptNew = 19102,
    kPromptHide = 19103,
    kPromptShow = 19104,
    kPromptText = 19106,
    kMakeHelp = 19202,
    kMakeAddOnly = 19206,
    kMakeTitle = 19205,
    kMakeField = 19207,
};
// The prompt's follow-ups: its result plus this offset.
constexpr uint32_t kFollowUp = 10000;
constexpr int32_t kHintHelpTopic = 29;
constexpr uint32_t kPlaceNewSequence = 4, kPlaceMovedSequence = 8;
constexpr uint32_t kNewHintHelpBit = 0x8, kHintEditHelpBit = 0x10;
constexpr int32_t kProfessorCategory = 12, kNewHintLine = 3, kEditHintLine = 2, kHelpDelayMs = 1000;
// A single space stands for an empty text, so a marker never holds an empty string. The editor
// treats a marker with exactly this text as having no text yet.
constexpr const char* kPlaceholder = " ";

HintDialogState state;

HintSet& Hints() { return Level().hints; }

GKIEditButton* Field(uint32_t id) { return dynamic_cast<GKIEditButton*>(GKFindButton(id)); }
void ShowText(uint32_t id, const char* text) {
    if (GKIEditButton* f = Field(id)) {
        f->SetText(text ? text : "", -1);
        f->redrawCount = 1;
    }
}
void HideButton(uint32_t id) { GKHotspotSetFlags(GKHS_HIDDEN | GKHS_DISABLED, id, 0); }

void MountHints() { MountScreenVolume("Hints.gkv"); }

// The editor's field into the current marker, the placeholder for an empty text; nothing while the
// prompt shows.
void TakeField() {
    HintMarker* m = Hints().Current();
    GKIEditButton* f = Field(kMakeField);
    if (!m || state.promptShown || !f) return;
    const char* text = f->GetText() && *f->GetText() ? f->GetText() : kPlaceholder;
    // Copies at most the buffer size minus one and forces the last byte to zero, so overlong text
    // is cut off.
    std::strncpy(m->text, text, sizeof m->text - 1);
    m->text[sizeof m->text - 1] = 0;
}

// Whether the editor's field still holds the prompt it was given.
bool FieldHoldsPrompt() {
    GKIEditButton* f = Field(kMakeField);
    const char* prompt = GameText::Get(4, 19);
    // If the field, its text or the prompt is missing, the answer is false.
    return f && f->GetText() && prompt && std::strcmp(f->GetText(), prompt) == 0;
}

// Spoken once in a player's life.
void SpeakOnce(uint32_t bit, int32_t line) {
    // The bit lives in the player's progress bits and is set once the line has been queued, so the
    // line is never queued twice.
    if (Player.GetProgressBits() & bit) return;
    SayVoiceLine(kProfessorCategory, line, kHelpDelayMs);
    Player.SetProgressBits(Player.GetProgressBits() | bit);
}

}  // namespace

HintDialogState& HintDialogs() { return state; }
void ResetHintDialogs() { state = HintDialogState{}; }

void HintsShow() {
    MountHints();
    RunModalDialog("Hints.gki", HintsProcessLogic, HintsInit, nullptr);
    StopVoice();
}

void HintsInit(ProgInterface*, const char*) {
    HintMarker* m = Hints().Current();
    ShowText(kViewerText, m ? m->text : "");
    SetMessageCallback(kViewerMouth, AnimateProfessorMouth);
    Hints().Speak(1000);
}

uint32_t HintsProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kViewerClose:
            SetDialogResult(0, int32_t(id));
            break;
        case kViewerHelp:
            ShowHelp(kHintHelpTopic);
            break;
        case kViewerAgain:
            Hints().Speak(0);
            break;
        default:
            break;
    }
    return flags;
}

void HintPromptShow() {
    MountHints();
    // With no markers at all, the prompt is skipped and the editor opens straight away.
    if (Hints().count == 0) {
        HintMakeShow();
        return;
    }
    do {
        if (!RunModalDialog("HintPrompt.gki", HintPromptProcessLogic, HintPromptInit, nullptr)) break;
        // Escape without a press is the prompt's cancel.
        if (DialogResult == DialogStillOpen) DialogResult = int32_t(kPromptCancel);
        HintPromptProcessLogic(uint32_t(DialogResult) + kFollowUp, 0);
    } while (DialogResult == int32_t(kHintMakeDone));
}

void HintPromptInit(ProgInterface*, const char*) {
    // Only the button that changes the current state stays visible: Hide while hints are shown,
    // Show while they are hidden.
    if (Hints().shown) {
        ShowText(kPromptText, GameText::Get(4, 15));
        HideButton(kPromptShow);
    } else {
        ShowText(kPromptText, GameText::Get(4, 16));
        HideButton(kPromptHide);
    }
}

uint32_t HintPromptProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kPromptCancel:
        case kPromptNew:
        case kPromptHide:
        case kPromptShow:
            SetDialogResult(0, int32_t(id));
            break;
        case kPromptNew + kFollowUp:
            HintMakeShow();
            break;
        case kPromptHide + kFollowUp:
            Hints().Hide();
            break;
        case kPromptShow + kFollowUp:
            Hints().Show(1);
            break;
        default:
            break;
    }
    return flags;
}

void HintMakeShow() {
    HintSet& hints = Hints();
    // Adding needs a free marker. With no current marker and all kHintMarkers in use, a message is
    // shown; an existing marker can still be edited.
    if (!hints.Current() && hints.count >= kHintMarkers) {
        ShowMessage(GameText::Get(4, 1), GameText::GetCommon(0), nullptr);
        return;
    }
    MountHints();
    for (;;) {
        if (!RunModalDialog("HintMake.gki", HintMakeProcessLogic, HintMakeInit, nullptr)) break;
        // Escape without a press ends the editor as Done does.
        if (DialogResult == DialogStillOpen) DialogResult = int32_t(kHintMakeDone);
        const uint32_t result = uint32_t(DialogResult);
        if (result == kHintMakeDone) break;
        if (result == kHintMakePlace) {
            // After placing, the loop ends unless the mode is how-to. There the current marker is
            // cleared, so the editor reopens for a new one.
            hints.PlaceInteractively(true);
            if (GameMode() != kModeHowTo) break;
            hints.current = 0;
        } else if (result == kHintMakeRemove && hints.Remove()) {
            break;
        }
    }
    // The result is forced to Done so HintPromptShow reopens the prompt; the current marker is
    // cleared for the next open.
    DialogResult = int32_t(kHintMakeDone);
    hints.current = 0;
    if (GameMode() == kModeHowTo) TutorialHowToStep(0);
}

void HintMakeInit(ProgInterface*, const char*) {
    HintMarker* m = Hints().Current();
    state.promptShown = false;
    if (!m) {
        HideButton(kHintMakeRemove);
        GKSetButtonSequence(kHintMakePlace, kPlaceNewSequence);
        ShowText(kMakeTitle, GameText::Get(4, 17));
        ShowText(kMakeField, GameText::Get(4, 19));
        state.promptShown = true;
        SpeakOnce(kNewHintHelpBit, kNewHintLine);
    } else {
        HideButton(kMakeAddOnly);
        GKSetButtonSequence(kHintMakePlace, kPlaceMovedSequence);
        ShowText(kMakeTitle, GameText::Get(4, 18));
        // A marker holding only the placeholder shows the prompt text instead of its own.
        state.promptShown = std::strcmp(m->text, kPlaceholder) == 0;
        ShowText(kMakeField, state.promptShown ? GameText::Get(4, 19) : m->text);
        SpeakOnce(kHintEditHelpBit, kEditHintLine);
    }
    if (GKIEditButton* f = Field(kMakeField)) {
        // The limit is one less than the marker's text size, which leaves room for the terminator
        // that TakeField writes.
        f->SetMaxLength(kHintTextSize - 1);
        // The whole text is selected, so typing replaces the prompt or the old text.
        f->SetSelection(0, f->Length());
    }
    FocusAfterInit(kMakeField);
}

uint32_t HintMakeProcessLogic(uint32_t id, uint32_t flags) {
    HintSet& hints = Hints();
    switch (id) {
        case kHintMakeDone:
        case kHintMakeRemove:
            // The field's text is stored before closing; while the prompt shows, nothing is
            // stored.
            TakeField();
            SetDialogResult(0, int32_t(id));
            break;
        case kMakeHelp:
            ShowHelp(kHintHelpTopic);
            break;
        case kHintMakePlace:
            if (!hints.Current()) {
                // The new marker is placed at the negated scroll offsets. A negative slot means
                // there was no room, and the dialog closes with the Place result without a marker.
                const int32_t slot = hints.Add(-Sim().context.scrollX, -Sim().context.scrollY, kPlaceholder);
                if (slot < 0) {
                    SetDialogResult(0, int32_t(id));
                    break;
                }
                // The current marker is kept as a hotspot id, which is the base plus the slot;
                // slot 2 gives kHintHotspotBase + 2.
                hints.current = kHintHotspotBase + uint32_t(slot);
            }
            TakeField();
            SetDialogResult(0, int32_t(id));
            break;
        case kMakeField:
            // A click into the field empties the prompt; typing over the selected prompt replaces
            // it. Gaining the focus changes nothing.
            if (state.promptShown && (GKInputState.left & GKButtonPressed)) {
                ShowText(kMakeField, "");
                state.promptShown = false;
            } else if (state.promptShown && !FieldHoldsPrompt()) {
                state.promptShown = false;
            }
            break;
        default:
            break;
    }
    return flags;
}
