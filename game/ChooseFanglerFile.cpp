/*
 * Asks for a ".kog" file path, from a queued scripted answer if there is one and from the game's
 * chooser screen otherwise. A chosen path's file name is kept and offered when no name is
 * suggested, and its folder goes to HomemadeFolder; a cancel changes neither.
 */
#include <string>

#include "game/GameText.h"
#include "game/MainWindow.h"
#include "game/screens/FileChooser.h"
#include "platform/FileChooser.h"

namespace {

// The file name last chosen, offered the next time.
std::string& LastFileName() {
    static std::string name;
    return name;
}

}  // namespace

std::optional<std::string> ChooseFanglerFile(const char* title, const char* initialFolder, uint32_t flags,
                                             const char* suggestedName) {
    platform::FileChoice request;
    request.title = title ? title : "";
    request.folder = initialFolder ? initialFolder : "";
    request.fileName = suggestedName ? suggestedName : LastFileName();
    request.filterName = "Fanglerators";
    request.pattern = "*.kog";
    // Flag 4 asks to open a file; without it the chooser saves.
    request.save = (flags & 4) == 0;
    // A scripted answer stands for the chooser, as for a message box.
    std::optional<std::string> path =
        platform::FileChoiceQueued() ? platform::ChooseFile(request) : RunFileChooser(request);
    if (!path) return std::nullopt;
    // "/g/a.kog" gives the folder "/g/" and the name "a.kog"; a bare "a.kog" gives an empty
    // folder.
    size_t cut = path->find_last_of("/\\");
    std::string folder = cut == std::string::npos ? std::string() : path->substr(0, cut + 1);
    LastFileName() = cut == std::string::npos ? *path : path->substr(cut + 1);
    HomemadeFolder = folder;
    return path;
}
