#pragma once
#include <optional>
#include <string>
#include <vector>

// The desktop's file chooser (zenity or kdialog when one is installed; scripted in tests).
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

namespace test {
// The next chooser answers with this path (nothing: cancel). Without an answer it cancels. In
// save mode an existing file is asked about with a yes/no message box, whose scripted answer
// decides; no means cancel.
void QueueFileChoice(std::optional<std::string> path);
const std::vector<FileChoice>& FileChoices();
void ResetFileChooser();
}  // namespace test

}  // namespace platform
