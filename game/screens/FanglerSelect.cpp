/*
 * Runs the puzzle chooser, where a player picks a puzzle from a category and opens it. The list
 * box draws built-in rows with a mark icon, FillFanglerList rebuilds the rows and selection for
 * the player's category, and FanglerSelectRoll animates the switch between the puzzle list and the
 * category list with rollers, a panel and a wipe. The shared record holds which of the two lists
 * is shown and which state the roller last animated to, and the buttons only flip that flag for
 * the roller to act on. Leaving goes to the playfield of the current mode, either with the chosen
 * puzzle or with the level saved on entry.
 */
#include "game/screens/FanglerSelect.h"
#include "game/screens/ShownButtons.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/GKInputState.h"
#include "game/Credits.h"
#include "game/FanglerList.h"
#include "game/FrontEndSteps.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LoopSteps.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ShadowTextControl.h"
#include "game/ShowHelp.h"
#include "game/TwoPlayerState.h"
#include "game/screens/Playfield2Play.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/ScreenButtons.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"

namespace {

enum SelectButton : uint32_t {
    kBackdrop = 16000,
    kBack = 16001,
    kCredits = 16002,
    kHelp = 16003,
    kCreditsPanel = 16004,
    kHeading = 16005,
    kPuzzles = 16006,
    kCategoryHeading = 16007,
    kCategories = 16008,
    kRoller = 16009,
    kPlay = 16010,
    kSecondRoller = 16011,
    kCog = 16012,
    kScrollBar = 16013,
    kBuiltInPanel = 16014,
    kHomemadePanel = 16015,
    kShowCategories = 16016,
    kShowHomemadeCategories = 16017,
    kLoadFile = 16018,
    kNoScrollImage = 16019,
    kCreditsScroller = 16020,
};

// A button counts as hidden only when both of these bits are set.
constexpr uint32_t kHiddenBits = GKHS_HIDDEN | GKHS_DISABLED;
constexpr uint32_t kWhite = 0x01FFFFFF;
// Height of each puzzle row, and how many rows fit before the list scrolls.
constexpr int32_t kRowHeight = 29;
constexpr int32_t kVisibleRows = 10;
constexpr uint32_t kRollMs = 1000;
// The sounds of rolling to the list, rolling to the categories, and the turning cog.
constexpr uint32_t kToList = 3928, kToCategories = 3927, kCogSound = 3929;

FanglerSelectStateRecord state;

void Show(uint32_t id) { ShowScreenButton(id); }
void Hide(uint32_t id) { HideScreenButton(id); }
void HideAndRepaint(uint32_t id) { HideAndRepaintButton(id); }
bool Homemade() { return Player.GetCategory() == kHomemadeCategory; }

FanglerSelectListBox* PuzzleList() { return dynamic_cast<FanglerSelectListBox*>(GKFindButton(kPuzzles)); }

void SetHeading(uint32_t id, const char* text) { SetFieldText(id, text); }
void SetCategoryHeading() {
    char text[96];
    std::snprintf(text, sizeof text, "%s Fanglerators", CategoryName(Player.GetCategory()));
    SetHeading(kHeading, text);
}

void SetFrame(GKIButton* b, uint32_t frame) {
    if (!b || b->currentFrame == frame) return;
    b->currentFrame = frame;
    b->redrawCount = 1;
}
// The last frame is first + count - 1, or the first frame when there are no frames.
uint32_t Last(const GKIButton* b) { return b->firstFrame + (b->frameCount ? b->frameCount - 1 : 0); }
// F + (N - 1)·f forward, or F + (N - 1) - (N - 1)·f backward.
uint32_t Along(const GKIButton* b, float f, bool forward) {
    const int32_t span = b->frameCount ? int32_t(b->frameCount) - 1 : 0;
    const int32_t step = int32_t(float(span) * f);
    return b->firstFrame + uint32_t(std::clamp(forward ? step : span - step, 0, span));
}

// Draws a hotspot clipped to the strip of rect r from its top + top to its bottom.
void DrawClipped(uint32_t id, const GKRect& r, int32_t top) {
    GKHotspot* h = GKHotspotFind(id, 0);
    // A strip starting at or below the rect's bottom is empty, so nothing is drawn.
    if (!h || !h->buffer || top >= r.h) return;
    const GKRect clip = h->buffer->Clip();
    // The strip runs from top to the bottom of r; the buffer's own clip is restored after drawing.
    h->buffer->SetClipRectXYWH(r.x, r.y + top, r.w, r.h - top);
    GKHotspotCallDraw(h);
    h->buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
}

void ShowPanelAtFirstFrame() {
    const uint32_t panel = Homemade() ? kHomemadePanel : kBuiltInPanel;
    // Only one of the two panels is visible at a time, chosen by whether the category is the
    // home-made one.
    Hide(panel == kHomemadePanel ? kBuiltInPanel : kHomemadePanel);
    Show(panel);
    if (GKIButton* b = GKFindButton(panel)) SetFrame(b, b->firstFrame);
    GKHotspotSetRedraw(1, panel, 0);
    state.panelShown = panel;
}

void RollBackToList() {
    ShowPanelAtFirstFrame();
    // Only the flag changes here; FanglerSelectRoll notices it and runs the animation back to the
    // list.
    state.listShown = true;
}

void LeaveByMode() {
    if (GameMode() == kModeBuilder) {
        PlayfieldBuildRun();
    } else if (GameMode() == kModeTwoPlayer) {
        // A puzzle chosen in a match is a new puzzle to the turn timer.
        TwoPlayerState().lastLevel = -1;
        Playfield2PlayRun();
    } else {
        PlayfieldFanglerRun();
    }
}

void Back() {
    // Going back reopens the level that was current on entry and, in builder mode, restores its
    // modified flag.
    Player.SelectLevel(state.savedLevel);
    if (GameMode() == kModeBuilder) {
        PuzzleModified = state.savedModified;
        PlayfieldBuildRun();
    } else if (GameMode() == kModeTwoPlayer) {
        Playfield2PlayRun();
    } else {
        PlayfieldFanglerRun();
    }
}

void OpenSelected() {
    FanglerSelectListBox* list = PuzzleList();
    if (!list || !list->HasSelection()) return;
    const int32_t row = list->GetSelected();
    const int32_t listed = FanglerLists().listedCategory;
    if (listed == kHomemadeCategory) {
        // A home-made row beyond the built list is ignored.
        if (row >= int32_t(FanglerList().size())) return;
        // The file name is remembered so the same row is selected next time the list is built.
        FanglerLists().lastHomemadeName = FanglerList()[size_t(row)].fileName;
        OpenLevel((HomemadeFolder + "/" + FanglerLists().lastHomemadeName).c_str(), GameMode());
    } else {
        const int32_t n = int32_t(list->GetItemData(row));
        const bool editing = GameMode() == kModeBuilder || GameMode() == kModeHowTo;
        // When building or in the how-to mode, a built-in puzzle must have status 1 for the
        // player; otherwise a message is shown and nothing opens.
        if (editing && Player.GetStatus(LevelIndex(Player.GetCategory(), n)) != 1) {
            ShowMessage(GameText::Get(2, 0), GameText::GetCommon(0), nullptr);
            return;
        }
        Player.LoadLevelOfCategory(n);
        FanglerLists().lastHomemadeName.clear();
    }
    LeaveByMode();
}

void CreditsEnded() {
    SetHeading(kHeading, GameText::Get(2, 13));
    // When the credits end, the list that was shown before comes back, with its heading.
    if (state.listShown) {
        Hide(kCategoryHeading);
        Show(kHeading);
        Show(kPuzzles);
    } else {
        Hide(kHeading);
        Show(kCategoryHeading);
        Show(kCategories);
    }
}

void ChooseFile() {
    const std::optional<std::string> path = ChooseFanglerFile("Load Fanglerator", HomemadeFolder.c_str(), 4);
    if (!path) return;
    // The file chosen becomes the last home-made name, so that its row is the selected one.
    const size_t cut = path->find_last_of("/\\");
    // Only the part after the last slash or backslash is kept: "a/b\Box" becomes "Box".
    FanglerLists().lastHomemadeName = cut == std::string::npos ? *path : path->substr(cut + 1);
    // The list is rebuilt, and the chosen file's row becomes the selected one.
    FillFanglerList();
}

}  // namespace

FanglerSelectListBox::~FanglerSelectListBox() {
    // The icon animation loaded in FanglerSelectInit goes with the list box.
    if (icons) icons->Remove();
}

bool FanglerSelectListBox::DrawItem(int32_t index, int32_t px, int32_t py, uint32_t itemState) {
    if (!Valid(index)) return GKIStringListBox::DrawItem(index, px, py, itemState);
    // Home-made rows, or a list without columns, are drawn plainly; the column count is set to 0
    // only for the base call and restored after.
    if (Homemade() || !columns.count) {
        const int32_t columnCount = columns.count;
        columns.count = 0;
        const bool drawn = GKIStringListBox::DrawItem(index, px, py, itemState);
        columns.count = columnCount;
        return drawn;
    }
    char* text = items.data[index].text;
    const char* tab = text ? std::strchr(text, '\t') : nullptr;
    if (!icons || !tab) return GKIStringListBox::DrawItem(index, px, py, itemState);
    // Column 0's text gives way to the row's mark.
    items.data[index].text = const_cast<char*>(tab);
    const bool drawn = GKIStringListBox::DrawItem(index, px, py, itemState);
    items.data[index].text = text;
    const std::vector<FanglerListEntry>& entries = FanglerList();
    // The mark picks the icon frame; a row beyond the list uses frame 0.
    const int32_t mark = size_t(index) < entries.size() ? int32_t(entries[size_t(index)].mark) : 0;
    GKRect r{};
    if (buffer && icons->GetFrameRect(mark, &r)) {
        GKBuffer* previous = GKBuffer::SelectBuffer(buffer);
        // The icon is centred vertically in the row.
        icons->Draw(mark, px, py + (GetItemHeight(index) - r.h) / 2, 0);
        GKBuffer::SelectBuffer(previous);
    }
    return drawn;
}

FanglerSelectStateRecord& FanglerSelectState() { return state; }
void ResetFanglerSelect() { state = FanglerSelectStateRecord{}; }

void FanglerSelectShow(int32_t mode) {
    state.savedModified = PuzzleModified;
    state.savedLevel = CurrentLevelIndex;
    // Mode 1 opens the chooser on the home-made category.
    if (mode == 1) Player.SetCategory(kHomemadeCategory);
    MountScreenVolume("FanglerSelect.gkv");
    SwitchInterface("FanglerSelect.gki", FanglerSelectProcessLogic, FanglerSelectInit, nullptr);
}

void FanglerSelectInit(ProgInterface*, const char*) {
    auto* list = new FanglerSelectListBox();
    // When no button with the list id can be replaced, the new list box is deleted and the rest of
    // setup works on whatever the id finds.
    if (list->ReplaceButton(kPuzzles)) {
        list->icons = GKAnim::Load("FSIcons.gka", nullptr);
        list->itemHeight = kRowHeight;
    } else {
        delete list;
    }
    AddTextShadow(kPuzzles, kWhite, -2, 2);
    if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar))) {
        bar->SetBuddyId(kPuzzles);
        bar->parts[GKSP_TRACK].offset = 21;
        bar->parts[GKSP_TRACK].size = 260;
        bar->redrawCount = 1;
        AttachListScrollBar(kScrollBar, kCog);
        bar->drawCallback = DrawFanglerScrollBar;
    }
    SetCategoryHeading();
    AddTextShadow(kHeading, kWhite, -1, 2);
    FillFanglerList();
    AddTextShadow(kCategoryHeading, kWhite, -2, 2);
    AddTextShadow(kCategories, kWhite, -3, 3);
    if (auto* categories = dynamic_cast<GKIStringListBox*>(GKFindButton(kCategories))) {
        for (int32_t c = 0; c <= kHomemadeCategory; ++c) categories->AddItem(CategoryName(c), 0);
        // Categories 0 through the home-made one are listed in order, so a row index is the
        // category number.
        categories->SelectItem(Player.GetCategory(), 1);
    }
    Hide(kCategoryHeading);
    Hide(kCategories);
    Hide(kCreditsPanel);
    SetMessageCallback(kRoller, FanglerSelectRoll);
    for (uint32_t id : {kRoller, kSecondRoller})
        if (GKIButton* b = GKFindButton(id)) SetFrame(b, b->firstFrame);
    // Marking the list as shown and as last seen keeps the roller still on entry.
    state.listShown = state.lastSeen = true;
    LayOutFanglerSelectButtons();
    // The panel starts at its last frame, the fully shown state.
    if (GKIButton* panel = GKFindButton(state.panelShown)) SetFrame(panel, Last(panel));
    AttachCredits(kCreditsScroller, kHeading, kCreditsPanel);
}

void FillFanglerList() {
    FanglerSelectListBox* list = PuzzleList();
    if (!list) return;
    const int32_t category = Player.GetCategory();
    BuildFanglerList(category);
    list->ResetContent();
    int32_t selected = -1;
    for (const FanglerListEntry& e : FanglerList()) {
        int32_t row;
        if (category == kHomemadeCategory) {
            row = list->AddItem(e.title, uint32_t(e.number));
            if (e.fileName == FanglerLists().lastHomemadeName) selected = row;
        } else {
            char text[64];
            // A built-in row reads mark, one-based number and title, tab separated: puzzle 2 with
            // a mark gives "*\t3. \t" and its title.
            std::snprintf(text, sizeof text, "%s\t%d. \t%s", e.mark ? "*" : "?", e.number + 1, e.title);
            row = list->AddItem(text, uint32_t(e.number));
            if (e.number == Player.GetLevel()) selected = row;
        }
    }
    // With no remembered row, the first row is selected.
    if (selected < 0 && list->GetCount() > 0) selected = 0;
    if (selected >= 0) list->SelectItem(selected, 1);
    // The selected row is scrolled to the top where possible: with 25 rows and row 20 selected the
    // top is min(20, 25 - 10) = 15.
    list->SetTopIndex(std::min(std::max(selected, 0), list->GetCount() - kVisibleRows));
    if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar))) {
        bar->SyncWithBuddy();
        bar->redrawCount = 1;
    }
    list->redrawCount = 1;
}

void LayOutFanglerSelectButtons() {
    const bool homemade = Homemade();
    for (uint32_t id : {kHomemadePanel, kShowHomemadeCategories, kLoadFile}) homemade ? Show(id) : Hide(id);
    for (uint32_t id : {kBuiltInPanel, kShowCategories}) homemade ? Hide(id) : Show(id);
    state.panelShown = homemade ? kHomemadePanel : kBuiltInPanel;
    // The scroll bar, cog and no-scroll image are only laid out while the puzzle list is shown.
    if (!state.listShown) return;
    FanglerSelectListBox* list = PuzzleList();
    const bool scrolls = list && list->GetCount() > kVisibleRows;
    // A list of more than 10 rows shows the scroll bar and cog; a shorter one hides them and shows
    // the still image in their place.
    for (uint32_t id : {kScrollBar, kCog, kNoScrollImage}) scrolls ? Show(id) : HideAndRepaint(id);
}

void ToggleButtonShown(uint32_t id) {
    GKHotspot* h = GKHotspotFind(id, 0);
    if (!h) return;
    // A button counts as hidden only with both bits set; otherwise toggling hides it.
    if ((h->Flags() & kHiddenBits) == kHiddenBits) {
        Show(id);
    } else {
        HideAndRepaint(id);
    }
}

void AttachListScrollBar(uint32_t scrollBarId, uint32_t cogId) {
    SetMessageCallback(scrollBarId, FanglerSelectScrollCog);
    state.cogId = cogId;
}

uint32_t FanglerSelectScrollCog(GKHotspot* hotspot, uint32_t message) {
    auto* bar = dynamic_cast<GKIScrollBar*>(hotspot);
    if (!bar) return message;
    const uint32_t result = bar->HandleMessage(message);
    auto* list = dynamic_cast<GKIListBox*>(bar->buddy);
    GKIButton* cog = GKFindButton(state.cogId);
    // A cog without frames stays still.
    if (!list || !cog || !cog->frameCount || bar->max <= bar->min) return result;
    // The cog turns with the scroll: 30 rows at position 5 of a range of 20 give turn 30 * 5 / 20
    // = 7.
    const int32_t turn = int32_t(float(list->GetCount()) * bar->pos / float(bar->max - bar->min));
    const uint32_t frame =
        cog->firstFrame +
        uint32_t(((turn % int32_t(cog->frameCount)) + int32_t(cog->frameCount)) % int32_t(cog->frameCount));
    if (frame != cog->currentFrame) {
        // The cog sound loops while the frame changes and stops on the first message that leaves
        // it unchanged.
        GKSoundPlay(kCogSound, 0, GKSoundNoStealEqual | GKSoundLoop | GKSoundNotIfPlaying, 0, -1, 0);
        SetFrame(cog, frame);
    } else {
        GKSoundStop(kCogSound);
    }
    return result;
}

void DrawFanglerScrollBar(GKHotspot* hotspot) { DrawScrollBarOrImage(hotspot, kNoScrollImage); }

uint32_t FanglerSelectProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        // Id 0xFFFFFFFF frees the built list.
        case 0xFFFFFFFFu:
            FreeFanglerList();
            break;
        case kBack:
            // Back leaves the screen only from the puzzle list; from the category list it rolls
            // back to the puzzles first.
            if (state.listShown)
                Back();
            else
                RollBackToList();
            break;
        case kCredits:
            ToggleButtonShown(kCreditsPanel);
            // Ids kHeading through kCategories are all hidden while the credits show.
            for (uint32_t hidden = kHeading; hidden <= kCategories; ++hidden) Hide(hidden);
            SetHeading(kHeading, GameText::Get(1, 5));
            StartCredits();
            break;
        case kHelp:
            ShowHelp(25);
            break;
        case kPuzzles:
            // A double click on a row opens it, like the play button.
            if (GKInputState.left & GKButtonDoubleClicked) OpenSelected();
            break;
        case kCategories:
            if (auto* categories = dynamic_cast<GKIStringListBox*>(GKFindButton(kCategories))) {
                if (categories->HasSelection()) Player.SetCategory(categories->GetSelected());
                SetCategoryHeading();
                FillFanglerList();
                // Choosing a category rebuilds the list for it and rolls back to the puzzles.
                RollBackToList();
            }
            break;
        case kPlay:
            OpenSelected();
            break;
        case kShowCategories:
        case kShowHomemadeCategories:
            // Only the flag changes; the roller shows the categories on its next message.
            state.listShown = false;
            break;
        case kLoadFile:
            ChooseFile();
            break;
        case kCreditsScroller:
            CreditsEnded();
            break;
        default:
            break;
    }
    return flags;
}

uint32_t FanglerSelectRoll(GKHotspot* hotspot, uint32_t message) {
    auto* roller = dynamic_cast<GKIButton*>(hotspot);
    if (!roller) return message;
    // The roller does nothing unless the shown list changed since it last looked or it holds
    // capture from an animation in progress.
    if (state.listShown == state.lastSeen && GKCapturedHotspot != hotspot) return message;
    if (state.listShown != state.lastSeen) {
        // A new switch restarts the timer, plays its sound and arms the one-time swap of lists.
        state.rollTimer.Elapsed(1);
        GKSoundPlay(state.listShown ? kToList : kToCategories, 0, 0, 0, -1, 0);
        state.lastSeen = state.listShown;
        state.changedOver = false;
    }
    // f runs from 0 to 1 over the 1000 ms roll and stays at 1 after.
    const float f = float(std::min(state.rollTimer.Elapsed(0), kRollMs)) / float(kRollMs);
    GKIButton* second = GKFindButton(kSecondRoller);
    GKIButton* panel = GKFindButton(state.panelShown);
    FanglerSelectListBox* list = PuzzleList();
    const bool longList = list && list->GetCount() > kVisibleRows;
    if (state.listShown) {
        if (roller->currentFrame != roller->firstFrame) {
            // Holding capture keeps the roller getting messages until it reaches its end frame.
            GKCapturedHotspot = hotspot;
            SetFrame(roller, Along(roller, f, false));
            if (second)
                SetFrame(second, f >= 0.5f && !longList ? second->firstFrame + second->frameCount / 2 - 1
                                                        : Along(second, f, false));
            if (panel) SetFrame(panel, Along(panel, f, true));
        } else if (GKCapturedHotspot == hotspot) {
            // Once at rest, the panel is shown whole, the scroll bar and play button come back,
            // capture is released, and the buttons are laid out again.
            if (panel) SetFrame(panel, Last(panel));
            Show(kScrollBar);
            Show(kPlay);
            GKCapturedHotspot = nullptr;
            LayOutFanglerSelectButtons();
        }
    } else {
        if (roller->currentFrame != Last(roller)) {
            // Rolling to the categories hides the list's buttons on every step until the roller
            // reaches its last frame.
            for (uint32_t id : {kScrollBar, kPlay, kShowCategories, kShowHomemadeCategories, kLoadFile})
                HideAndRepaint(id);
            GKCapturedHotspot = hotspot;
            SetFrame(roller, Along(roller, f, true));
            if (second && (longList || f > 0.5f)) SetFrame(second, Along(second, f, true));
            if (panel) SetFrame(panel, Along(panel, f, false));
        } else {
            GKCapturedHotspot = nullptr;
        }
    }
    // The wipe over the list's rectangle: the outgoing panel vanishes from the bottom up, then the
    // incoming one unrolls from the top down.
    const GKRect r = GKFindButton(kPuzzles) ? GKFindButton(kPuzzles)->Bounds() : GKRect{};
    if (f < 0.5f) {
        // In the first half the backdrop covers a strip growing from the bottom: with a 290-pixel
        // list at f 0.25 it covers from 145 down.
        DrawClipped(kBackdrop, r, r.h - int32_t(2.0f * f * float(r.h)));
    } else {
        // At half way the lists and headings are swapped once for each roll.
        if (!state.changedOver) {
            state.changedOver = true;
            const uint32_t in = state.listShown ? kPuzzles : kCategories,
                           out = state.listShown ? kCategories : kPuzzles;
            const uint32_t inHeading = state.listShown ? kHeading : kCategoryHeading;
            GKHotspotClearFlags(kHiddenBits, in, 0);
            GKHotspotClearFlags(kHiddenBits, inHeading, 0);
            Hide(out);
            Hide(state.listShown ? kCategoryHeading : kHeading);
            GKHotspotSetRedraw(1, inHeading, 0);
        }
        DrawClipped(state.listShown ? kPuzzles : kCategories, r, 0);
        // In the second half the incoming list is drawn whole and the backdrop covers less of it
        // from the top down: at f 0.75 it still covers from 145 down, and at f 1 nothing.
        DrawClipped(kBackdrop, r, int32_t(2.0f * (f - 0.5f) * float(r.h)));
    }
    return message;
}
