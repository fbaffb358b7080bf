#pragma once

// Set by GameExit: ends the main loop.
extern int QuitRequested;

// The one normal way out: shuts the game down, deletes the scratch level, remembers the player
// and ends the process with `exitCode` (0 but for a quit at the data-disc prompt).
[[noreturn]] void GameExit(int exitCode = 0);
// After an internal failure: tells the player and ends at once with code 3, writing nothing.
[[noreturn]] void FatalError();

// When the game's data cannot be read: tells the player which file and why (`reason` reads after
// "cannot be read: "), and ends at once with kDataSetUnreadableExit, writing nothing.
constexpr int kDataSetUnreadableExit = 2;
[[noreturn]] void DataSetUnreadable(const char* file, const char* reason);
