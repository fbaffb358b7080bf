// The program's entry installs the real back-end and hands over to the library's application
// frame with the game's start-up and exit functions.
#include "game/GameExit.h"
#include "game/GameMain.h"
#include "platform/sdl/SdlBackend.h"
#include "ui/GKApp.h"

int main(int argc, char** argv) {
    platform::UseSdlBackend();
    GKGameHooks hooks;
    hooks.gameMain = &GameMain;
    hooks.gameExit = [] { GameExit(); };
    hooks.fatalError = &FatalError;
    return GKAppMain(argc, argv, hooks);
}
