// The game on the in-memory back-end: with the AutoCheck setting on, the batch checker checks the
// built-in puzzles and ends the program; the log's path is printed.
#include "game/GameExit.h"
#include "game/GameMain.h"
#include "platform/Clock.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "ui/GKApp.h"

int main(int argc, char** argv) {
    platform::UseHeadlessBackend();
    // Time is the game's own pace: a wait moves the clock on at once.
    platform::UseVirtualClock(true);
    // The desktop the game's 800 x 600 full screen is made for.
    platform::test::SetDesktopDepth(32);
    platform::test::SetScreenSize({800, 600});
    GKGameHooks hooks;
    hooks.gameMain = &GameMain;
    hooks.gameExit = [] { GameExit(); };
    hooks.fatalError = &FatalError;
    return GKAppMain(argc, argv, hooks);
}
