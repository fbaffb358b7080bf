#pragma once
#include <cstdint>

// GameMode values.
constexpr int32_t kModePuzzle = 0;     // a built-in puzzle
constexpr int32_t kModeBuilder = 1;    // the puzzle builder
constexpr int32_t kModeTwoPlayer = 2;  // a two-player match
constexpr int32_t kModeHelpPick = 3;   // one help-cursor pick
constexpr int32_t kModeHowTo = 6;      // the how-to tutorial
constexpr int32_t kModeMenu = 7;       // no puzzle screen
constexpr int32_t kModeTrialRun = 8;   // the builder's scratch file played as a puzzle
constexpr int32_t kModeReload = 9;     // a reload that leaves the puzzle's own unlocked parts placed
constexpr int32_t kModeStartUp = 10;   // before any screen set a mode

// 1 and 6: the whole machine stays on the playfield for editing.
bool IsBuilderMode(int32_t mode);
// GameMode, which the simulation's context holds: its one writer in the game.
void SetGameMode(int32_t mode);

// Empties the playfield, loads a level file (null: the one loaded last) and prepares its parts for
// the mode: the play modes put every part the puzzle does not lock into the parts bin, the builder
// modes leave the machine placed. The machine is left stopped in its start state.
void OpenLevel(const char* path, int32_t mode);
// The next level of the player's category, in the current mode.
void OpenNextLevel();
// The empty playfield with the default level settings.
void ResetPlayfield();
void PreparePuzzleParts();
void PrepareBuilderParts();
