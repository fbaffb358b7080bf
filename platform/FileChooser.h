#pragma once
#include <optional>
#include <string>
#include <vector>

// The desktop's file chooser (zenity or kdialog when one is installed; scripted on the headless
// back-end).
namespace platform {

struct FileChoice {
    std::string title;       // UTF-8
    std::string folder;      // where it opens; empty: the current directory
    std::string fileName;    // the name it offers
    std::string filterName;  // e.g. "Fanglerators"
    std::string pattern;     // e.g. "*.kog"
    bool save = false;       // save (asks before replacing a file) or open (the file must exist)
};

// The chosen path, or nothing when cancelled or when no chooser is available.
std::optional<std::string> ChooseFile(const FileChoice& request);
// Whether the back-end holds an answer for the next ChooseFile (the headless back-end's queue);
// without one the game asks through its own chooser.
bool FileChoiceQueued();

}  // namespace platform
