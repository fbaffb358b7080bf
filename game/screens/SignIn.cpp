#include "game/screens/SignIn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/GKDirectory.h"
#include "core/GKInputState.h"
#include "core/GKString.h"
#include "game/Credits.h"
#include "game/FrontEndSteps.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LoopSteps.h"
#include "game/PlayerRecord.h"
#include "game/Screens.h"
#include "game/ShadowTextControl.h"
#include "game/ShowHelp.h"
#include "game/TextFormat.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/ScreenButtons.h"
#include "game/screens/ShownButtons.h"
#include "game/screens/SignIn2Play.h"
#include "platform/Files.h"
#include "ui/GKFocus.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"

namespace {

enum SignInButton : uint32_t {
    kBack = 15001,
    kCredits = 15002,
    kHelp = 15003,
    kCreditsPanel = 15004,
    kHeading = 15005,
    kTypeCaption = 15006,
    kNameField = 15007,
    kListCaption = 15008,
    kHintCaption = 15009,
    kPlayers = 15010,
    kCog = 15011,
    kScrollBar = 15012,
    kOk = 15013,
    kDelete = 15015,
    kNoScrollImage = 15016,
    kCreditsScroller = 15017,
    kCreditsHeading = 15018,
};

constexpr uint32_t kWhite = 0x01FFFFFF;
constexpr int32_t kTopRowSlack = 9;  // the top row is at most count - 9
constexpr int32_t kHelpTopic = 3;
// An edit notification with these bits is not a finished entry.
constexpr uint32_t kNotAnEntry = 0x2 | 0x4;
constexpr int32_t kMaxSaveNumber = 100;
constexpr size_t kMessageRoom = 256;
constexpr const char* kSavePattern = "Fanglerators*.SAV";
constexpr const char* kSaveStem = "Fanglerators";

SignInStateRecord state;

GKIStringListBox* Players() { return dynamic_cast<GKIStringListBox*>(GKFindButton(kPlayers)); }
GKIEditButton* NameField() { return dynamic_cast<GKIEditButton*>(GKFindButton(kNameField)); }

// The text without the blanks (spaces and tabs) around it.
std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string TypedName() {
    GKIEditButton* field = NameField();
    return Trimmed(field ? field->GetText() : nullptr);
}

// True once after the player changed the name field's text: only an edited entry searches the
// list, so that leaving the field untouched (a click on Delete or OK) keeps the row selected.
bool NameFieldEdited() {
    GKIEditButton* field = NameField();
    return field && field->SetModified(false);
}

// The name field takes the keyboard, its text all selected.
void FocusNameField() {
    GKSetFocus(kNameField, false);
    if (GKIEditButton* field = NameField()) field->SetSelection(0, -1);
}

void RedrawList() {
    if (GKIStringListBox* list = Players()) list->redrawCount = 1;
    if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar))) {
        bar->SyncWithBuddy();
        bar->redrawCount = 1;
    }
}

// Selects the row the typed name names: row 0 when nothing is typed, none when no row has it.
void FindTypedName() {
    GKIStringListBox* list = Players();
    if (!list) return;
    const std::string name = TypedName();
    if (name.empty()) {
        if (list->GetCount() > 0) list->SelectItem(0, 1);
    } else if (const int32_t row = list->FindExact(name.c_str(), -1); row >= 0) {
        list->SelectItem(row, 1);
    } else if (list->HasSelection()) {
        list->SelectItem(list->GetSelected(), 0);
    }
    RedrawList();
}

// The save file of a listed row, by its save number.
std::string FileOfRow(GKIStringListBox* list, int32_t row) {
    const uint32_t number = list->GetItemData(row);
    if (number == 0) return kSharedSaveName;
    const auto found = state.files.find(number);
    if (found != state.files.end()) return found->second;
    char name[32];
    std::snprintf(name, sizeof name, "%s%02u.sav", kSaveStem, number);
    return name;
}

// The second button of a message box was pressed: Escape, which presses the box's cancel button
// (the second), does not count.
bool PressedSecond(int32_t answer) { return answer == 0 && !GenericBoxAnsweredByEscape(); }

// A new player's save can be written where it is to go: the folder is made, the file written.
bool CanWriteSave(const std::string& fileName) {
    const std::string path = SaveFolder + fileName;
    return (SaveFolder.empty() || platform::MakeDirectories(SaveFolder)) &&
           platform::WriteFileAtomic(path, "", 0);
}

// A player made for a name nobody has: false when it was not made.
bool CreatePlayer(const std::string& name, std::string& fileName) {
    if (ShowMessage(GameText::Get(1, 1), GameText::GetCommon(2), GameText::GetCommon(3)) != 1) return false;
    const char* free = NewSaveFileName();
    if (!free) {
        ShowMessage(GameText::Get(1, 6), GameText::GetCommon(0), nullptr);
        return false;
    }
    fileName = free;
    if (!CanWriteSave(fileName)) {
        ShowMessage(GameText::Get(1, 7), GameText::GetCommon(0), nullptr);
        return false;
    }
    Player.Reset(fileName.c_str(), name.c_str());
    return true;
}

void GoOn() {
    switch (state.returnTo) {
        case 3:
            PreferencesStep();
            break;
        case 4:
            PlayfieldFanglerRun();
            break;
        case 5:
            PlayfieldBuildRun();
            break;
        case 6:
            MainMenuRun();
            SignIn2PlayGamesRun();
            break;
        case 7:
            PlayfieldHowToRun();
            break;
        default:
            MainMenuRun();
            break;
    }
}

void SignIn() {
    GKIStringListBox* list = Players();
    if (!list) return;
    if (!list->HasSelection()) FindTypedName();
    std::string fileName;
    if (!list->HasSelection()) {
        const std::string name = TypedName();
        if (name.empty()) {
            ShowMessage(GameText::Get(1, 0), GameText::GetCommon(0), nullptr);
            return;
        }
        if (!CreatePlayer(name, fileName)) return;
    } else {
        fileName = FileOfRow(list, list->GetSelected());
    }
    Player.Load(fileName.c_str());
    CopyToSharedSave();
    Player.SetSignedIn(true);
    GoOn();
}

void DeleteSelected() {
    GKIStringListBox* list = Players();
    if (list && list->HasSelection()) {
        const int32_t row = list->GetSelected();
        const std::string name = list->GetItemText(row) ? list->GetItemText(row) : "";
        if (list->GetItemData(row) == 0) {
            ShowMessage(GameText::Get(1, 3), GameText::GetCommon(0), nullptr);
        } else {
            const std::string question = FormatText(GameText::Get(1, 2), {name.c_str()}, kMessageRoom);
            // The second button is Yes, and also the box's cancel: only a press on it deletes.
            if (PressedSecond(
                    ShowMessage(question.c_str(), GameText::GetCommon(3), GameText::GetCommon(2)))) {
                const std::string fileName = FileOfRow(list, row);
                const char* stored = ReadSaveName(CurrentSaveName);
                const bool storedName = stored && GKStringCompareNoCase(stored, name.c_str()) == 0;
                const bool current =
                    CurrentSaveName && GKStringCompareNoCase(CurrentSaveName, fileName.c_str()) == 0;
                platform::DeleteFile(SaveFolder + fileName);
                if (current) {
                    // Nothing may write the deleted player back: the guest becomes current, and
                    // the guest's save, made anew by the load, does not take the deleted name.
                    Player.SetDisplayName("");
                    Player.Load(kSharedSaveName);
                } else if (GKStringCompareNoCase(Player.GetDisplayName(), name.c_str()) == 0 || storedName) {
                    Player.SetDisplayName(DefaultPlayerName);
                }
                SignInFillUserList();
            }
        }
    }
    GKHotspotSetRedraw(1, kScrollBar, 0);
}

void ShowCredits() {
    ToggleButtonShown(kCreditsPanel);
    for (uint32_t id = kTypeCaption; id <= kPlayers; ++id) HideAndRepaintButton(id);
    SetFieldText(kHeading, GameText::Get(1, 5));
    StartCredits();
}

void CreditsEnded() {
    SetFieldText(kHeading, GameText::Get(1, 4));
    for (uint32_t id = kTypeCaption; id <= kPlayers; ++id) ShowScreenButton(id);
}

}  // namespace

SignInStateRecord& SignInState() { return state; }
void ResetSignIn() { state = SignInStateRecord{}; }

int32_t SaveNumberOfFile(const char* fileName) {
    if (!fileName) return -1;
    if (GKStringCompareNoCase(fileName, kSharedSaveName) == 0) return 0;
    const size_t stem = std::strlen(kSaveStem);
    if (std::strlen(fileName) <= stem) return -1;
    int32_t number = 0;
    const char* p = fileName + stem;
    for (; *p >= '0' && *p <= '9' && number <= kMaxSaveNumber; ++p) number = number * 10 + (*p - '0');
    if (number < 1 || number > kMaxSaveNumber) return -1;
    // Only the spelling the game writes: two digits at least, no leading zero beyond them.
    char written[32];
    std::snprintf(written, sizeof written, "%s%02d.sav", kSaveStem, number);
    return GKStringCompareNoCase(fileName, written) == 0 ? number : -1;
}

void SignInRun(int32_t returnTo) {
    state.returnTo = returnTo;
    if (!platform::FileExists(SaveFolder + kSharedSaveName)) Player.Reset(kSharedSaveName, nullptr);
    MountScreenVolume("SignIn.gkv");
    SwitchInterface("SignIn.gki", SignInProcessLogic, SignInInit, nullptr);
    // Opening the screen focuses its default button: the name field takes the keyboard back.
    if (CurrentInterface && NameField()) FocusNameField();
}

void SignInInit(ProgInterface*, const char*) {
    SignInFillUserList();
    HideScreenButton(kCreditsPanel);
    for (uint32_t id : {kHeading, kTypeCaption}) AddTextShadow(id, kWhite, -2, 2);
    for (uint32_t id : {kHintCaption, kListCaption, kPlayers}) AddTextShadow(id, kWhite, -2, 3);
    if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar))) {
        bar->SetBuddyId(kPlayers);
        AttachListScrollBar(kScrollBar, kCog);
        bar->drawCallback = DrawSignInScrollBar;
    }
    // The image stands in for the bar, which draws it; it never draws by itself.
    if (GKHotspot* image = GKHotspotFind(kNoScrollImage, 0)) image->drawCallback = [](GKHotspot*) {};
    AttachCredits(kCreditsScroller, kCreditsHeading, kCreditsPanel);
    if (GKIStringListBox* list = Players()) {
        list->SetTopIndex(std::min(std::max(list->GetSelected(), 0), list->GetCount() - kTopRowSlack));
        RedrawList();
    }
}

void SignInFillUserList() {
    GKIStringListBox* list = Players();
    if (!list) return;
    std::string wanted = Player.GetDisplayName();
    if (wanted.empty()) {
        const char* stored = ReadSaveName(CurrentSaveName);
        wanted = stored && *stored ? stored : (DefaultPlayerName ? DefaultPlayerName : "");
    }
    list->ResetContent();
    state.files.clear();
    if (const char* const* entries = GKBuildDirectoryList(SaveFolder.c_str(), kSavePattern, GKDirListSort)) {
        for (const char* const* e = entries; *e; ++e) {
            const int32_t number = SaveNumberOfFile(*e);
            // A shared save that fails its check is not the guest's: it stays off the list.
            if (number < 0 || (number == 0 && !CheckSaveFile((SaveFolder + *e).c_str()))) continue;
            const char* name = ReadSaveName(*e);
            if (!name || !*name) continue;
            list->AddItem(name, uint32_t(number));
            state.files[uint32_t(number)] = *e;
        }
        GKFreeDirectoryList();
    }
    if (const int32_t row = list->FindExact(wanted.c_str(), -1); row >= 0) list->SelectItem(row, 1);
    SetFieldText(kNameField, "");
    if (list->GetCount() == 1 && list->HasSelection()) SetFieldText(kNameField, list->GetItemText(0));
    FocusNameField();
    RedrawList();
}

void DrawSignInScrollBar(GKHotspot* hotspot) {
    GKHotspotSetRedraw(1, kOk, 0);
    DrawScrollBarOrImage(hotspot, kNoScrollImage);
}

uint32_t SignInProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kBack:
            MainMenuRun();
            break;
        case kCredits:
            ShowCredits();
            break;
        case kHelp:
            ShowHelp(kHelpTopic);
            break;
        case kNameField:
            if (!(flags & kNotAnEntry) && NameFieldEdited()) FindTypedName();
            break;
        case kPlayers:
            if (GKIStringListBox* list = Players(); list && list->HasSelection()) {
                SetFieldText(kNameField, list->GetItemText(list->GetSelected()));
                if (GKInputState.left & GKButtonDoubleClicked) SignIn();
            }
            break;
        case kOk:
            SignIn();
            break;
        case kDelete:
            DeleteSelected();
            break;
        case kCreditsScroller:
            CreditsEnded();
            break;
        default:
            break;
    }
    return flags;
}
