/*
 * Reads the game text table on first use and fills the player name, folder and category globals
 * from its section 6. Lookup finds a section's marker entry by the section number plus one, adds
 * the item number to reach the entry and strips the three-character prefix. Every Get calls Load
 * first, so the globals are set before any text is read. ResetForTest puts the globals back to
 * their built-in defaults and allows loading again.
 */
#include "game/GameText.h"

#include <cstring>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "game/ScratchFile.h"
#include "platform/Files.h"

const char* DefaultPlayerName = "Guest";
std::string HomemadeFolder;
std::string SaveFolder;
const char* CategoryNames[7] = {"Tutorial", "Easy",       "Medium",  "Difficult",
                                "Expert",   "Two Player", "Homemade"};

namespace {

constexpr int kPrefixLength = 3;
bool loaded = false;

// A folder of the game's own: relative names live under the scratch folder, like the saves.
std::string FolderUnderScratch(const char* name) {
    std::string folder = name ? name : "";
    if (!platform::IsAbsolutePath(folder)) folder = ScratchFilePath(folder.c_str());
    // Ends with a separator so file names can be appended directly; an empty result becomes "/".
    if (folder.empty() || !platform::IsPathSeparator(folder.back())) folder += '/';
    return folder;
}

}  // namespace

bool GameText::Loaded() { return loaded; }

void GameText::Load() {
    if (loaded) return;
    // Set before the loads below: Get calls Load again, and this flag makes that inner call return
    // at once instead of recursing.
    loaded = true;
    GKAddSourceFile("System.gkv", 0);
    GKText::Load(kBaseId, "Fanglerators.gkt", 0);
    DefaultPlayerName = Get(6, 0);
    const char* homemade = Get(6, 2);
    HomemadeFolder = homemade ? FolderUnderScratch(homemade) : std::string();
    SaveFolder = FolderUnderScratch(Get(6, 1));
    for (int k = 0; k < 7; ++k) CategoryNames[k] = Get(6, 3 + k);
}

const char* GameText::Get(int section, int item) { return Lookup(section, item); }

const char* GameText::Lookup(int section, int item) {
    Load();
    if (section < 0 || item < 0) return nullptr;
    uint32_t first = GKText::FindSection(kBaseId, '#', section + 1);
    if (first == 0) return nullptr;
    const char* text = GKText::GetString(first + static_cast<uint32_t>(item));
    if (!text) return nullptr;
    // An entry shorter than its prefix holds no text.
    if (std::strlen(text) < kPrefixLength) return "";
    return text + kPrefixLength;
}

void GameText::ResetForTest() {
    loaded = false;
    DefaultPlayerName = "Guest";
    HomemadeFolder.clear();
    SaveFolder.clear();
    const char* defaults[7] = {"Tutorial", "Easy", "Medium", "Difficult", "Expert", "Two Player", "Homemade"};
    for (int k = 0; k < 7; ++k) CategoryNames[k] = defaults[k];
}
