#include "game/FrontEndSteps.h"

#include "game/LoopSteps.h"
#include "game/PlayerRecord.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PlayfieldScreens.h"
#include "ui/GKIButton.h"

namespace {

std::vector<std::string> requests;

std::string Numbers(std::initializer_list<int64_t> values) {
    std::string text;
    for (int64_t v : values) text += " " + std::to_string(v);
    return text;
}

}  // namespace

void RecordStepRequest(const std::string& request) { requests.push_back(request); }

std::vector<std::string> TakeStepRequests() {
    std::vector<std::string> taken;
    taken.swap(requests);
    return taken;
}

void ResetStepRequests() { requests.clear(); }

void SignInStep(int32_t returnTo) {
    RecordStepRequest("SignInRun" + Numbers({returnTo}));
    Player.SetSignedIn(true);
    switch (returnTo) {
        case 3:
            PreferencesStep();
            break;
        case 4:
            PlayfieldFanglerRun();
            break;
        case 5:
            PlayfieldBuildRun();
            break;
        case 6:
            MainMenuRun();
            SignIn2PlayGamesStep();
            break;
        case 7:
            PlayfieldHowToRun();
            break;
        default:
            MainMenuRun();
            break;
    }
}
void SignIn2PlayGamesStep() { RecordStepRequest("SignIn2PlayGamesRun"); }
void Playfield2PlayStep() { RecordStepRequest("Playfield2PlayRun"); }
