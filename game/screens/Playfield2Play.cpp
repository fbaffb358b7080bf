/*
 * Runs the two-player screen as a layer over the shared playfield code. Playfield2PlayRun starts a
 * match when the game is in any other mode, then switches to the screen's interface. It shows the
 * title card when a match starts or when the level differs from the one last shown.
 * Playfield2PlayInit runs PlayfieldInit first and then attaches the rolling counters, the turn
 * clock and the turn indicator. Playfield2PlayProcessLogic handles save/load, the idle pass, quit
 * and end turn itself and passes every other id to PlayfieldProcessLogic, checking the match's
 * exitPending afterwards.
 */
#include "game/screens/Playfield2Play.h"

#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/TwoPlayerMatch.h"
#include "game/TwoPlayerState.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKBitmapTable.h"
#include "platform/Clock.h"
#include "ui/GKIButton.h"

namespace {

constexpr int32_t kTwoPlayerCategory = 5;
constexpr uint32_t kTableFlags = 0x181;
constexpr uint32_t kClockFlags = GKHS_TRACK | GKHS_GROUPWATCH | GKHS_ALWAYSDRAW;
// The three clock digits and the two scores; each of them is drawn by DrawRollingCounter.
constexpr uint32_t kCounters[] = {kClockTens, kClockSeconds, kClockTenths, kScore0, kScore1};

TwoPlayerMatchState& M() { return TwoPlayerMatch(); }

void StartMatch() {
    // The current level is kept only when it lies before the two-player category's first level, so
    // BackToMenu can return to it; anything else stores -1, which BackToMenu skips.
    M().levelBeforeMatch =
        CurrentLevelIndex < int32_t(CategoryStart[kTwoPlayerCategory]) ? CurrentLevelIndex : -1;
    // Once the category is done, the level cycles through it by the player's two-player counter,
    // e.g. counter 7 with size 3 selects start + 1. The size check keeps the modulo away from
    // zero.
    if (IsCategoryDone(kTwoPlayerCategory) && CategorySize(kTwoPlayerCategory) > 0)
        Player.SelectLevel(
            int32_t(CategoryStart[kTwoPlayerCategory]) +
            int32_t(Player.GetTwoPlayerCounter() % uint32_t(CategorySize(kTwoPlayerCategory))));
    OpenLevel(Player.NextLevel(kTwoPlayerCategory), kModeTwoPlayer);
    // The turn state is reset only after the level is open: player 0 moves first and both scores
    // start at 0.
    TwoPlayerTurn& t = TwoPlayerState();
    t.lastLevel = -1;
    t.currentPlayer = 0;
    t.newPart = t.movedPart = nullptr;
    t.score[0] = t.score[1] = 0;
    SetPlayerColour();
    // The deadline starts at the current time, and the clock is updated once before the screen
    // draws.
    t.deadline = platform::TimeGetTime();
    UpdateTurnClock(nullptr, 0);
}

void BackToMenu() {
    if (M().levelBeforeMatch >= 0) Player.SelectLevel(M().levelBeforeMatch);
    MainMenuRun();
}

}  // namespace

void Playfield2PlayRun() {
    bool titleDue = false;
    if (GameMode() != kModeTwoPlayer) {
        StartMatch();
        titleDue = true;
    }
    // A title card is also due when the level changed since the last visit, even within a running
    // match.
    if (CurrentLevelIndex != M().lastLevelShown) titleDue = true;
    M().lastLevelShown = CurrentLevelIndex;
    MountScreenVolume("Playfield2Play.gkv");
    // The tray table is held only across the interface switch and removed right after it; a failed
    // load leaves tray null and is skipped.
    GKBitmapTable* tray = GKBitmapTable::Load("Playfield2PlayTray.gkb", kTableFlags);
    SwitchInterface("Playfield2Play.gki", Playfield2PlayProcessLogic, Playfield2PlayInit, nullptr);
    if (tray) tray->Remove();
    SetLoopMode(1);
    if (titleDue) TitleCardStep();
}

void Playfield2PlayInit(ProgInterface* interface, const char* name) {
    PlayfieldInit(interface, name);
    for (uint32_t id : kCounters)
        if (GKHotspot* h = GKHotspotFind(id, 0)) h->drawCallback = DrawRollingCounter;
    // Only the tens digit receives messages and tracks the group; the other digits and the scores
    // just always draw.
    if (GKHotspot* clock = GKHotspotFind(kClockTens, 0)) {
        clock->messageCallback = UpdateTurnClock;
        clock->RemoveFlags(GKHS_NOMESSAGE);
        clock->AddFlags(kClockFlags);
    }
    for (uint32_t id : {kClockSeconds, kClockTenths, kScore0, kScore1})
        GKHotspotSetFlags(GKHS_ALWAYSDRAW, id, 0);
    if (GKHotspot* indicator = GKHotspotFind(kTurnIndicator, 0)) {
        indicator->messageCallback = UpdateTurnIndicator;
        indicator->RemoveFlags(GKHS_NOMESSAGE);
    }
    // A call with no hotspot sets the indicator's first state before any message arrives.
    UpdateTurnIndicator(nullptr, 0);
}

uint32_t Playfield2PlayProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kPfSaveLoad:
            FanglerSelectShow(0);
            break;
        // The idle id updates the turn clock on every pass before the shared logic advances the
        // run indicator.
        case 0xFFFFFFFFu:
            UpdateTurnClock(nullptr, 0);
            PlayfieldProcessLogic(id, flags);
            break;
        case kPfQuit:
            // Only a choice of 1 quits; the previous level is restored before the game mode
            // changes to the menu.
            if (ShowMessage(GameText::Get(3, 17), GameText::GetCommon(0), GameText::GetCommon(1)) == 1) {
                BackToMenu();
                SetGameMode(kModeMenu);
            }
            break;
        case kEndTurn:
            // Ending a turn only moves the deadline to the current time, the same value a match
            // starts with.
            TwoPlayerState().deadline = platform::TimeGetTime();
            break;
        default:
            PlayfieldProcessLogic(id, flags);
            // Moving exitPending from 2 to 7 makes this return to the menu happen once, because
            // later passes no longer see 2.
            if (M().exitPending == 2) {
                M().exitPending = 7;
                BackToMenu();
            }
            break;
    }
    return flags;
}
