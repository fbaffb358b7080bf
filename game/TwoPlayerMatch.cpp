/*
 * Runs the two-player match on top of TwoPlayerState's turn record and a file-wide
 * TwoPlayerMatchState. TwoPlayerTurnTimer passes the turn each frame when a new level opens or the
 * deadline passes, and UpdateTurnClock derives remainingMs from the deadline, pushing the deadline
 * on across pauses. ScoreSolvedRun scores a solved run and then either ends the match or opens the
 * next level for the other player. The clock digits and scores are rolling strips whose offsets
 * RollingCounterPosition works out from remainingMs and the scores, while UpdateTurnIndicator
 * keeps the indicator and markers in step with the player and the parts bin.
 */
#include "game/TwoPlayerMatch.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/GKInputState.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/PartsBin.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/RunControl.h"
#include "game/Screens.h"
#include "game/TextFormat.h"
#include "game/TwoPlayerState.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "platform/Clock.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIButton.h"

namespace {

constexpr int32_t kTwoPlayerCategory = 5;
constexpr uint32_t kStandStillMs = 500;
constexpr uint32_t kRedrawAllHotspots = 64398;
constexpr uint32_t kIndicatorFramesPerPlayer = 5;
constexpr uint32_t kLargeBinOpen = GKHS_DISABLED;  // the open-bin button is out while the large bin shows
constexpr GKRect kPlayfieldArea{56, 44, 568, 378};

// The match's file-wide state; ResetTwoPlayerMatch replaces it with defaults.
TwoPlayerMatchState match;

TwoPlayerTurn& T() { return TwoPlayerState(); }
bool MachineRunning() { return Sim().runState == kRunStateRunning; }
// The signed difference stays right across the 32-bit clock's wrap: now 5 against deadline
// 0xFFFFFFF0 gives 21, so it counts as reached.
bool Reached(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }
void ClearTurnParts() { T().pendingPart = T().newPart = T().movedPart = nullptr; }

// A counter's strip: its sequence, the height of a digit and the offset.
struct CounterStrip {
    uint32_t id;
    int32_t sequence, digitHeight, offset;
};
constexpr CounterStrip kStrips[] = {
    {kClockTens, 33, 36, -10}, {kClockSeconds, 33, 36, -10}, {kClockTenths, 33, 36, -10},
    {kScore0, 31, 18, -5},     {kScore1, 31, 18, -5},
};

const CounterStrip* StripOf(uint32_t id) {
    for (const CounterStrip& s : kStrips)
        if (s.id == id) return &s;
    return nullptr;
}

// The roll of a clock digit about to change: (m - start) x 0.24 pixels once m passes start + 1.
int32_t Roll(int32_t m, int32_t start) { return m > start ? (m - start) * 24 / 100 : 0; }

// The match's message buffer takes a text from data with the caller's names filled in.
void SetMessage(const char* format, std::initializer_list<const char*> args) {
    // FormatText already keeps the text within the buffer's size minus one, so this copy never
    // cuts it, and "%s" stops the text from being read as a format.
    const std::string text = FormatText(format, args, sizeof T().message);
    std::snprintf(T().message, sizeof T().message, "%s", text.c_str());
}

// Replays the solved run while the first button of the message is chosen.
void ReplayWhileAsked(int32_t (*ask)()) {
    // ask returns 1 for the first button; each replay restarts the run and runs it until it stops
    // before asking again.
    while (ask() == 1) {
        ResetRun();
        Sim().runState = kRunStateRunning;
        RunUntilStopped();
    }
}

}  // namespace

TwoPlayerMatchState& TwoPlayerMatch() { return match; }
void ResetTwoPlayerMatch() { match = TwoPlayerMatchState{}; }

void SetPlayerColour() { Sim().context.SetLevelBackground(kPlayerColour[T().currentPlayer == 1 ? 1 : 0]); }

void TwoPlayerTurnTimer() {
    if (GameMode() != kModeTwoPlayer) return;
    TwoPlayerTurn& t = T();
    // A new level passes the turn and sets the deadline to now, so the check below starts a fresh
    // turn as soon as no dialog or run is in the way.
    if (CurrentLevelIndex != t.lastLevel) {
        t.lastLevel = CurrentLevelIndex;
        t.currentPlayer = 1 - t.currentPlayer;
        t.deadline = platform::TimeGetTime();
    }
    // A passed deadline waits while a dialog is open or the machine runs.
    if (!Reached(platform::TimeGetTime(), t.deadline) || DialogDepth > 0 || MachineRunning()) return;
    t.currentPlayer = 1 - t.currentPlayer;
    t.clockRunning = 0;
    GKSoundPlay(kTurnSound, 0, 0, 0, -1, 0);
    SetPlayerColour();
    // For example, turnSeconds 60 gives 60000 ms, which goes on the clock and later onto the
    // deadline.
    const int32_t turnMs = t.turnSeconds[t.currentPlayer] * 1000;
    SetTurnClock(turnMs);
    InvalidateView(Sim(), 1);
    RedrawPlayfield(Sim());
    SetMessage(GameText::Get(3, 4), {t.name[t.currentPlayer]});
    ShowMessage(t.message, GameText::GetCommon(0), nullptr);
    // The deadline is set only after the message closes, so the time spent reading it is not taken
    // from the turn.
    t.deadline = platform::TimeGetTime() + uint32_t(turnMs);
    RedrawPlayfield(Sim());
    ClearTurnParts();
    t.clockRunning = 1;
}

uint32_t UpdateTurnClock(GKHotspot*, uint32_t flags) {
    // A run is a gap: the clock is not seen while the machine runs.
    if (MachineRunning()) return flags;
    TwoPlayerTurn& t = T();
    const uint32_t now = platform::TimeGetTime();
    // If the deadline has not changed and more than 500 ms have passed since the last look, the
    // gap is added. Seen at 10000 and now 13000, a deadline of 40000 becomes 43000; since runs
    // return early, a run shows up here afterwards as such a gap.
    if (t.deadline == match.seenDeadline && now - match.seenNow > kStandStillMs)
        t.deadline += now - match.seenNow;
    match.seenDeadline = t.deadline;
    match.seenNow = now;
    // The unsigned difference read as signed goes negative once the deadline is past, and is
    // clamped to 0.
    match.remainingMs = std::max(int32_t(t.deadline - now), 0);
    return flags;
}

void SetTurnClock(int32_t ms) {
    GKHotspotSendMessage(kTurnIndicator, 0);
    // A negative ms leaves the time as it is and only redraws. Each listed hotspot with a buffer
    // is drawn clipped to its own bounds, and the buffer's clip is put back afterwards.
    if (ms >= 0) match.remainingMs = ms;
    for (GKHotspot* h = GKHotspotFind(0, 0); h; h = h->next) {
        if (!h->buffer) continue;
        const GKRect clip = h->buffer->Clip();
        h->buffer->SetClipRectXYWH(h->Bounds().x, h->Bounds().y, h->Bounds().w, h->Bounds().h);
        GKHotspotCallDraw(h);
        h->buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
    }
}

uint32_t UpdateTurnIndicator(GKHotspot* hotspot, uint32_t flags) {
    // Without a hotspot, the indicator is found by id and always updated; with one, the update
    // stops when the frame is already right.
    auto* indicator = dynamic_cast<GKIButton*>(hotspot ? hotspot : GKFindButton(kTurnIndicator));
    if (!indicator) return flags;
    const PartsBin& bin = PartsBin::Instance();
    const bool higher = bin.contentHeight > bin.height;
    const bool large = GKHotspotGetFlags(kPfOpenLargeBin, 0) & kLargeBinOpen;
    // Bin part 0 is the small bin, 1 the small bin with content taller than it, 2 the large bin
    // and 4 the large bin overflowing. Player 1 with an overflowing large bin shows firstFrame + 5
    // + 4.
    const uint32_t binPart = large ? (higher ? 4 : 2) : (higher ? 1 : 0);
    const uint32_t frame =
        indicator->firstFrame + kIndicatorFramesPerPlayer * uint32_t(T().currentPlayer) + binPart;
    if (hotspot && frame == indicator->currentFrame) return flags;
    indicator->currentFrame = frame;
    indicator->redrawCount = 1;
    // Frame 1 marks the marker of the player whose turn it is.
    GKSetButtonFrameIndex(kMarker0, T().currentPlayer == 0 ? 1 : 0);
    GKSetButtonFrameIndex(kMarker1, T().currentPlayer == 1 ? 1 : 0);
    for (uint32_t id :
         {uint32_t(kPfScrollBar), uint32_t(kPfSmallBinBar), uint32_t(kPfLargeBinBar), uint32_t(kPfName)})
        GKHotspotSetRedraw(1, id, 0);
    RefreshPlayfieldCaption();
    AddEraseRect(Sim(), kPlayfieldArea, 1);
    return flags;
}

int32_t ShowScoreMessage(bool player0Leads) {
    TwoPlayerTurn& t = T();
    // A tie uses text 7 with no names. Otherwise text 5 gets the names with player 1's first when
    // player0Leads, and text 6 as its third argument.
    if (t.score[0] == t.score[1]) {
        SetMessage(GameText::Get(3, 7), {});
    } else {
        const char* first = t.name[player0Leads ? 1 : 0];
        const char* second = t.name[player0Leads ? 0 : 1];
        SetMessage(GameText::Get(3, 5), {first, second, GameText::Get(3, 6)});
    }
    return ShowMessage(t.message, GameText::Get(0, 8), GameText::Get(0, 11));
}

bool ScoreSolvedRun() {
    TwoPlayerTurn& t = T();
    t.clockRunning = 0;
    ++t.score[t.currentPlayer];
    // half is a majority: with 5 games it is 3, and the match ends when every game is played or
    // either side reaches 3.
    const int32_t s0 = t.score[0], s1 = t.score[1], half = t.gamesPerMatch / 2 + 1;
    if (s0 + s1 >= t.gamesPerMatch || s0 >= half || s1 >= half) {
        // The higher score wins, and player 0 wins a tie.
        t.currentPlayer = s0 < s1 ? 1 : 0;
        SetMessage(GameText::Get(3, 11), {t.name[t.currentPlayer]});
        // Any answer but the first, Escape too, ends the match.
        ReplayWhileAsked(
            [] { return ShowMessage(TwoPlayerState().message, GameText::Get(0, 8), GameText::Get(0, 12)); });
        ResetRun();
        SetGameMode(kModeMenu);
        // exitPending 2 tells the screen it must leave.
        match.exitPending = 2;
        Player.MarkSolved();
        return true;
    }
    // A side one win from the match (2 of 3 in a 5-game match) gets the score message in place of
    // the plain one.
    if (s0 == half - 1) {
        ReplayWhileAsked([] { return ShowScoreMessage(true); });
    } else if (s1 == half - 1) {
        ReplayWhileAsked([] { return ShowScoreMessage(false); });
    } else {
        SetMessage(GameText::Get(3, 10), {t.name[t.currentPlayer]});
        ReplayWhileAsked(
            [] { return ShowMessage(TwoPlayerState().message, GameText::Get(0, 8), GameText::Get(0, 11)); });
    }
    ResetRun();
    // The other player takes the next puzzle. The deadline is set to now both before and after the
    // level opens and its title card shows, so the next turn's clock counts from the end of all
    // this.
    t.currentPlayer = 1 - t.currentPlayer;
    t.clockRunning = 1;
    Player.MarkSolved();
    ClearTurnParts();
    t.deadline = platform::TimeGetTime();
    OpenLevel(Player.NextLevel(kTwoPlayerCategory), kModeTwoPlayer);
    GKClearInput();
    PartsBin::Instance().Rebuild(1);
    GKHotspotDrawAll(kRedrawAllHotspots, 0);
    InvalidateView(Sim(), 1);
    TitleCardStep();
    t.deadline = platform::TimeGetTime();
    Sim().runState = kRunStateStopped;
    return true;
}

int32_t RollingCounterPosition(uint32_t id) {
    const CounterStrip* strip = StripOf(id);
    if (!strip) return -1;
    const int32_t remaining = match.remainingMs;
    int32_t digit = 0, roll = 0;
    // At 45999 ms the seconds digit is 5, and the roll (999 - 850) x 24 / 100 = 35 places the
    // strip at 5 x 36 - 10 + 35 = 205, almost at 6's place of 206. By 45850 it has rolled down to
    // 170.
    switch (id) {
        case kClockTens:
            digit = remaining / 10000;
            roll = Roll(remaining % 10000, 9850);
            break;
        case kClockSeconds:
            digit = (remaining / 1000) % 10;
            roll = Roll(remaining % 1000, 850);
            break;
        case kClockTenths:
            digit = (remaining / 100) % 10;
            break;
        default:
            digit = T().score[id == kScore0 ? 0 : 1];
            break;
    }
    int32_t position = digit * strip->digitHeight + strip->offset + roll;
    // A zero digit sits at the negative offset and wraps by ten digits, for example -10 + 360 =
    // 350 on a clock strip.
    if (position < 0) position += 10 * strip->digitHeight;
    return position;
}

void DrawRollingCounter(GKHotspot* hotspot) {
    auto* b = dynamic_cast<GKIButton*>(hotspot);
    const int32_t position = b ? RollingCounterPosition(b->id) : -1;
    GKAnim* anim = b ? b->OwnerAnim() : nullptr;
    // Nothing is drawn for a button without a strip, without an anim, or without a buffer.
    if (position < 0 || !anim || !b->buffer) return;
    const int32_t frame = anim->GetSequenceStart(StripOf(b->id)->sequence);
    if (frame < 0) return;
    const GKRect r = b->Bounds();
    const GKRect clip = b->buffer->Clip();
    GKBuffer* previous = GKBuffer::SelectBuffer(b->buffer);
    b->buffer->SetClipRectXYWH(r.x, r.y, r.w, r.h);
    // The strip is drawn shifted up by position and clipped to the button, so only one digit's
    // window shows through.
    anim->Draw(frame, r.x, r.y - position, 0);
    b->buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
    GKBuffer::SelectBuffer(previous);
}
