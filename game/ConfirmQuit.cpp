#include "game/ConfirmQuit.h"

#include <cstdio>

#include "core/GKConfig.h"
#include "game/GameExit.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/MainWindow.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/GKMessageBox.h"
#include "ui/GKWindow.h"

namespace {

// The system box, for a minimised game and when the game's own box cannot be shown.
bool AskWithSystemBox(const char* question) {
    int answer = GKMessageBox(platform::MB_YESNO, GameBoxCaption(), "%s", question);
    // A question that cannot be asked never keeps the program from closing.
    if (answer == 0) std::fprintf(stderr, "The quit question cannot be shown on this display: quitting.\n");
    return answer == platform::IDYES || answer == 0;
}

}  // namespace

void ConfirmQuit() {
    const bool bySystem = platform::TakeSystemEndRequest();
    if (GKGetProfileInt(nullptr, "QuickExit", 0, nullptr) != 0) GameExit();
    const char* question =
        PuzzleModified && Sim().context.InBuilderOrTrialRun() ? GameText::Get(2, 1) : GameText::Get(0, 9);
    // Without a question the program could never be closed: ask the built-in one.
    if (!question || !*question) question = kBuiltInQuitQuestion;
    // While the question shows, a second close changes nothing; the system asking again (a
    // second termination signal) is the answer yes, and the exit steps run.
    if (GenericBoxText() == question) {
        if (bySystem) SetDialogResult(0, 1);
        return;
    }
    bool yes;
    platform::WindowId frame = MainWindow::Frame();
    if (frame && platform::IsWindowMinimised(frame)) {
        yes = AskWithSystemBox(question);
    } else {
        // Yes is the first button pressed: a box ended by Escape without a press (a held
        // Escape) keeps the game.
        int32_t answer = ShowMessage(question, GameText::GetCommon(2), GameText::GetCommon(3));
        yes = answer == -1 ? AskWithSystemBox(kBuiltInQuitQuestion) : answer == 1;
    }
    if (yes) GameExit();
}
