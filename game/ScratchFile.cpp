/*
 * Finds the folder for the game's own files once and joins names onto it.
 */
#include "game/ScratchFile.h"

#include "core/GKConfig.h"
#include "core/GKRegistry.h"
#include "platform/Files.h"

std::string TempLevelPath = "TEMP.LEV";

namespace {

// Empty until the first ScratchFilePath call; ResetScratchFolderForTest empties it so the lookup
// runs again.
std::string scratchFolder;

std::string FindScratchFolder() {
    std::string folder = GKGetProfileString(nullptr, "InstallPath", "", kSharedIniName);
    if (folder.empty()) folder = GKAppRegistry.GetString(nullptr, "InstallPath", "");
    if (folder.empty()) {
        // Never a shared temporary folder: the user's own data folder.
        folder = platform::DataDirectory();
        platform::MakeDirectories(folder);
    }
    return folder;
}

}  // namespace

const char* ScratchFilePath(const char* name) {
    // One buffer for all calls, so a kept pointer's text changes on the next call.
    static std::string path;
    if (scratchFolder.empty()) {
        scratchFolder = FindScratchFolder();
        // An empty folder becomes "/", which is not looked up again.
        if (scratchFolder.empty() || !platform::IsPathSeparator(scratchFolder.back())) scratchFolder += '/';
    }
    path = scratchFolder + (name ? name : "");
    return path.c_str();
}

void ResetScratchFolderForTest() {
    scratchFolder.clear();
    TempLevelPath = "TEMP.LEV";
}
