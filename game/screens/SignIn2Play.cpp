/*
 * Runs the two-player set-up as a chain of modal dialogs that share the two-player turn record and
 * a module-wide player index. Each handler ends its dialog with a button id. RunSetupDialog then
 * calls the same handler again with that id plus kAfterDialog, and that second call opens the next
 * dialog, so the chain runs as nested calls. The player index picks which name and seconds the
 * player dialog edits, and it decides where back and next lead.
 */
#include "game/screens/SignIn2Play.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/GameText.h"
#include "game/Screens.h"
#include "game/TwoPlayerState.h"
#include "game/screens/Playfield2Play.h"
#include "game/screens/ScreenButtons.h"
#include "ui/GKIEditButton.h"

namespace {

enum SetupButton : uint32_t {
    kGamesCancel = 31001,
    kFewerGames = 31002,
    kMoreGames = 31003,
    kGamesOk = 31004,
    kGamesShown = 31006,
    kBack = 31101,
    kMoreSeconds = 31102,
    kFewerSeconds = 31103,
    kSecondsShown = 31104,
    kNext = 31105,
    kPlayerCaption = 31106,
    kNameField = 31108,
};

// Added to a dialog's result so its handler can tell the after-dialog call from a button press
// inside the dialog: OK's 31004 comes back as 41004.
constexpr uint32_t kAfterDialog = 10000;
constexpr int32_t kMinGames = 1, kMaxGames = 9;
// Seconds move in steps of 5 within 10..90. ShowTurnSeconds clamps after each step, so a stored 88
// raised to 93 shows 90, and 12 lowered to 7 shows 10.
constexpr int32_t kMinSeconds = 10, kMaxSeconds = 90, kSecondsStep = 5;

int32_t playerIndex = 0;

TwoPlayerTurn& T() { return TwoPlayerState(); }
// Between dialogs the index can be -1 or 2. Clamping keeps these accessors inside the two-entry
// arrays.
int32_t& Seconds() { return T().turnSeconds[std::clamp(playerIndex, 0, 1)]; }
char* Name() { return T().name[std::clamp(playerIndex, 0, 1)]; }

void ShowNumber(uint32_t id, const char* format, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    SetFieldText(id, text);
}

// Runs a set-up dialog, then gives its handler the result + 10000.
void RunSetupDialog(const char* name, uint32_t (*handler)(uint32_t, uint32_t),
                    void (*init)(ProgInterface*, const char*)) {
    MountScreenVolume("SignIn2Play.gkv");
    // Only a dialog that ran and ended with a result gets the follow-up call. A failed run, or a
    // dialog still open, leaves the chain where it is.
    if (!RunModalDialog(name, handler, init, nullptr)) return;
    if (DialogResult != DialogStillOpen) handler(uint32_t(DialogResult) + kAfterDialog, 0);
}

}  // namespace

int32_t& SignIn2PlayIndex() { return playerIndex; }
void ResetSignIn2Play() { playerIndex = 0; }

void SignIn2PlayGamesRun() {
    RunSetupDialog("SignIn2PlayGames.gki", SignIn2PlayGamesProcessLogic, SignIn2PlayGamesInit);
}

void SignIn2PlayRun() { RunSetupDialog("SignIn2Play.gki", SignIn2PlayProcessLogic, SignIn2PlayInit); }

void ShowGamesPerMatch() {
    T().gamesPerMatch = std::clamp(T().gamesPerMatch, kMinGames, kMaxGames);
    ShowNumber(kGamesShown, "%d", T().gamesPerMatch);
}

void ShowTurnSeconds() {
    Seconds() = std::clamp(Seconds(), kMinSeconds, kMaxSeconds);
    ShowNumber(kSecondsShown, "%2d", Seconds());
}

void ShowPlayerName() {
    for (int32_t p = 0; p < 2; ++p) {
        // A player with no name yet gets the preset text of their slot, text 12 or 13.
        if (T().name[p][0]) continue;
        const char* preset = GameText::Get(3, 12 + p);
        std::snprintf(T().name[p], sizeof T().name[p], "%s", preset ? preset : "");
    }
    if (auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kNameField)))
        field->SetMaxLength(int32_t(TwoPlayerTurn::kNameLength));
    SetFieldText(kNameField, Name());
    SetFieldText(kPlayerCaption, GameText::Get(3, playerIndex == 0 ? 14 : 15));
}

void StorePlayerName() {
    auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kNameField));
    if (!field) return;
    // Writes at most kNameLength characters plus the terminator, which matches the field's maximum
    // length set in ShowPlayerName.
    std::snprintf(Name(), TwoPlayerTurn::kNameLength + 1, "%s", field->GetText() ? field->GetText() : "");
}

void SignIn2PlayGamesInit(ProgInterface*, const char*) { ShowGamesPerMatch(); }

uint32_t SignIn2PlayGamesProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kGamesCancel:
        case kGamesOk:
            // Both buttons restart from the first player. The player dialog that OK opens
            // therefore shows player 0, even after an earlier back out to -1.
            playerIndex = 0;
            SetDialogResult(0, int32_t(id));
            break;
        case kFewerGames:
            T().gamesPerMatch = std::max(T().gamesPerMatch - 1, kMinGames);
            ShowGamesPerMatch();
            break;
        case kMoreGames:
            T().gamesPerMatch = std::min(T().gamesPerMatch + 1, kMaxGames);
            ShowGamesPerMatch();
            break;
        case kGamesCancel + kAfterDialog:
            playerIndex = 0;
            break;
        case kGamesOk + kAfterDialog:
            SignIn2PlayRun();
            break;
        default:
            break;
    }
    return flags;
}

void SignIn2PlayInit(ProgInterface*, const char*) {
    ShowTurnSeconds();
    ShowPlayerName();
}

uint32_t SignIn2PlayProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kNext:
            // The name is stored before the index moves, because Name() follows the index.
            StorePlayerName();
            ++playerIndex;
            SetDialogResult(0, int32_t(kNext));
            break;
        case kBack:
            StorePlayerName();
            --playerIndex;
            SetDialogResult(0, int32_t(kBack));
            break;
        case kMoreSeconds:
            if (Seconds() != kMaxSeconds) Seconds() += kSecondsStep;
            ShowTurnSeconds();
            break;
        case kFewerSeconds:
            if (Seconds() != kMinSeconds) Seconds() -= kSecondsStep;
            ShowTurnSeconds();
            break;
        case kBack + kAfterDialog:
            // Back from player 0 leaves -1 and returns to the games dialog. Back from player 1
            // shows player 0 again.
            if (playerIndex < 0)
                SignIn2PlayGamesRun();
            else
                SignIn2PlayRun();
            break;
        case kNext + kAfterDialog:
            // Next on player 1 reaches 2 and starts the match. From player 0 the dialog reopens
            // for player 1.
            if (playerIndex >= 2)
                Playfield2PlayRun();
            else
                SignIn2PlayRun();
            break;
        default:
            break;
    }
    return flags;
}
