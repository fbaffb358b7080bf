#pragma once
#include <cstdint>

struct Part;

// A two-player turn's parts and its end. In a turn a player may take one new part from the bin
// and move one part already placed. Outside GameMode 2 nothing here restricts anything.
struct TwoPlayerTurn {
    uint32_t deadline = 0;        // timeGetTime at which the turn ends
    Part* newPart = nullptr;      // taken from the bin and placed in this turn
    Part* movedPart = nullptr;    // a placed part moved in this turn
    Part* pendingPart = nullptr;  // taken from the bin and not yet placed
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
