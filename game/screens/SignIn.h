#pragma once
#include <cstdint>
#include <map>
#include <string>

class GKHotspot;
class ProgInterface;

// Sign-in: the players found in the save folder, a name field, creating a player with a new
// numbered save, deleting one, and signing the chosen one in. Afterwards the screen that asked
// for a player follows: 2 the main menu, 3 preferences, 4 puzzle play, 5 the builder, 6 the
// two-player set-up, 7 the how-to tutorial.
void SignInRun(int32_t returnTo);
void SignInInit(ProgInterface* interface, const char* name);
uint32_t SignInProcessLogic(uint32_t id, uint32_t flags);
// Lists the players of the save folder in list 15010 and selects the current one.
void SignInFillUserList();
void DrawSignInScrollBar(GKHotspot* hotspot);

// The save number of a file name the game writes ("Fanglerators.sav" 0, "Fanglerators07.sav" 7,
// 1 to 100, case ignored), or -1 for any other name.
int32_t SaveNumberOfFile(const char* fileName);

struct SignInStateRecord {
    int32_t returnTo = 2;
    std::map<uint32_t, std::string> files;  // each listed save number's file, as the listing spells it
};
SignInStateRecord& SignInState();
void ResetSignIn();
