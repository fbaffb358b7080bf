/*
 * Runs the professor's one-time introduction for the player's category and pages through it.
 * ProfIntroRun marks the category's progress bit, saves the player and opens the modal dialog.
 * ProfIntroInit loads the text table, finds the category's section and shows page 0.
 * ShowProfIntroPage splits each page string: leading voice fields are queued to be spoken, "!"
 * fields fill the icon slots, and the rest becomes the text. The icon hotspot's step callback
 * cycles each icon's frame and its draw callback centres the icons in a row; leaving the dialog
 * frees the texts and the icon animation.
 */
#include "game/screens/ProfIntro.h"

#include "core/GKText.h"
#include "game/FrontEndSteps.h"
#include "game/PlayerRecord.h"
#include "game/ProfessorMouth.h"
#include "game/Screens.h"
#include "game/VoiceQueue.h"
#include "game/screens/ProfDialog.h"
#include "graphics/GKAnim.h"
#include "graphics/GKCurrentBuffer.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"

namespace {

ProfIntroState state;

constexpr uint32_t kTextBase = 22300;
constexpr uint32_t kClose = 22301, kText = 22302, kScrollBar = 22303, kReplay = 22304, kMouth = 22306,
                   kPrevious = 22309, kNext = 22310, kImage = 22311, kIcons = 22312;
constexpr uint32_t kLeaving = 0xFFFFFFFFu;
constexpr int32_t kVoiceCategory = 10;
constexpr int32_t kField = 4;
constexpr int32_t kCell = 36, kCellStep = 46;

// A field counts only when all four characters are blanks or digits; a NUL fails the test, so
// reading stops at the string's end.
bool IsVoiceField(const char* s) {
    for (int32_t i = 0; i < kField; ++i)
        if (!(s[i] == ' ' || (s[i] >= '0' && s[i] <= '9'))) return false;
    return true;
}

// Reads the digits from `from` to the field's end and skips anything else: "  12" gives 12, "!045"
// from 1 gives 45, and an all-blank field gives 0.
int32_t FieldNumber(const char* s, int32_t from) {
    int32_t n = 0;
    for (int32_t i = from; i < kField; ++i)
        if (s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i] - '0');
    return n;
}

// Says the page's voice numbers, the first after delayMs; returns where the fields end.
const char* SayPageVoices(const char* s, int32_t delayMs) {
    bool first = true;
    while (IsVoiceField(s)) {
        // A blank field gives 0 and is skipped without using up the delay, so only the first line
        // actually spoken waits delayMs.
        if (const int32_t number = FieldNumber(s, 0)) {
            SayVoiceLine(kVoiceCategory, number, first ? delayMs : 0);
            first = false;
        }
        s += kField;
    }
    return s;
}

GKAnim* IconAnim() {
    // Loaded on first use by the step or draw callback, and freed when the dialog is left.
    if (!state.iconAnim) state.iconAnim = GKAnim::Load("ProfIcons.gka", nullptr);
    return state.iconAnim;
}

}  // namespace

ProfIntroState& ProfIntro() { return state; }

void ResetProfIntro() {
    // Frees the text table and icon animation through the leaving case before the state is wiped,
    // so nothing stays loaded.
    ProfIntroProcessLogic(kLeaving, 0);
    state = ProfIntroState{};
}

void ProfIntroRun() {
    const int32_t category = Player.GetCategory();
    // Categories outside 0 to 31 get no bit and never see the intro; a bit already set means it
    // was shown before.
    const uint32_t bit = category >= 0 && category < 32 ? 1u << category : 0;
    if (!bit || (Player.GetProgressBits() & bit)) return;
    state.page = 0;
    // The bit is set and saved before the dialog runs, so the intro is not shown again even when
    // it is closed early.
    Player.SetProgressBits(Player.GetProgressBits() | bit);
    Player.Save(nullptr);
    MountProfDialogVolume();
    RunModalDialog("ProfIntro.gki", ProfIntroProcessLogic, ProfIntroInit, nullptr);
}

void ProfIntroInit(ProgInterface*, const char*) {
    if (!state.texts) state.texts = GKText::Load(kTextBase, "ProfIntro.gkt", 0);
    // Category 1 takes the second '#' section and every other category the first; lastPage is the
    // section length less one.
    state.first = GKText::FindSection(kTextBase, '#', Player.GetCategory() == 1 ? 2 : 1);
    state.lastPage = GKText::SectionLength(state.first) - 1;
    // The tour starts on page 0, where there is nothing to go back to.
    HideProfButton(kPrevious);
    ShowProfIntroPage(1000);
    SetMessageCallback(kMouth, AnimateProfessorMouth);
    GKHotspotSetCallbacks(kIcons, DrawProfIntroIcons, StepProfIntroIcons, nullptr);
}

void ShowProfIntroPage(int32_t delayMs) {
    const char* s = state.first ? GKText::GetString(state.first + uint32_t(state.page)) : nullptr;
    if (!s) return;
    state.text = s;
    ClearVoiceQueue();
    s = SayPageVoices(s, delayMs);
    state.iconCount = 0;
    // Each "!" field runs four characters or up to the string's end; icons past the fourth are
    // consumed but not kept. Example: "  12  13!045!046Hello" speaks 12 then 13, shows icons 45
    // and 46, and the text "Hello".
    while (s[0] == '!') {
        int32_t length = 1;
        while (length < kField && s[length]) ++length;
        if (state.iconCount < kProfIntroIcons) {
            state.icons[state.iconCount] = FieldNumber(s, 1);
            state.frames[state.iconCount] = 0;
            ++state.iconCount;
        }
        s += length;
    }
    SetProfText(kText, s);
    LayOutProfTextBox(kText, kScrollBar, kImage);
    // Asks for the icon hotspot to be redrawn with the new page's icons.
    GKHotspotSetRedraw(1, kIcons, 0);
}

uint32_t ProfIntroProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kLeaving:
            if (state.texts) state.texts->Remove();
            state.texts = nullptr;
            if (state.iconAnim) state.iconAnim->Remove();
            state.iconAnim = nullptr;
            break;
        case kClose:
            ClearVoiceQueue();
            SetDialogResult(0, 0);
            break;
        case kReplay:
            ClearVoiceQueue();
            if (state.text) SayPageVoices(state.text, 0);
            break;
        case kPrevious:
            if (state.page < 1) break;
            --state.page;
            if (state.page == 0) HideProfButton(kPrevious);
            // Stepping back from the last page brings Next back, since it may have been hidden
            // there.
            if (state.page == state.lastPage - 1) ShowProfButton(kNext);
            ShowProfIntroPage(1000);
            break;
        case kNext:
            if (state.page >= state.lastPage) {
                // On the last page Next closes the dialog for category 0 and does nothing
                // otherwise, because for the other categories it is hidden.
                if (Player.GetCategory() == 0) SetDialogResult(0, 0);
                break;
            }
            ++state.page;
            if (state.page == state.lastPage && Player.GetCategory() != 0) HideProfButton(kNext);
            if (state.page == 1) ShowProfButton(kPrevious);
            ShowProfIntroPage(1000);
            break;
        default:
            break;
    }
    return flags;
}

uint32_t StepProfIntroIcons(GKHotspot* hotspot, uint32_t message) {
    if (GKAnim* anim = IconAnim()) {
        for (int32_t i = 0; i < state.iconCount; ++i) {
            const int32_t length = anim->GetSequenceLength(state.icons[i]);
            // Each frame wraps at its sequence length; a sequence of no frames stays on 0.
            state.frames[i] = length > 0 ? (state.frames[i] + 1) % length : 0;
        }
    }
    hotspot->redrawCount = 1;
    // Returns the message without its GKHR_NOTIFY bit.
    return message & ~uint32_t(GKHR_NOTIFY);
}

void DrawProfIntroIcons(GKHotspot* hotspot) {
    const GKRect r = hotspot->Bounds();
    // The area is repainted first, so the previous frames are erased even when there are no icons.
    GKRepaintUnder(hotspot->id, r, hotspot->Priority());
    GKAnim* anim = IconAnim();
    if (!anim || state.iconCount == 0) return;
    // The row is iconCount cells 46 apart, less the last 10-pixel gap, centred: two icons span 82
    // pixels, starting 41 left of the centre.
    const int32_t left = r.x + r.w / 2 - (state.iconCount * kCellStep - 10) / 2;
    const int32_t top = r.y + r.h / 2 - kCell / 2;
    for (int32_t i = 0; i < state.iconCount; ++i) {
        const int32_t frame = anim->GetSequenceStart(state.icons[i]) + state.frames[i];
        GKRect box;
        // An icon whose frame has no rectangle is skipped but keeps its cell, so the others do not
        // shift.
        if (!anim->GetFrameRect(frame, &box)) continue;
        const int32_t cellX = left + i * kCellStep;
        anim->Draw(frame, cellX + (kCell - box.w) / 2, top + (kCell - box.h) / 2, 0);
    }
}
