#pragma once
#include <string>

// The folder of the game's own files (saves, home-made puzzles, the scratch level): the
// "InstallPath" that the shared "Fennic.ini" or the program's registry store gives, else the
// user's data folder (created with its parents). Computed once. Returns folder + name; the text
// stays valid until the next call.
const char* ScratchFilePath(const char* name);

// Full path of the scratch level file; "TEMP.LEV" until the game's data is loaded.
extern std::string TempLevelPath;

void ResetScratchFolderForTest();
