#pragma once
#include <cstdint>

class ProgInterface;

// The two-player set-up: a dialog for the number of games of a match, then one for each player's
// name and seconds per turn, with back and next between them; next on the second player starts
// the match. Each dialog's result + 10000 goes to its handler once the dialog has ended.
void SignIn2PlayGamesRun();
void SignIn2PlayRun();
void SignIn2PlayGamesInit(ProgInterface* interface, const char* name);
uint32_t SignIn2PlayGamesProcessLogic(uint32_t id, uint32_t flags);
void SignIn2PlayInit(ProgInterface* interface, const char* name);
uint32_t SignIn2PlayProcessLogic(uint32_t id, uint32_t flags);
void ShowGamesPerMatch();
void ShowTurnSeconds();
void ShowPlayerName();
void StorePlayerName();

// The player whose dialog shows: 0 or 1; -1 backed out before the first, 2 past the last.
int32_t& SignIn2PlayIndex();
void ResetSignIn2Play();
