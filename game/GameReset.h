#pragma once

// Puts the game layer back to its start, in its shutdown order: the main window with its buffers
// and windows, the program loops and the frame-rate overlay, the game texts, the scratch folder,
// the quit request, then the simulation's world (parts, pools, push queue, run state; the hooks
// the game filled are kept).
void ResetGame();

// Every layer's reset, top down (game, ui, graphics, sound, core, platform): the state of a
// process that has just started, so that one process can run the game again and again (tests,
// checkers running many puzzles).
void ResetAllLayers();
