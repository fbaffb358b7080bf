#pragma once
#include <cstdint>

#include "simulation/world/SimContext.h"  // the game modes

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
