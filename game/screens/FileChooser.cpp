/*
 * Runs the chooser dialog on one static state, reset before and after each run. Enter lists a
 * folder into the list box and the folder line. Clicking a row either copies a file name into the
 * name field or enters a folder. Confirm checks the typed name, builds the path and stores it
 * before closing with OK. RunFileChooser returns that path only when the dialog's result is OK.
 */
#include "game/screens/FileChooser.h"

#include <vector>

#include "core/GKInputState.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/HomemadePuzzles.h"
#include "game/Screens.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "ui/GKFocus.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"

namespace {

enum ChooserButton : uint32_t {
    kFolderLine = 27001,
    kList = 27002,
    kScrollBar = 27003,
    kNameField = 27004,
    kOk = 27005,
    kCancel = 27006,
    kTitle = 27007,
};

// Length limit passed to the name field each time it is set.
constexpr int32_t kNameLimit = 255;

struct ChooserState {
    platform::FileChoice request;
    std::string folder;
    std::vector<FileChooserRow> rows;
    std::optional<std::string> chosen;
};
// Shared by init, logic and RunFileChooser; it only holds meaningful values during a run.
ChooserState state;

void SetField(uint32_t id, const std::string& text, int32_t limit) {
    if (auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(id))) {
        field->SetText(text.c_str(), limit);
        GKHotspotSetRedraw(1, id, 0);
    }
}

// "/a/b" gives "/a"; "/a", or a path with no '/', gives "/".
std::string ParentOf(const std::string& folder) {
    const size_t cut = folder.find_last_of('/');
    if (cut == std::string::npos || cut == 0) return "/";
    return folder.substr(0, cut);
}

// An empty folder means the current one. Trailing separators are removed but a lone root is kept,
// so "/tmp//" gives "/tmp" and "/" stays "/".
std::string Normalised(const std::string& folder) {
    std::string f = platform::AbsolutePath(folder.empty() ? std::string(".") : folder);
    while (f.size() > 1 && platform::IsPathSeparator(f.back())) f.pop_back();
    return f;
}

void Enter(const std::string& folder) {
    state.folder = Normalised(folder);
    // Each list item's data is an index into these rows, so the list is rebuilt from them every
    // time they change.
    state.rows = ListChooserFolder(state.folder, state.request.pattern);
    SetField(kFolderLine, state.folder, -1);
    auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(kList));
    if (!list) return;
    list->ResetContent();
    for (size_t i = 0; i < state.rows.size(); ++i) {
        const FileChooserRow& r = state.rows[i];
        // Folders appear in angle brackets, for example "<docs>"; files appear as their plain
        // name.
        list->AddItem(r.folder ? ("<" + r.name + ">").c_str() : r.name.c_str(), uint32_t(i));
    }
    list->SetTopIndex(0);
    if (auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(kScrollBar))) {
        // The scroll bar is resynced because the list content and top index were just replaced.
        bar->SyncWithBuddy();
        bar->redrawCount = 1;
    }
    list->redrawCount = 1;
}

void FileChooserInit(ProgInterface*, const char*) {
    SetField(kTitle, state.request.title, -1);
    if (auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kNameField)))
        field->ModifyStyle(GKES_READONLY, 0);
    SetField(kNameField, state.request.fileName, kNameLimit);
    FocusAfterInit(kNameField);
    Enter(state.request.folder);
}

void RowChosen() {
    auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(kList));
    if (!list || !list->HasSelection()) return;
    const uint32_t index = list->GetItemData(list->GetSelected());
    // An index outside the current rows is ignored.
    if (index >= state.rows.size()) return;
    // The row is copied because Enter replaces state.rows while the row is still in use.
    const FileChooserRow row = state.rows[index];
    if (!row.folder) {
        SetField(kNameField, row.name, kNameLimit);
        return;
    }
    Enter(row.name == ".." ? ParentOf(state.folder) : JoinFolder(state.folder, row.name));
}

void Tell(int item) { ShowMessage(GameText::Get(2, item), GameText::GetCommon(0), nullptr); }

void Confirm() {
    auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kNameField));
    // A field with null text counts as an empty name, which IsPlainFileName then judges.
    std::string name = field && field->GetText() ? field->GetText() : "";
    if (!IsPlainFileName(name)) {
        Tell(7);
        return;
    }
    // The ".kog" ending is only added when saving with the "*.kog" pattern.
    if (state.request.save && state.request.pattern == "*.kog") name = WithKogExtension(name);
    const std::string path = JoinFolder(state.folder, name);
    // A name that matches an existing folder opens that folder instead of choosing it.
    if (platform::DirectoryExists(path)) {
        Enter(path);
        return;
    }
    const bool exists = platform::FileExists(path);
    if (!state.request.save && !exists) {
        Tell(6);
        return;
    }
    // Saving over an existing file goes on only when the message returns 1; any other answer keeps
    // the dialog open.
    if (state.request.save && exists &&
        ShowMessage(GameText::Get(2, 2), GameText::GetCommon(5), GameText::GetCommon(3)) != 1)
        return;
    state.chosen = path;
    SetDialogResult(0, int32_t(kOk));
}

}  // namespace

std::vector<FileChooserRow> ListChooserFolder(const std::string& folder, const std::string& pattern) {
    std::vector<FileChooserRow> rows, files;
    // The ".." row is left out only when the folder is exactly "/".
    if (folder != "/") rows.push_back({"..", true});
    // Directories are always listed, whatever the pattern. Files are gathered separately, so they
    // follow all the folders.
    for (const platform::DirectoryEntry& e : platform::ListDirectory(JoinFolder(folder, "*"))) {
        if (e.isDirectory)
            rows.push_back({e.name, true});
        else if (pattern.empty() || platform::WildcardMatch(pattern, e.name))
            files.push_back({e.name, false});
    }
    rows.insert(rows.end(), files.begin(), files.end());
    return rows;
}

std::optional<std::string> RunFileChooser(const platform::FileChoice& request) {
    // The state is cleared before the request is copied in, so nothing carries over from an
    // earlier run.
    state = ChooserState{};
    state.request = request;
    MountScreenVolume("FileChooser.gkv");
    if (!RunModalDialog("FileChooser.gki", FileChooserProcessLogic, FileChooserInit, nullptr))
        return std::nullopt;
    std::optional<std::string> chosen = DialogResult == int32_t(kOk) ? state.chosen : std::nullopt;
    // The state is cleared again after the result has been copied out.
    state = ChooserState{};
    return chosen;
}

uint32_t FileChooserProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kList:
            RowChosen();
            break;
        case kNameField:
            // Enter in the name field takes the name, as OK does: the field keeps the key, so the
            // default button never hears it.
            if (GKInputState.virtualKey == platform::VK_RETURN) Confirm();
            break;
        case kOk:
            Confirm();
            break;
        case kCancel:
            SetDialogResult(0, int32_t(kCancel));
            break;
        default:
            break;
    }
    return flags;
}
