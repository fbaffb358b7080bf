#include "game/ConfirmQuit.h"

#include <cstdio>

#include "core/GKConfig.h"
#include "game/GameExit.h"
#include "game/GameText.h"
#include "game/ProgramLoop.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/GKMessageBox.h"
#include "ui/GKWindow.h"

namespace {

bool BuilderMode() { return GameMode == 1 || GameMode == 6 || GameMode == 8; }

}  // namespace

void ConfirmQuit() {
    if (GKGetProfileInt(nullptr, "QuickExit", 0, nullptr) != 0) GameExit();
    const char* question = PuzzleModified && BuilderMode() ? GameText::Get(2, 1) : GameText::Get(0, 9);
    // Without a question the program could never be closed: ask the built-in one.
    if (!question || !*question) question = kBuiltInQuitQuestion;
    // The game's own message box is not in the program yet; the system box asks in every state.
    const char* caption = GameText::GetCommon(13);
    if (!caption) caption = "Fanglerators";
    int answer = GKMessageBox(platform::MB_YESNO, caption, "%s", question);
    // A question that cannot be asked never keeps the program from closing.
    if (answer == 0) std::fprintf(stderr, "The quit question cannot be shown on this display: quitting.\n");
    if (answer == platform::IDYES || answer == 0) GameExit();
}
