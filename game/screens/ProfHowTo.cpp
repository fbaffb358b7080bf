/*
 * Runs the professor's tutorial tour as a chain of lessons, each one a bit. completed, shown and
 * done are bit sets in one shared state, and the next lesson is the lowest bit not yet completed.
 * ProfHowToShow builds the lesson's text and voice from those bits and the playfield, runs the
 * modal dialog, and on its result marks bits, hands over to another screen step, moves to the next
 * lesson or leaves the tour. ProfHowToEnter resets the state and loads the text; ProfHowToReset
 * unloads it.
 */
#include "game/screens/ProfHowTo.h"

#include <algorithm>

#include "core/GKText.h"
#include "game/FrontEndSteps.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/ProfessorMouth.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/VoiceQueue.h"
#include "game/screens/Locking.h"
#include "game/screens/MainMenu.h"
#include "game/screens/ProfDialog.h"
#include "simulation/run/Goals.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBar.h"

namespace {

ProfHowToState state;

constexpr uint32_t kLeave = 22002, kGoOn = 22003, kText = 22004, kScrollBar = 22005, kReplay = 22006,
                   kMouth = 22008, kImage = 22009, kSkip = 22010;
constexpr uint32_t kNameField = 25037, kTextField = 25007;
constexpr int32_t kVoiceCategory = 9;
// Lesson 2 counts as done once five parts are on the playfield.
constexpr int32_t kEnoughParts = 5;

// The steps of modules the tour hands over to that are not in the program yet: each records
// what it was asked.
void PreferencesOpenPageStep(int32_t page) {
    RecordStepRequest("PreferencesOpenPage " + std::to_string(page));
}
void HintMakeShowStep() { RecordStepRequest("HintMakeShow"); }
void SaveTutorialFanglerStep() { RecordStepRequest("SaveTutorialFangler"); }

// Counts the parts of the fixed and moving lists, starting at each list's next, so the list
// objects themselves are not counted.
int32_t PartsOnPlayfield() {
    int32_t n = 0;
    for (const Part* list : {&Sim().fixedList, &Sim().movingList})
        for (const Part* p = list->next; p; p = p->next) ++n;
    return n;
}

void SetBit(uint32_t& bits, uint32_t bit, bool on) { bits = on ? bits | bit : bits & ~bit; }

bool RunDialog() {
    MountProfDialogVolume();
    return RunModalDialog("ProfHowTo.gki", ProfHowToProcessLogic, ProfHowToInit, nullptr);
}

void LeaveTour() {
    ProfHowToReset();
    SetGameMode(kModeMenu);
    MainMenuRun();
}

}  // namespace

ProfHowToState& ProfHowTo() { return state; }

void ProfHowToLoad() {
    MountProfDialogVolume();
    // The text is loaded only while none is held; ProfHowToReset removes it and clears the state
    // so that the next load reads it again.
    if (!state.text) state.text = GKText::Load(kProfHowToTextBase, "PROFESSOR.GKT", 0);
}

void ProfHowToReset() {
    if (state.text) state.text->Remove();
    state = ProfHowToState{};
}

uint32_t ProfHowToNextLesson() {
    // The lowest clear bit of completed, from bit 1 up, so completed 0b111 gives 8. It returns 0
    // only when all 32 bits are completed.
    if (!(state.completed & 1)) return 1;
    for (uint32_t bit = 2; bit; bit <<= 1)
        if (!(state.completed & bit)) return bit;
    return 0;
}

void ProfHowToPrepare() {
    ProfHowToState& s = state;
    s.skipFlags = 0;
    if (s.started)
        s.shown |= 3;
    else
        s.skipFlags = kProfHowToHideSkip;
    const LevelHeader& header = Sim().context.levelHeader;
    // Lessons 2, 8 and 16 follow the playfield both ways (removing parts clears done bit 2), while
    // lessons 32 and 64 are only ever set here.
    SetBit(s.done, 2, PartsOnPlayfield() >= kEnoughParts);
    SetBit(s.done, 8, header.text[0] != '\0');
    SetBit(s.done, 16, header.name[0] != '\0');
    if (PuzzleHasGoals(Sim())) s.done |= 32;
    if (Level().hints.count > 0) s.done |= 64;

    const uint32_t lesson = ProfHowToNextLesson();
    const bool wasShown = s.shown & lesson, wasDone = s.done & lesson;
    uint32_t id = kProfHowToTextBase;
    s.skipFlags = kProfHowToHideSkip;
    // The text id starts at the base. Done adds 1 and a further 1 if shown, shown adds 1, then
    // each lesson adds its offset. For lesson 2: neither gives base + 2, shown but not done gives
    // base + 1 + 3 = base + 4, and shown and done gives base + 3 + 2 = base + 5.
    if (wasDone) {
        id = kProfHowToTextBase + 1 + (wasShown ? 1 : 0);
        s.skipFlags = 0;
    }
    if (wasShown) id += 1;
    const bool shownNotDone = (s.shown & lesson) && !(s.done & lesson);
    switch (lesson) {
        case 1:
            // The first call, before started is set, gives the opening text. The next call marks
            // lesson 1 completed and done, so the lesson after it is 2.
            if (s.started) {
                s.completed |= 1;
                s.done |= 1;
                id += 1;
                s.skipFlags = kProfHowToHideSkip;
            }
            s.started = 1;
            break;
        case 2:
            id += 2 + (shownNotDone ? 1 : 0);
            s.shown |= 2;
            break;
        case 4:
            id += 6;
            if (wasDone && wasShown) id -= 1;
            s.shown |= 4;
            break;
        case 8:
            id += 9 + (shownNotDone ? 1 : 0);
            s.shown |= 8;
            break;
        case 16:
            id += 13 + (shownNotDone ? 1 : 0);
            s.shown |= 16;
            break;
        case 32:
        case 64:
            id += lesson == 32 ? 21 : 17;
            if (shownNotDone) {
                id += 1;
                s.skipFlags = 0;
            }
            break;
        case 128:
            id += 25;
            break;
        case 256:
            id += 27;
            if (s.shown & 256) s.skipFlags = 0;
            break;
        case 512:
            id += 29;
            if ((s.shown & 512) && !PuzzleModified) s.done |= 512;
            if (s.done & 512) id -= 1;
            break;
        case 1024:
            id += 32;
            break;
        default:
            break;
    }
    const char* text = GKText::GetString(id);
    s.lesson = text ? text : "";
    s.textId = id;
    // The voice line is id - base + 1, never below 0; base + 4 gives voice 5.
    s.voice = std::max<int32_t>(int32_t(id) - int32_t(kProfHowToTextBase - 1), 0);
}

void ProfHowToInit(ProgInterface*, const char*) {
    SetProfText(kText, state.lesson.c_str());
    SetMessageCallback(kMouth, AnimateProfessorMouth);
    if (state.skipFlags == kProfHowToHideSkip)
        HideProfButton(kSkip);
    else
        ShowProfButton(kSkip);
    SayVoiceLine(kVoiceCategory, state.voice, 500);
    auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar));
    if (bar) bar->SyncWithBuddy();
    // With no scroll bar, or a bar whose range is empty, the image is shown; the bar is not hidden
    // here.
    if (!bar || bar->min >= bar->max) ShowProfButton(kImage);
}

uint32_t ProfHowToProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kLeave:
            ClearVoiceQueue();
            SetDialogResult(0, -1);
            break;
        case kGoOn:
            ClearVoiceQueue();
            SetDialogResult(0, 1);
            break;
        case kSkip:
            ClearVoiceQueue();
            SetDialogResult(0, 0);
            break;
        case kReplay:
            SayProfLineAgain(kVoiceCategory, state.voice);
            break;
        default:
            break;
    }
    return flags;
}

void ProfHowToShow() {
    const uint32_t startedBefore = state.started;
    ProfHowToPrepare();
    if (!RunDialog()) return;
    int32_t result = DialogResult;
    // The very first Go On (started was 0) prepares again and runs a second dialog for the now
    // completed lesson 1. Any result there other than Go On counts as Leave, unless the dialog is
    // still open.
    if (result == 1 && !startedBefore) {
        ProfHowToPrepare();
        if (!RunDialog()) return;
        result = DialogResult;
        if (result != 1) {
            if (result == DialogStillOpen) return;
            result = -1;
        }
    }
    const uint32_t lesson = ProfHowToNextLesson();
    if (result == 1) {
        // These four lessons need two Go On clicks: the first marks the lesson shown, the second
        // marks it done. A lesson that is both shown and done is completed, and the next one is
        // shown at once by recursion.
        if (lesson == 32 || lesson == 64 || lesson == 128 || lesson == 256) {
            if (state.shown & lesson)
                state.done |= lesson;
            else
                state.shown |= lesson;
        }
        if ((state.shown & lesson) && (state.done & lesson)) {
            state.completed |= lesson;
            state.shown |= lesson;
            ProfHowToShow();
            return;
        }
        // Other lessons hand over to the screen: focusing the name or text field, opening
        // preferences page 2 (which marks lesson 4 done) or showing hints. Lesson 128 unlocks all
        // parts and moves on, and lesson 1024 ends the tour.
        switch (lesson) {
            case 16:
                GKHotspotGrabCapture(kNameField);
                break;
            case 8:
                GKHotspotGrabCapture(kTextField);
                break;
            case 4:
                PreferencesOpenPageStep(2);
                state.done |= 4;
                break;
            case 64:
                HintMakeShowStep();
                break;
            case 128:
                LockAllParts(false);
                state.completed |= 128;
                ProfHowToShow();
                break;
            case 512:
                SaveTutorialFanglerStep();
                if (!PuzzleModified) state.completed |= 512;
                ProfHowToShow();
                break;
            case 1024:
                LeaveTour();
                break;
            default:
                break;
        }
        return;
    }
    if (result == 0) {
        // Skip makes the same hand-overs but marks nothing.
        switch (lesson) {
            case 4:
                PreferencesOpenPageStep(2);
                break;
            case 8:
                GKHotspotGrabCapture(kTextField);
                break;
            case 16:
                GKHotspotGrabCapture(kNameField);
                break;
            case 64:
                HintMakeShowStep();
                break;
            default:
                break;
        }
        return;
    }
    if (result != -1) return;  // Escape closes the dialog and stays
    // Leaving a modified puzzle asks first, and only answer 1 leaves.
    if (PuzzleModified &&
        ShowMessage(GameText::Get(4, 2), GameText::GetCommon(6), GameText::GetCommon(7)) != 1)
        return;
    LeaveTour();
}

void ProfHowToEnter() {
    ProfHowToReset();
    ProfHowToLoad();
}

void ProfHowToSpeak() {
    const uint32_t lesson = ProfHowToNextLesson();
    // The professor speaks unprompted only when the next lesson is 1 or 4.
    if (lesson == 1 || lesson == 4) ProfHowToShow();
}

void ProfHowToAtLesson(uint32_t lesson) {
    // A lesson of 0 shows the next lesson, whatever it is.
    if (lesson == 0 || ProfHowToNextLesson() == lesson) ProfHowToShow();
}
