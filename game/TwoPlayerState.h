#pragma once
#include <cstddef>
#include <cstdint>

struct Part;

// A two-player turn's parts and its end. In a turn a player may take one new part from the bin
// and move one part already placed. Outside GameMode 2 nothing here restricts anything.
// The match's settings (games, seconds per turn, names) keep their values from one set-up to
// the next within a run.
struct TwoPlayerTurn {
    static constexpr size_t kNameLength = 10;
    static constexpr size_t kMessageLength = 256;

    int32_t lastLevel = -1;       // the absolute level the turn timer saw last (-1: a new match)
    int32_t currentPlayer = 0;    // 0 or 1
    uint32_t deadline = 0;        // timeGetTime at which the turn ends
    int32_t clockRunning = 0;     // 1 while a turn's clock runs
    int32_t gamesPerMatch = 0;    // 1 to 9 once set up
    int32_t turnSeconds[2] = {};  // 10 to 90 once set up
    char name[2][kNameLength + 1] = {};
    char message[kMessageLength] = {};  // the score message last formatted
    Part* newPart = nullptr;            // taken from the bin and placed in this turn
    Part* movedPart = nullptr;          // a placed part moved in this turn
    Part* pendingPart = nullptr;        // taken from the bin and not yet placed
    int32_t score[2] = {};              // games won by player 0 and player 1
};

TwoPlayerTurn& TwoPlayerState();
void ResetTwoPlayerState();

// The bin rules.
void NoteTakenPart(Part* part);
void NotePlacedPart(Part* part);
bool CanTakePart();
// The editor's rules: which part may be touched, and the note of the one moved.
bool CanTouchPartThisTurn();
void RecordTurnMove();
// Once the turn is over, what the player holds is dropped where it is or goes back to the bin.
void ExpireHeldPart();
