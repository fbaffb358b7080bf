/*
 * Gives the professor's spoken and written help for a hotspot and runs the help cursor. The help
 * strings are parsed once into the professor string list, keyed by the number at each line's
 * start. ProfHelpTextFor looks up the game-mode key, then the plain hotspot id, then the fallback
 * 25000. The dialog speaks the text's voice number and shows the rest. The cursor button closes
 * the dialog and hands mouse capture to a tracking hotspot whose HelpCursorHitTest shows part
 * information for parts on the playfield, or opens the help of a clicked button; cursorActive and
 * GKCapturedHotspot together say whether help mode is on.
 */
#include "game/screens/ProfPlayfieldHelp.h"

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "core/GKString.h"
#include "core/GKStringList.h"
#include "core/GKText.h"
#include "game/FrontEndSteps.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/ProfessorMouth.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/VoiceQueue.h"
#include "game/screens/ProfDialog.h"
#include "platform/Messages.h"
#include "simulation/edit/Picking.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBar.h"

namespace {

ProfHelpState state;

constexpr uint32_t kTextBase = 22200;
constexpr uint32_t kClose = 22201, kCursorButton = 22202, kText = 22204, kScrollBar = 22205, kReplay = 22206,
                   kMouth = 22208, kImage = 22209;
constexpr uint32_t kLeaving = 0xFFFFFFFFu;
constexpr uint32_t kFallback = 25000, kPlayfield = 25008, kProfessorButton = 25003, kHints = 25002;
constexpr int32_t kVoiceCategory = 1;
constexpr int32_t kKeyLength = 7;    // the key and a blank
constexpr int32_t kVoiceLength = 5;  // the voice number and a blank
constexpr int32_t kCursorPriorityAbove = 15;
constexpr int32_t kCursorNothing = 5, kCursorSomething = 10, kCursorRequest = 10;
constexpr uint32_t kEscape = platform::VK_ESCAPE;

bool Inside(const GKRect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x <= r.x + r.w && y <= r.y + r.h;
}

void BuildList() {
    // listBuilt is set before the load, so a table that fails to load is not tried again.
    if (state.listBuilt) return;
    state.listBuilt = true;
    GKText* table = GKText::Load(kTextBase, "ProfDialog.gkt", 0);
    if (!table) return;
    // The first section's length counts the table's end as one more string when it is the last.
    const int32_t length = GKText::SectionLength(GKText::FindSection(kTextBase, '!', 1));
    // The bound is computed in 64 bits, so a zero or negative section length ends the loop before
    // it starts.
    for (uint32_t id = kTextBase + 1; int64_t(id) <= int64_t(kTextBase) + length - 1; ++id) {
        const char* s = GKText::GetString(id);
        // A '!' string starts the next section and ends the list; strings not starting with a
        // digit are skipped.
        if (!s || s[0] == '!') break;
        if (s[0] < '0' || s[0] > '9') continue;
        int32_t n = 0;
        while (n < kKeyLength && s[n]) ++n;
        GKStringListAdd(GKStringListProfessor, uint32_t(GKStringToInt(s)), s + n);
    }
    // The loaded table is let go once the list is filled.
    table->Remove();
}

void ReleaseCursorCapture() {
    // Clears the capture only when this cursor holds it, leaving another hotspot's capture alone.
    if (state.cursor && GKCapturedHotspot == state.cursor) GKCapturedHotspot = nullptr;
}

void MakeCursorHotspot() {
    // Made once and reused by every later dialog until ResetProfPlayfieldHelp.
    if (state.cursor) return;
    auto* h = new GKHotspot;
    h->id = kHelpCursorId;
    h->SetPriority(GKNextInterfaceId + kCursorPriorityAbove);
    h->SetFlags(GKHS_TRACK);
    h->messageCallback = HelpCursorHitTest;
    state.cursor = h;
    GKHotspotAdd(h);
}

bool NothingToScroll(const GKHotspot* h) {
    const auto* bar = dynamic_cast<const GKIScrollBar*>(h);
    // A scroll bar with an empty range is passed over, so the help goes to whatever lies beneath
    // it.
    return bar && bar->min >= bar->max;
}

}  // namespace

ProfHelpState& ProfHelp() { return state; }

const char* ProfHelpTextFor(uint32_t hotspotId) {
    BuildList();
    // Example: in game mode 2 the help for 25003 is looked up under 325003, then 25003, then
    // 25000.
    const uint32_t modeKey = uint32_t(GameMode() + 1) * 100000u + hotspotId;
    for (uint32_t key : {modeKey, hotspotId, kFallback})
        if (const char* s = GKStringListGetText(GKStringListProfessor, key)) return s;
    return nullptr;
}

void ProfPlayfieldHelpRun(uint32_t hotspotId) {
    state.askedId = hotspotId;
    MountProfDialogVolume();
    RunModalDialog("ProfPlayfieldHelp.gki", ProfPlayfieldHelpProcessLogic, ProfPlayfieldHelpInit, nullptr);
}

// 22200 is looked up as a key like any hotspot id.
void ProfPlayfieldGeneralHelp() { ProfPlayfieldHelpRun(22200); }

void ProfPlayfieldHelpInit(ProgInterface*, const char*) {
    // Opening the dialog ends help-cursor mode.
    ReleaseCursorCapture();
    state.cursorActive = false;
    if (const char* s = ProfHelpTextFor(state.askedId)) {
        // The leading number is the voice line, spoken after 1000 ms; the text starts after its
        // five-character field.
        state.voice = GKStringToInt(s);
        ClearVoiceQueue();
        SayVoiceLine(kVoiceCategory, state.voice, 1000);
        int32_t n = 0;
        while (n < kVoiceLength && s[n]) ++n;
        SetProfText(kText, s + n);
    }
    MakeCursorHotspot();
    SetMessageCallback(kMouth, AnimateProfessorMouth);
    LayOutProfTextBox(kText, kScrollBar, kImage);
}

uint32_t ProfPlayfieldHelpProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kLeaving:
            ClearVoiceQueue();
            break;
        case kCursorButton:
            // Captures the mouse for the cursor hotspot and closes the dialog, so later clicks go
            // to HelpCursorHitTest.
            state.cursorActive = true;
            if (state.cursor) GKCapturedHotspot = state.cursor;
            SetDialogResult(0, int32_t(kCursorButton));
            break;
        case kClose:
            state.cursorActive = false;
            GKSetCursorShape(GKCursorArrow, -1);
            SetDialogResult(0, int32_t(kClose));
            break;
        case kReplay:
            if (state.voice >= 0) SayProfLineAgain(kVoiceCategory, state.voice);
            break;
        default:
            break;
    }
    return flags;
}

uint32_t HelpCursorHitTest(GKHotspot* hotspot, uint32_t message) {
    // Messages are ignored unless this hotspot holds the capture.
    if (GKCapturedHotspot != hotspot) return 0;
    // Escape, a lost capture or an inactive cursor ends help mode and gives the capture up.
    if (!state.cursorActive || message == GKHM_LOST || GKInputState.virtualKey == int32_t(kEscape)) {
        GKCapturedHotspot = nullptr;
        state.cursorActive = false;
        return 0;
    }
    const bool pressed = (GKInputState.left & (GKButtonPressed | GKButtonDoubleClicked)) != 0;
    GKIButton* playfield = GKFindButton(kPlayfield);
    int32_t x = 0, y = 0;
    if (playfield) {
        GKGetMousePos(playfield->buffer, &x, &y);
        if (Inside(playfield->Bounds(), x, y)) {
            const int32_t mode = GameMode();
            // The game mode is switched to kModeHelpPick only for the pick and is restored
            // straight after.
            Sim().context.SetGameMode(kModeHelpPick);
            Part* part = PickPartAtCursor(Sim(), nullptr);
            Sim().context.SetGameMode(mode);
            if (!part) {
                GKSetCursorShape(kCursorNothing, kCursorRequest);
                return 0;
            }
            GKSetCursorShape(kCursorSomething, kCursorRequest);
            if (pressed) {
                Part* selected = Sim().context.selectedPart;
                // The part is selected only while its information shows; the earlier selection is
                // restored and the capture set again, so help mode goes on.
                Sim().context.SelectPart(part);
                PartInfoStep(part);
                Sim().context.SelectPart(selected);
                GKCapturedHotspot = hotspot;
            }
            return 0;
        }
    }
    const GKIButton* professor = GKFindButton(kProfessorButton);
    // The search runs over GKHotspotFilter's list for the professor button's priority (0 when the
    // button is missing) and takes the first visible, enabled hotspot under the mouse.
    const uint32_t priority = professor ? professor->Priority() : 0;
    GKHotspot* found = nullptr;
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, priority, 0); h; h = h->filterNext) {
        if (h->Flags() & (GKHS_HIDDEN | GKHS_DISABLED)) continue;
        int32_t hx = 0, hy = 0;
        GKGetMousePos(h->buffer, &hx, &hy);
        if (!Inside(h->Bounds(), hx, hy) || NothingToScroll(h)) continue;
        // The hints button gets no help in two-player mode.
        if (h->id == kHints && GameMode() == kModeTwoPlayer) continue;
        found = h;
        break;
    }
    // The fallback hotspot counts as nothing to explain.
    if (!found || found->id == kFallback) {
        GKSetCursorShape(kCursorNothing, kCursorRequest);
        return 0;
    }
    if (!pressed) {
        GKSetCursorShape(kCursorSomething, kCursorRequest);
        return 0;
    }
    // A click opens that hotspot's help and consumes the message; the dialog's init then ends help
    // mode.
    ProfPlayfieldHelpRun(found->id);
    return GKHR_CONSUMED;
}

void ResetProfPlayfieldHelp() {
    if (state.cursor) {
        ReleaseCursorCapture();
        // The hotspot is removed from the list only when the list still holds this one under its
        // id and priority, and is then deleted.
        if (GKHotspotFind(kHelpCursorId, state.cursor->Priority()) == state.cursor)
            GKHotspotRemove(kHelpCursorId, state.cursor->Priority());
        delete state.cursor;
    }
    // The professor list is cleared only when it was built.
    if (state.listBuilt) GKStringListClear(GKStringListProfessor);
    state = ProfHelpState{};
}
