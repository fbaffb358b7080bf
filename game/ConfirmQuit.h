#pragma once

// Asks whether to quit (unless QuickExit is set) and ends the program on yes.
void ConfirmQuit();

// The question asked when the game text has none.
inline constexpr const char* kBuiltInQuitQuestion = "Do you really want to quit Fanglerators?";
