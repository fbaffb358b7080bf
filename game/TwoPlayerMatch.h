#pragma once
#include <cstdint>

class GKHotspot;

// The two-player match's turns, clock and scores. A turn ends when its deadline passes while
// nothing runs and no dialog is open; the clock stands still through dialogs and runs.

inline constexpr uint32_t kTurnIndicator = 25002;
inline constexpr uint32_t kEndTurn = 25039;
inline constexpr uint32_t kClockTens = 25042, kClockSeconds = 25043, kClockTenths = 25044;
inline constexpr uint32_t kScore0 = 25048, kScore1 = 25049;
inline constexpr uint32_t kMarker0 = 25050, kMarker1 = 25051;
inline constexpr uint32_t kTurnSound = 3064;
inline constexpr uint32_t kPlayerColour[2] = {0x017878FF, 0x01FFA091};

// The match's other state: one owner, one reset.
struct TwoPlayerMatchState {
    int32_t remainingMs = 0;    // the turn's time left, never negative
    uint32_t seenDeadline = 0;  // the deadline and the time the clock saw last
    uint32_t seenNow = 0;
    int32_t levelBeforeMatch = -1;  // to go back to once the match ends (-1: none)
    int32_t lastLevelShown = -1;
    int32_t exitPending = 7;  // 2 once a match has ended and the screen must leave
};
TwoPlayerMatchState& TwoPlayerMatch();
void ResetTwoPlayerMatch();

// Per frame in GameMode 2: a new puzzle passes the turn; a deadline past passes it with the
// turn's sound, the colours and the message naming who plays.
void TwoPlayerTurnTimer();
// The clock catches up with the platform clock; a gap of more than half a second (a dialog, a
// run) moves the deadline by the gap. Returns `flags`.
uint32_t UpdateTurnClock(GKHotspot* hotspot, uint32_t flags);
void SetTurnClock(int32_t ms);
// The indicator shows the current player and the bin's state; the markers, the caption and the
// playfield follow when it changes (or when called without a hotspot).
uint32_t UpdateTurnIndicator(GKHotspot* hotspot, uint32_t flags);
// The playfield's background takes the current player's colour.
void SetPlayerColour();
// The solved run's score: the match goes on with the next puzzle or ends. True when handled.
bool ScoreSolvedRun();
// The score message of a match one game from its end: 1 the first button, 0 the second.
int32_t ShowScoreMessage(bool player0Leads);

// The strip's offset a counter button draws at: its digit's place plus the offset and the roll,
// wrapped by ten digits when negative; -1 for another button.
int32_t RollingCounterPosition(uint32_t id);
void DrawRollingCounter(GKHotspot* hotspot);
