/*
 * Runs the builder's save screen. SaveFanglerInit keeps the current default file name and
 * home-made folder, suggests a free home-made file name, fills the list and puts the playfield
 * puzzle's name into the name field; SaveFanglerProcessLogic then routes each button. The list,
 * the name field and Save share HomemadeSave's state: firstRowIsNew decides whether row 0 stands
 * for a puzzle, and defaultName is the file Save writes through SaveFanglerWriteFile. Cancel
 * restores the kept name and folder before returning to the playfield, and the Credits button
 * hides the label, list and name field until the credits scroller reports back.
 */
#include "game/screens/SaveFangler.h"
#include "game/screens/ShownButtons.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "game/Credits.h"
#include "game/FanglerList.h"
#include "game/FrontEndSteps.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/HomemadePuzzles.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ShadowTextControl.h"
#include "game/ShowHelp.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKFocus.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"

namespace {

enum SaveButton : uint32_t {
    kCancel = 23001,
    kHelp = 23002,
    kChooseFile = 23003,
    kSave = 23004,
    kCredits = 23005,
    kCreditsPanel = 23006,
    kHeading = 23008,
    kLabel = 23009,
    kList = 23010,
    kScrollBar = 23011,
    kNameField = 23012,
    kCreditsHeading = 23013,
    kCreditsScroller = 23014,
    kListFrame = 23016,
    kNoScrollImage = 23017,
};

constexpr uint32_t kWhite = 0x01FFFFFF;
// Rows the list shows at once; FillSaveList shows the scroll bar only when the list holds more
// rows than this.
constexpr int32_t kVisibleRows = 9;
// Pixel sizes of the scroll bar's thumb and track, handed to SetScrollBarThumbAndTrack in
// SaveFanglerInit.
constexpr int32_t kThumbSize = 27, kTrackLength = 268;
constexpr int32_t kHelpTopic = 31;
constexpr uint32_t kSaveMode = 0;
// Length limit handed to SetText for the name field.
constexpr size_t kNameLimit = 39;

void Show(uint32_t id) { ShowScreenButton(id); }
void Hide(uint32_t id) { HideScreenButton(id); }

GKIStringListBox* List() { return dynamic_cast<GKIStringListBox*>(GKFindButton(kList)); }
GKIEditButton* NameField() { return dynamic_cast<GKIEditButton*>(GKFindButton(kNameField)); }
bool Homemade() { return Player.GetCategory() == kHomemadeCategory; }

void SetHeading(const char* text) {
    if (auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kHeading))) {
        field->SetText(text ? text : "", -1);
        GKHotspotSetRedraw(1, kHeading, 0);
    }
}

void SetName(const std::string& text) {
    if (GKIEditButton* field = NameField()) {
        field->SetText(text.c_str(), int32_t(kNameLimit));
        GKHotspotSetRedraw(1, kNameField, 0);
        GKSetFocus(kNameField, false);
    }
}

// The puzzle list's entry a row stands for; nothing for the first row when it is the new file.
std::optional<size_t> EntryOfRow(int32_t row) {
    // With the new-file row, row 0 gives nothing and row 3 gives entry 2; without it, row 3 gives
    // entry 3. A row past the list's end also gives nothing.
    const size_t first = HomemadeSave().firstRowIsNew ? 1 : 0;
    if (row < int32_t(first)) return std::nullopt;
    const size_t entry = size_t(row) - first;
    if (entry >= FanglerList().size()) return std::nullopt;
    return entry;
}

std::optional<size_t> SelectedEntry() {
    GKIStringListBox* list = List();
    if (!list || !list->HasSelection()) return std::nullopt;
    return EntryOfRow(list->GetSelected());
}

// Fills the list from the home-made puzzles: first `firstRow` (the new file, or the folder) when
// there are puzzles or `always`, then each puzzle; the one of file `remembered` is selected.
void FillSaveList(const std::string& firstRow, bool always, const std::string& remembered) {
    GKIStringListBox* list = List();
    // The puzzle list is rebuilt even without a list box, so FanglerList always holds the
    // home-made category's entries for EntryOfRow, ChooseFile and Save.
    BuildFanglerList(kHomemadeCategory);
    if (!list) return;
    list->ResetContent();
    HomemadeSaveState& save = HomemadeSave();
    // Must be set before any row is added, since EntryOfRow reads it to map rows to entries.
    save.firstRowIsNew = always || !FanglerList().empty();
    if (save.firstRowIsNew) list->SelectItem(list->AddItem(firstRow.c_str(), 0), 1);
    const char* puzzleName = Sim().context.levelHeader.name;
    for (size_t i = 0; i < FanglerList().size(); ++i) {
        const FanglerListEntry& e = FanglerList()[i];
        // Each puzzle row carries its entry index as item data; Save's other-category branch reads
        // it back.
        const int32_t row = list->AddItem(e.title, uint32_t(i));
        // In the home-made category a puzzle matches by file name, elsewhere by title against the
        // playfield puzzle's name.
        if (Homemade() ? e.fileName == remembered : std::string(e.title) == puzzleName)
            list->SelectItem(row, 1);
    }
    const int32_t selected = list->HasSelection() ? list->GetSelected() : 0;
    // The selected row is scrolled into view without leaving empty rows below: with 15 rows and
    // row 12 selected the top is min(12, 6) = 6, so rows 6-14 show; with 5 rows the top clamps to
    // 0.
    list->SetTopIndex(std::max(0, std::min(selected, list->GetCount() - kVisibleRows)));
    const bool scrolls = list->GetCount() > kVisibleRows;
    if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar))) {
        // The bar is synced with the list first, so when it is shown it already reflects the new
        // row count.
        bar->SyncWithBuddy();
        scrolls ? Show(kScrollBar) : Hide(kScrollBar);
    }
    GKHotspotSetRedraw(1, kListFrame, 0);
    list->redrawCount = 1;
}

void ChooseFile() {
    const std::optional<size_t> entry = SelectedEntry();
    // The chooser opens on the selected puzzle's file, or on a fresh free home-made file name when
    // the new-file row or nothing is selected.
    const std::string suggested = entry ? FanglerList()[*entry].fileName : HomeFileName(FindFreeHomeNumber());
    const std::optional<std::string> path =
        ChooseFanglerFile(GameText::Get(2, 12), HomemadeFolder.c_str(), kSaveMode, suggested.c_str());
    if (!path) return;
    // Both separators are searched, so the folder part is stripped from either path style before
    // the extension is applied.
    const size_t cut = path->find_last_of("/\\");
    HomemadeSave().defaultName = WithKogExtension(cut == std::string::npos ? *path : path->substr(cut + 1));
    // The first row becomes "<text>: <folder>"; snprintf cuts the row at the buffer's size.
    char row[600];
    std::snprintf(row, sizeof row, "%s: %s", GameText::Get(2, 14) ? GameText::Get(2, 14) : "",
                  HomemadeFolder.c_str());
    // always is true, so the folder row appears even when the folder holds no puzzles, and the
    // chosen file's row is selected if it exists.
    FillSaveList(row, true, HomemadeSave().defaultName);
}

void Save() {
    GKIEditButton* field = NameField();
    // An empty name is refused with a message and nothing is written.
    if (!field || !field->GetText() || !*field->GetText()) {
        ShowMessage(GameText::Get(2, 3), GameText::GetCommon(0), nullptr);
        return;
    }
    const std::optional<size_t> entry = SelectedEntry();
    if (Homemade()) {
        if (entry) {
            // Saving over an existing puzzle needs answer 1; any other answer leaves without
            // writing. With the new-file row selected, defaultName keeps the name from
            // SaveFanglerInit or ChooseFile.
            if (ShowMessage(GameText::Get(2, 2), GameText::GetCommon(5), GameText::GetCommon(3)) != 1) return;
            HomemadeSave().defaultName = FanglerList()[*entry].fileName;
        }
    } else if (GKIStringListBox* list = List(); list && list->HasSelection()) {
        // Outside the home-made category the file is named by the category and the selected row's
        // entry index plus one.
        HomemadeSave().defaultName =
            LevelFileName(Player.GetCategory(), int32_t(list->GetItemData(list->GetSelected())) + 1);
    }
    // Only a successful write returns to the playfield; a failure leaves the save screen up.
    if (SaveFanglerWriteFile(nullptr)) PlayfieldBuildRun();
}

// A row chosen: the new file empties the name, a puzzle gives its name.
void RowChosen() {
    GKIStringListBox* list = List();
    if (!list || !list->HasSelection()) return;
    const std::optional<size_t> entry = EntryOfRow(list->GetSelected());
    if (!entry) {
        // Outside the home-made category the name field keeps its text.
        if (Homemade()) SetName("");
        return;
    }
    // A home-made title is "<file>: <name>": the name goes into the field.
    std::string title = FanglerList()[*entry].title;
    if (Homemade()) {
        const size_t colon = title.find(": ");
        if (colon != std::string::npos) title = title.substr(colon + 2);
    }
    SetName(title);
}

}  // namespace

void SaveFanglerRun() {
    if (GameMode() == kModeHowTo) {
        // A save that fails has shown its message; the tutorial goes on either way.
        static_cast<void>(SaveTutorialFangler());
        return;
    }
    MountScreenVolume("SaveFangler.gkv");
    SwitchInterface("SaveFangler.gki", SaveFanglerProcessLogic, SaveFanglerInit, nullptr);
}

void SaveFanglerInit(ProgInterface*, const char*) {
    for (uint32_t id : {kHeading, kList, kScrollBar}) AddTextShadow(id, kWhite, -2, 2);
    AddTextShadow(kList, kWhite, -1, 1);
    AttachListScrollBar(kScrollBar, 0);
    if (GKHotspot* frame = GKHotspotFind(kListFrame, 0)) frame->drawCallback = DrawSaveListFrame;
    HomemadeSaveState& save = HomemadeSave();
    // The current name and folder are kept before defaultName is overwritten, so Cancel can
    // restore both.
    save.keptName = save.defaultName;
    save.keptFolder = HomemadeFolder;
    save.defaultName = HomeFileName(FindFreeHomeNumber());
    SetScrollBarThumbAndTrack(dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar)), kThumbSize,
                              kTrackLength);
    // always is false here: the new-file row appears only when home-made puzzles exist, and the
    // row of the kept file is selected.
    FillSaveList(GameText::Get(2, 11) ? GameText::Get(2, 11) : "", false, save.keptName);
    Hide(kCreditsPanel);
    if (GKIEditButton* field = NameField()) field->ModifyStyle(GKES_READONLY, 0);
    // SetName also gives the name field the focus.
    SetName(Sim().context.levelHeader.name);
    FocusAfterInit(kNameField);
    AttachCredits(kCreditsScroller, kCreditsHeading, kCreditsPanel);
}

uint32_t SaveFanglerProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case 0xFFFFFFFFu:
            // Frees the puzzle list FillSaveList built.
            FreeFanglerList();
            break;
        case kCancel:
            HomemadeSave().defaultName = HomemadeSave().keptName;
            HomemadeFolder = HomemadeSave().keptFolder;
            PlayfieldBuildRun();
            break;
        case kHelp:
            ShowHelp(kHelpTopic);
            break;
        case kChooseFile:
            ChooseFile();
            break;
        case kSave:
            Save();
            break;
        case kList:
            RowChosen();
            break;
        case kCredits:
            ToggleButtonShown(kCreditsPanel);
            // The credits panel takes the place of the label, list and name field, under the
            // credits heading.
            for (uint32_t hidden : {kLabel, kList, kNameField}) Hide(hidden);
            SetHeading(GameText::Get(1, 5));
            StartCredits();
            break;
        case kCreditsScroller:
            // The scroller's message ends the credits: the hidden controls return with the save
            // heading.
            for (uint32_t shown : {kLabel, kList, kNameField}) Show(shown);
            SetHeading(GameText::Get(2, 12));
            break;
        default:
            break;
    }
    return flags;
}

void DrawSaveListFrame(GKHotspot* hotspot) {
    auto* frame = dynamic_cast<GKIButton*>(hotspot);
    if (!frame) return;
    frame->Draw();
    GKIButton* bar = GKFindButton(kScrollBar);
    GKIButton* image = GKFindButton(kNoScrollImage);
    auto* scrollBar = dynamic_cast<GKIScrollBar*>(bar);
    // The picture is drawn only while the scroll bar is hidden and its range is empty; otherwise
    // the frame alone is drawn.
    if (!scrollBar || !image || !(bar->Flags() & GKHS_HIDDEN) || scrollBar->min != scrollBar->max) return;
    if (GKAnim* anim = image->OwnerAnim()) {
        // The picture goes into the frame's buffer at the bar's position, and the previously
        // selected buffer is restored afterwards.
        GKBuffer* previous = GKBuffer::SelectBuffer(frame->buffer);
        anim->Draw(int32_t(image->currentFrame), bar->Bounds().x, bar->Bounds().y, 0);
        GKBuffer::SelectBuffer(previous);
    }
}
