#pragma once
#include <cstdint>

// The game's start-up, called once by the entry: returns when the main loop ends. When another
// copy runs, it ends the process (code 0) without touching any file.
void GameMain();
// The main window as the game makes it: its title, styles, full screen at 800 x 600 in 16 bits.
void CreateMainWindow();
// Mounts the volumes, loads the game text, shows the splash and sets the palettes.
void LoadGameData();
// The window layer's WM_COMMAND hook: nothing to do in this game.
void HandleWindowCommand(uint32_t commandId);
