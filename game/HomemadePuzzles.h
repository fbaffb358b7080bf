#pragma once
#include <cstdint>
#include <string>

// The home-made puzzles' files in the user puzzle folder (HomemadeFolder): "Home%04d.kog" under
// the first number free, or a name the player chose. Every save writes the machine on the
// playfield and loads the file back at once, so the playfield shows exactly what was written.

inline constexpr int32_t kLastHomeNumber = 9999;

struct HomemadeSaveState {
    std::string defaultName;           // the name a save without one uses
    std::string keptName, keptFolder;  // as they were when the save screen opened (its Cancel)
    bool firstRowIsNew = false;        // the save screen's row 0 stands for a new file
};
HomemadeSaveState& HomemadeSave();
void ResetHomemadeSave();

// "Home%04d.kog".
std::string HomeFileName(int32_t n);
// A name joined to a folder (with or without its trailing separator).
std::string JoinFolder(const std::string& folder, const std::string& name);
std::string HomemadePath(const std::string& name);
// The first n from 1 to 9999 whose "Home%04d.kog" the user puzzle folder lacks (names compared
// ignoring case; the folder is listed once); 10000 when every one exists.
int32_t FindFreeHomeNumber();
// The name with ".kog" added, unless it ends in it already (in any case).
std::string WithKogExtension(const std::string& name);
// False for a name no puzzle file may take: empty, "." or "..", holding a separator or a control
// character, or starting with '.'.
bool IsPlainFileName(const std::string& name);

// Saves under a name in the user puzzle folder (null: the default name), the name field 23012 of
// the screen, when it has one, naming the puzzle. 1 saved and loaded back, the puzzle then not
// modified; 0 failed (the message shown, the file on disk and the builder as they were).
int32_t SaveFanglerWriteFile(const char* name);
// The message after a failed save (kind 2: the file could not be written).
void SaveErrorMessage(int32_t kind);
// The tutorial's save, under the next free number; true when saved.
[[nodiscard]] bool SaveTutorialFangler();
