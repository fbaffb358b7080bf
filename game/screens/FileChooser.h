#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/FileChooser.h"

// The game's own file chooser, a dialog over the full-screen game (an outside program's window
// would open behind it): the folder, its sub-folders and its files of the pattern under a parent
// entry, a name field, OK and Cancel. Opening needs an existing file; saving over one asks first;
// a name holding a separator or a control character, or starting with '.', is refused. Saving
// adds ".kog" to a name of a "*.kog" chooser that lacks it. The chosen path, or nothing when
// cancelled (or when the dialog's volume is missing).
std::optional<std::string> RunFileChooser(const platform::FileChoice& request);
uint32_t FileChooserProcessLogic(uint32_t id, uint32_t flags);

struct FileChooserRow {
    std::string name;  // ".." for the parent
    bool folder = false;
};
// The rows the chooser shows for a folder: its parent ("..") below the root, its sub-folders, then
// its files that match the pattern (empty: every file), each group by name ignoring case.
std::vector<FileChooserRow> ListChooserFolder(const std::string& folder, const std::string& pattern);
