#include "game/GameExit.h"

#include <cstdio>
#include <string>

#include "core/GKConfig.h"
#include "core/GKPath.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ScratchFile.h"
#include "game/StartupSteps.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKWindow.h"

int QuitRequested = 0;

void GameExit(int exitCode) {
    QuitRequested = 1;
    MainWindow::SetClosing(true);
    MusicShutdownStep();
    platform::DeleteFile(ScratchFilePath("TEMP.LEV"));
    // Before a record was loaded (a quit at the data-disc prompt) the last player stays as it was.
    if (Player.Loaded()) {
        if (!GKSetProfileString("Database", "LastUser", CurrentSaveName ? CurrentSaveName : "", nullptr))
            TellCannotSave(GKPathDirectory(GKProfilePath.c_str()), platform::FileErrorText());
        CopyToSharedSaveStep();
    }
    // The parts give back what they own (ropes, belts, a lamp's beam); the pool's records go with
    // the process, and with them the only pointers to those blocks.
    ResetPlayfield();
    MainWindow::Destroy();
    if (GKMainWindow) GKWindow::DestroyWithBuffers(GKMainWindow);
    // Window buffers nobody released go now, while the window system is still there.
    GKWinBufferManager();
    platform::ExitProcess(exitCode);
}

void DataSetUnreadable(const char* file, const char* reason) {
    std::string text = std::string("The game's data file \"") + file + "\" cannot be read: " + reason +
                       ".\nInstalling the game again should mend it.";
    // The terminal gets the text even when a message box can be shown.
    std::fprintf(stderr, "%s\n", text.c_str());
    GKSoundDestroyAll();
    platform::ShowMessageBox(0, text, "Fanglerators", platform::MB_ICONHAND);
    platform::ExitProcess(kDataSetUnreadableExit);
}

void FatalError() {
    GKSoundDestroyAll();
    platform::ShowMessageBox(0, "A fatal internal error has occurred.  The program has been terminated.",
                             "Fatal Error", platform::MB_ICONHAND);
    platform::ExitProcess(3);
}
