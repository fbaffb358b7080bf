#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GKHotspot;

// Steps the front end's screens call into modules not in the program yet: sign-in, the two-player
// set-up and match. Each does what the program can do without its module and records what it was
// asked, so that tests read the screens' requests in order.

// Signs in the player whose record is loaded and goes on to the screen `returnTo` names.
void SignInStep(int32_t returnTo);
void SignIn2PlayGamesStep();  // the two-player set-up
void Playfield2PlayStep();    // the two-player match's playfield

// Records a request of a step ("Name arg arg").
void RecordStepRequest(const std::string& request);
// The requests recorded since the last call, oldest first; the record is emptied.
std::vector<std::string> TakeStepRequests();
void ResetStepRequests();
