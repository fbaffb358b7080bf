/*
 * Drives the playfield screens shared by the puzzle, builder, trial run and how-to modes. Each Run
 * function sets the game mode and level only when it comes from another mode, mounts its volume
 * once, and switches to its interface with PlayfieldInit as the init. PlayfieldProcessLogic is the
 * common handler that the fangler, how-to and two-player handlers fall back to. It switches the
 * parts bin between its small and large views, starts and ends trial runs through the scratch
 * level file, copies edited fields into the level header, and handles reset and run. The
 * file-level state keeps editing flags, the bin's last category, the mounted volumes and a
 * re-entry guard.
 */
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/ShownButtons.h"

#include <algorithm>
#include <cstring>

#include "core/GKFileSource.h"
#include "core/GKTimer.h"
#include "game/EditActions.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/PartDisplayOrder.h"
#include "game/PartsBin.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/RunControl.h"
#include "game/ScratchFile.h"
#include "game/Screens.h"
#include "game/screens/Locking.h"
#include "graphics/GKBuffer.h"
#include "platform/Clock.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKFocus.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIPushButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKUiState.h"

namespace {

// This file's state lasts until ResetPlayfieldScreens replaces it with a default-built record.
PlayfieldScreenState state;

constexpr uint32_t kRedrawAllHotspots = 64398;
// This bit in the player's options remembers the large bin, so PlayfieldInit reopens it on the
// next visit.
constexpr uint16_t kOptionLargeBin = 0x80;
constexpr uint32_t kHintsShownSequence = 15, kHintsHiddenSequence = 5;
// The run indicator moves at most one frame per 100 ms.
constexpr uint32_t kTickMs = 100;
constexpr int32_t kHomeMadeCategory = 6;
constexpr uint32_t kProgressGameDone = 0x20;
constexpr uint32_t kFieldTextLimit = 399, kFieldNameLimit = 39;
// The scroll bars' thumbs, and the pixels of each bar's length that its arrows take from the track.
constexpr int32_t kPlayfieldBarThumb = 28, kPlayfieldBarArrows = 50;
constexpr int32_t kBinBarThumb = 48, kBinBarArrows = 78;

// These hotspots are shown and hidden together with the large bin, and kSmallBinGroup always takes
// the opposite state.
constexpr uint32_t kLargeBinGroup[] = {25021,          25022,
                                       25023,          25024,
                                       25025,          25026,
                                       25027,          25028,
                                       25029,          25030,
                                       25031,          25032,
                                       kPfReset,       kPfSaveLoad,
                                       kPfPreferences, kPfEnvironment,
                                       kPfLocking,     kPfTrialRun,
                                       kPfLargeFrameB, kPfLargeFrameA,
                                       kPfLargeBinBar, kPfCloseLargeBin,
                                       kPfLargeBin};
constexpr uint32_t kSmallBinGroup[] = {kPfSmallBinBar, kPfOpenLargeBin, kPfSmallBin};

int32_t Mode() { return GameMode(); }
bool IsTab(uint32_t id) { return id >= kPfFirstTab && id <= kPfLastTab; }

void Show(uint32_t id) { ShowScreenButton(id); }
void Hide(uint32_t id) { HideScreenButton(id); }

void SetLargeBinOption(bool on) {
    uint16_t options = Player.GetOptions();
    // Sets or clears only the large-bin bit, e.g. options 0x05 become 0x85 when turned on.
    Player.SetOptions(on ? uint16_t(options | kOptionLargeBin) : uint16_t(options & ~kOptionLargeBin));
}
bool LargeBinOption() { return Player.GetOptions() & kOptionLargeBin; }

void RepaintUnder(uint32_t id, const GKRect& r) { GKRepaintUnder(id, r, 0); }

void ShowHintButtonState() {
    GKSetButtonSequence(kPfHints, Level().hints.shown ? kHintsShownSequence : kHintsHiddenSequence);
}

// Asks whether unsaved changes may go; false when the player keeps them.
bool MayDropChanges() {
    // The prompt appears only when the puzzle is modified and at least one fixed or moving part
    // exists; an answer of 0 keeps the changes.
    bool anything = FixedPartList(Sim()).next || MovingPartList(Sim()).next;
    if (!PuzzleModified || !anything) return true;
    return ShowMessage(GameText::Get(4, 5), GameText::GetCommon(2), GameText::GetCommon(3)) != 0;
}

// Presses every tab whose category matches, not only the first.
void PressTabOf(int32_t category) {
    for (int32_t i = 0; i < kCategoryTabCount; ++i)
        if (CategoryOfTab(i) == category) GKSetButtonState(kPfFirstTab + uint32_t(i), 1);
}

// The text and the name fields copy into the level's header (through store, which cuts them to
// their size) while they are edited.
void EditField(uint32_t id, bool& editing, const char* value, void (SimContext::*store)(const char*),
               uint32_t limit, int section, int item) {
    auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(id));
    if (!field) return;
    // The header value is copied into the field only when editing starts; later calls keep what
    // the player typed and store it back into the header each time.
    if (!editing) {
        field->SetText(value, int32_t(limit));
        editing = true;
    }
    (Sim().context.*store)(field->GetText() ? field->GetText() : "");
    const bool focused = GKCapturedHotspot == field || GKGetFocus() == id;
    if (focused) return;
    // When the field loses focus with an empty value, only the field shows the default text; the
    // header keeps its empty value.
    if (!value[0]) field->SetText(GameText::Get(section, item) ? GameText::Get(section, item) : "", -1);
    editing = false;
    GKHotspotSetRedraw(1, id, 0);
}

void OpenLargeBin() {
    SetLargeBinOption(true);
    // Clears the small bar's area before the group swap so that nothing of it stays on screen.
    RepaintUnder(kPfSmallBinBar, {736, 472, 64, 128});
    for (uint32_t id : kLargeBinGroup)
        if (Mode() != kModeTrialRun || (id != kPfLargeFrameA && !IsTab(id))) Show(id);
    for (uint32_t id : kSmallBinGroup) Hide(id);
    GKSetButtonState(kPfFirstTab, 1);
    SetupPartsBinView(kPfLargeBin, kPfLargeBinBar, PartsBin::Instance().category);
    // First tab is pressed, then the bin message rebuilds the view with the bin's current category
    // and presses that category's tab.
    PlayfieldProcessLogic(kPfLargeBin, 0);
}

void CloseLargeBin() {
    SetLargeBinOption(false);
    RepaintUnder(kPfLargeBinBar, {768, 472, 32, 128});
    GKRepaintButtonBackground(kPfLargeFrameB);
    GKRepaintButtonBackground(kPfLargeFrameA);
    GKRepaintButtonBackground(kPfLargeBinBar);
    // The builder's buttons beside the large bin lie outside the areas above: each button of the
    // group takes its picture away as it goes.
    for (uint32_t id : kLargeBinGroup) {
        // Only buttons that are visible repaint their background before being hidden.
        if (!(GKHotspotGetFlags(id, 0) & GKHS_HIDDEN)) GKRepaintButtonBackground(id);
        Hide(id);
    }
    for (uint32_t id : kSmallBinGroup) Show(id);
    // The small bin always opens on category 0.
    SetupPartsBinView(kPfSmallBin, kPfSmallBinBar, 0);
}

void Reset() {
    // Outside builder and trial run, reset reopens the level with no prompt, keeping whether hints
    // were shown across the reload.
    if (!Sim().context.InBuilderOrTrialRun()) {
        const bool hints = Level().hints.shown;
        OpenLevel(nullptr, Mode());
        PartsBin::Instance().Rebuild(1);
        GKHotspotDrawAll(kRedrawAllHotspots, 0);
        PuzzleModified = false;
        Sim().draw.playfield.UpdateRefreshButton(Sim(), 0);
        if (hints)
            Level().hints.Show(1);
        else
            Level().hints.Hide();
        InvalidateView(Sim(), 1);
        return;
    }
    // In builder, reset asks only when the puzzle is modified; an answer of 0 keeps everything and
    // only redraws.
    if (PuzzleModified &&
        ShowMessage(GameText::Get(4, 5), GameText::GetCommon(2), GameText::GetCommon(3)) == 0) {
        InvalidateView(Sim(), 1);
        return;
    }
    ResetPlayfield();
    PartsBin::Instance().Rebuild(1);
    GKHotspotDrawAll(kRedrawAllHotspots, 0);
    // The name is cleared by setting its first byte to 0 in a copy of the header. The level moves
    // to the home-made category.
    LevelHeader unnamed = Sim().context.levelHeader;
    unnamed.name[0] = 0;
    Sim().context.SetLevelHeader(unnamed);
    Player.SetCategory(kHomeMadeCategory);
    RefreshPlayfieldCaption();
    InvalidateView(Sim(), 1);
}

// Opens the scratch file in a mode, keeping the unsaved-changes flag across the load.
void OpenScratch(int32_t mode) {
    // Keeps the flag's value from before the load, whatever OpenLevel leaves in it.
    const bool modified = PuzzleModified;
    OpenLevel(TempLevelPath.c_str(), mode);
    PuzzleModified = modified;
}

void StartTrialRun() {
    // The level must be saved to the scratch file with a result of 1; otherwise a message is shown
    // and the builder stays open.
    if (SaveLevel(TempLevelPath.c_str()) != 1) {
        ShowEditMessage(4, 6);
        return;
    }
    // The explanation appears once per builder session; PlayfieldBuildRun and PlayfieldHowToRun
    // clear the flag.
    if (!state.trialRunExplained) {
        state.trialRunExplained = true;
        ShowEditMessage(4, 7);
    }
    InvalidateView(Sim(), 3);
    OpenScratch(kModeTrialRun);
    // Trial run uses the large bin on category 0 with its tabs and frame A hidden, so the player
    // cannot switch categories.
    SetupPartsBinView(kPfLargeBin, kPfLargeBinBar, 0);
    for (uint32_t id = kPfFirstTab; id <= kPfLastTab; ++id) Hide(id);
    Hide(kPfLargeFrameA);
    GKRepaintButtonBackground(kPfLargeFrameA);
}

void EndTrialRun() {
    OpenScratch(kModeBuilder);
    // Returning to the builder reloads the scratch file and chooses the bin view from the saved
    // option. Tabs and frame A come back only with the large bin.
    const bool large = LargeBinOption();
    if (large)
        SetupPartsBinView(kPfLargeBin, kPfLargeBinBar, 0);
    else
        SetupPartsBinView(kPfSmallBin, kPfSmallBinBar, 0);
    InvalidateView(Sim(), 3);
    RedrawPlayfield(Sim());
    if (large) {
        for (uint32_t id = kPfFirstTab; id <= kPfLastTab; ++id) Show(id);
        Show(kPfLargeFrameA);
    }
    for (uint32_t id : {uint32_t(kPfLargeFrameA), uint32_t(kPfLargeBin), uint32_t(kPfSmallBin)})
        GKHotspotSetRedraw(1, id, 0);
    // Restores the playfield buffer's clip to its whole area before everything redraws.
    if (GKBuffer* main = Sim().draw.playfield.Buffer())
        main->SetClipRectXYWH(0, 0, main->Width(), main->Height());
    GKHotspotDrawAll(0, 0);
}

void Run() {
    // Running the machine leaves the unsaved-changes flag as it was before the run.
    const bool modified = PuzzleModified;
    GKSetButtonFrameIndex(kPfRunIndicator, 0);
    RunMachine();
    GKHotspotSetRedraw(1, kPfRun, 0);
    UpdatePlayfieldCaption(0, 0, false);
    // The first time all categories are done, the progress bit is set, hints are hidden and the
    // game returns to the menu; the bit stops this from repeating.
    if (AllCategoriesDone() && !(Player.GetProgressBits() & kProgressGameDone)) {
        Player.SetProgressBits(Player.GetProgressBits() | kProgressGameDone);
        Level().hints.Hide();
        MainMenuStep();
        SetGameMode(kModeMenu);
    }
    PuzzleModified = modified;
}

void Tick() {
    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction survives the clock wrapping, e.g. last 0xFFFFFFF0 and now 0x50 differ
    // by 96, which is still under 100.
    if (now - state.lastTick < kTickMs) return;
    state.lastTick = now;
    GKIButton* b = GKFindButton(kPfRunIndicator);
    if (!b || !b->frameCount) return;
    // The next frame is counted from firstFrame and wraps, e.g. first 10, current 12, count 3
    // gives (12 - 10 + 1) % 3 = 0.
    GKSetButtonFrameIndex(kPfRunIndicator, (b->currentFrame - b->firstFrame + 1) % b->frameCount);
}

// These ids leave the trial run before they are handled, because they act on the builder's level.
bool EndsTrialRunFirst(uint32_t id) {
    switch (id) {
        case kPfQuit:
        case kPfProfessor:
        case kPfTitleCard:
        case kPfText:
        case kPfReset:
        case kPfSaveLoad:
        case kPfLocking:
        case kPfName:
            return true;
        default:
            return false;
    }
}

void MountOnce(bool& mounted, const char* volume) {
    if (mounted) return;
    GKAddSourceFile(volume, 0);
    mounted = true;
}

}  // namespace

PlayfieldScreenState& PlayfieldScreens() { return state; }
void ResetPlayfieldScreens() { state = PlayfieldScreenState{}; }

uint32_t PlayfieldProcessLogic(uint32_t id, uint32_t flags) {
    // The trial run ends through a recursive call; kPfTrialRun is not in the list, so the
    // recursion stops after one level.
    if (Mode() == kModeTrialRun && EndsTrialRunFirst(id)) PlayfieldProcessLogic(kPfTrialRun, 0);
    PartsBin& bin = PartsBin::Instance();
    switch (id) {
        case 0xFFFFFFFFu:
            Tick();
            break;
        case kPfQuit:
            if (!MayDropChanges()) break;
            MainMenuStep();
            SetGameMode(kModeMenu);
            break;
        case kPfHints:
            // In builder the hints button opens the hint prompt; otherwise it toggles hints. If
            // Show leaves them hidden, message 3/9 is shown.
            if (Sim().context.InBuilderMode()) {
                HintPromptStep();
                break;
            }
            if (Level().hints.shown) {
                Level().hints.Hide();
            } else {
                Level().hints.Show(1);
                if (!Level().hints.shown) ShowEditMessage(3, 9);
            }
            // During a trial run the hints button keeps its sequence.
            if (Mode() != kModeTrialRun) ShowHintButtonState();
            break;
        case kPfProfessor:
            ProfessorHelpStep(22200);
            break;
        case kPfOpenLargeBin:
            OpenLargeBin();
            break;
        case kPfTitleCard:
            TitleCardStep();
            break;
        case kPfText:
            EditField(kPfText, state.editingText, Sim().context.levelHeader.text, &SimContext::SetLevelText,
                      kFieldTextLimit, 4, 21);
            break;
        case kPfName:
            EditField(kPfName, state.editingName, Sim().context.levelHeader.name, &SimContext::SetLevelName,
                      kFieldNameLimit, 4, 20);
            break;
        case kPfSmallBinBar:
        case kPfLargeBinBar:
            // The bin scrolls to the bar's position, truncated to whole pixels.
            if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(id))) bin.ScrollTo(int32_t(bar->pos));
            break;
        case kPfReset:
            Reset();
            break;
        case kPfSaveLoad:
            SaveLoadStep();
            break;
        case kPfLocking:
            LockingRun();
            break;
        case kPfTrialRun:
            if (Mode() == kModeBuilder)
                StartTrialRun();
            else if (Mode() == kModeTrialRun)
                EndTrialRun();
            break;
        case kPfPreferences:
            PreferencesStep();
            InvalidateView(Sim(), 3);
            break;
        case kPfEnvironment:
            EnvironmentStep();
            InvalidateView(Sim(), 3);
            break;
        case kPfCloseLargeBin:
            CloseLargeBin();
            break;
        case kPfSmallBin:
        case kPfLargeBin:
            // A click on either bin rebuilds it with the current category and presses the matching
            // tab.
            SetupPartsBinView(id, id == kPfSmallBin ? kPfSmallBinBar : kPfLargeBinBar, bin.category);
            PressTabOf(bin.category);
            break;
        case kPfRun:
            Run();
            break;
        default:
            // Any other id in the tab range opens the large bin on that tab's category.
            if (IsTab(id))
                SetupPartsBinView(kPfLargeBin, kPfLargeBinBar, CategoryOfTab(int32_t(id - kPfFirstTab)));
            break;
    }
    return flags;
}

void SetupPartsBinView(uint32_t buttonId, uint32_t scrollBarId, int32_t category) {
    // A call made while one is already running returns at once, so only the outermost call sets up
    // the view.
    if (state.setupDepth > 0) return;
    ++state.setupDepth;
    PartsBin& bin = PartsBin::Instance();
    bin.Attach(buttonId, scrollBarId);
    bin.SelectCategory(category);
    // PlayfieldInit uses this category the next time the screen opens.
    state.savedBinCategory = category;
    if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(scrollBarId))) {
        // The bar appears only when the content is at least as tall as the bin. The bin then
        // narrows to end at the bar's left edge and rebuilds with that width.
        if (bin.contentHeight >= bin.height) {
            Show(scrollBarId);
            bin.width = bar->Bounds().x - bin.left;
            bin.Rebuild(0);
        }
        RepaintUnder(scrollBarId, {752, 472, 48, 128});
        // The range runs from 0 to the hidden height, never below 0, e.g. content 500 with height
        // 128 gives 0 to 372.
        bar->SetRange(0, std::max(bin.contentHeight - bin.height, 0));
        bar->SetPos(float(bin.scroll));
        bar->SetPage(bin.height);
        // The track is the bar's height less 78 pixels, e.g. a 300-pixel bar gives 222.
        SetScrollBarThumbAndTrack(bar, kBinBarThumb, bar->Bounds().h - kBinBarArrows);
    }
    --state.setupDepth;
}

void PlayfieldInit(ProgInterface*, const char*) {
    if (GKIScrollBar* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kPfScrollBar)))
        SetScrollBarThumbAndTrack(bar, kPlayfieldBarThumb, bar->Bounds().h - kPlayfieldBarArrows);
    if (Sim().context.InBuilderOrTrialRun())
        if (auto* name = dynamic_cast<GKIEditButton*>(GKFindButton(kPfName)))
            name->ModifyStyle(GKES_READONLY, 0);
    Sim().draw.playfield.Attach(Sim(), kPfPlayfield);
    SetupPartsBinView(kPfSmallBin, kPfSmallBinBar, state.savedBinCategory);
    UpdatePlayfieldCaption(kPfText, kPfName, true);
    TextShadowStep(kPfName);
    GKHotspotSetFlags(GKHS_RESTOREBACK, kPfRefresh, 0);
    Sim().draw.playfield.UpdateRefreshButton(Sim(), -1);
    if (Sim().context.InBuilderMode()) Hide(kPfTitleCard);
    if (!Sim().context.InBuilderMode() && Mode() != kModeTwoPlayer) ShowHintButtonState();
    // The large group is hidden first, so the screen opens in the small state before the option is
    // checked.
    for (uint32_t id : kLargeBinGroup) Hide(id);
    if (LargeBinOption()) PlayfieldProcessLogic(kPfOpenLargeBin, 0);
}

void PlayfieldFanglerRun() {
    const int32_t level = CurrentLevelIndex;
    // The title card is due when the level changed or when puzzle mode was just entered.
    bool changed = level != state.lastLevelShown;
    if (Mode() != kModePuzzle) {
        OpenLevel(Player.NextLevel(-1), kModePuzzle);
        changed = true;
    }
    state.lastLevelShown = CurrentLevelIndex;
    MountOnce(state.fanglerMounted, "PlayfieldFangler.gkv");
    SwitchInterface("PlayfieldFangler.gki", PlayfieldFanglerProcessLogic, PlayfieldInit, nullptr);
    SetLoopMode(1);
    ProfessorIntroStep();
    if (changed) TitleCardStep();
}

uint32_t PlayfieldFanglerProcessLogic(uint32_t id, uint32_t flags) {
    // On this screen save/load opens the puzzle selection instead of the save and load step.
    if (id == kPfSaveLoad) {
        PuzzleSelectStep();
        return flags;
    }
    return PlayfieldProcessLogic(id, flags);
}

void PlayfieldBuildRun() {
    // A new builder session starts only from other modes: an empty home-made level, bin category
    // 0, and the trial-run explanation due again.
    if (Mode() != kModeBuilder && Mode() != kModeTrialRun) {
        SetGameMode(kModeBuilder);
        Player.SetCategory(kHomeMadeCategory);
        ResetPlayfield();
        state.savedBinCategory = 0;
        state.trialRunExplained = false;
        PartsBin::Instance().Rebuild(0);
        PuzzleModified = false;
    }
    MountOnce(state.buildMounted, "PlayfieldBuild.gkv");
    // Coming back to a builder that is already open keeps its unsaved changes.
    const bool modified = PuzzleModified;
    SwitchInterface("PlayfieldBuild.gki", PlayfieldProcessLogic, PlayfieldInit, nullptr);
    SetLoopMode(1);
    PuzzleModified = modified;
}

void PlayfieldHowToRun() {
    if (Mode() != kModeHowTo) {
        TutorialResetStep();
        SetGameMode(kModeHowTo);
        ResetPlayfield();
    }
    // Unlike the builder, the how-to screen clears the modified flag and rebuilds the bin on every
    // visit.
    PuzzleModified = false;
    Player.SetCategory(kHomeMadeCategory);
    state.trialRunExplained = false;
    PartsBin::Instance().Rebuild(0);
    MountOnce(state.howToMounted, "PlayfieldHowTo.gkv");
    // This volume is added on every visit, not through MountOnce.
    GKAddSourceFile("ProfDialog.gkv", 0);
    SwitchInterface("PlayfieldHowTo.gki", PlayfieldHowToProcessLogic, PlayfieldInit, nullptr);
    SetLoopMode(1);
    TutorialSpeakStep();
}

uint32_t PlayfieldHowToProcessLogic(uint32_t id, uint32_t flags) {
    if (id == kPfHints) {
        TutorialHowToStep(0);
        return flags;
    }
    PlayfieldProcessLogic(id, flags);
    // After a text or name message, once neither field is being edited, the tutorial advances to
    // step 8 for the text or step 16 for the name.
    if ((id == kPfText || id == kPfName) && !state.editingText && !state.editingName)
        TutorialHowToStep(id == kPfText ? 8 : 16);
    return flags;
}
