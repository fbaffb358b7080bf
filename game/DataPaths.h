#pragma once
#include <cstdint>

// Where the game's data lies: the candidate folders on the search path, the data root found by
// the help file "Fanglerators.hlp", and the check that runs before file opens and asks for the
// data disc (a mounted volume) until the data is found or the player quits.

// Removes the data folders (search priority 10), checks for the data when the help file is not
// found, adds the seven candidates again and installs CheckDataCD as the file-open hook.
void MountDataPaths();
// Candidate i (1 to 7): ".", then InstallPath and CDPath of the program INI, of "Fennic.ini" and
// of the registry store ("" when the key is missing); null for any other i.
const char* GetDataPathCandidate(int i);
// The folder holding a readable, non-empty help file, or null. Mode 0 looks along the search
// path; mode 1 looks there, then scans the mounted volumes; other modes only scan. A volume found
// by the scan has its path written as CDPath into each store that already holds a non-empty one.
const char* FindCDRoot(int mode);
// The file-open hook, also called with (null, null) after each message box and when a volume
// arrives. Skips wave files (and a volume opened right after one), writes, an open while the
// game's box shows and any call within 5 s of the last check; otherwise searches three times and
// then asks for the disc until the data is found (the data folders are then mounted again) or
// the player quits (the program ends).
void CheckDataCD(const char* path, const char* mode);
// True while the check searches or asks.
bool DataPromptActive();

// Back to the start: no check made yet (tests).
void ResetDataPathsForTest();
