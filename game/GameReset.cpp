/*
 * Returns the game layer's own state to what a freshly started process holds, by calling each game
 * module's reset in turn. ResetAllLayers then goes on to the ui, graphics, sound, core and
 * platform layers beneath it. ResetGame clears the quit flag that GameExit sets, so GameMain's
 * loop can run again in the same process, and it resets the simulation's world last.
 */
#include "game/GameReset.h"

#include "core/GKCoreReset.h"
#include "game/AutoCheck.h"
#include "game/Autorun.h"
#include "game/Credits.h"
#include "game/DataPaths.h"
#include "game/EditorState.h"
#include "game/FrontEndSteps.h"
#include "game/GameExit.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LevelState.h"
#include "game/MainWindow.h"
#include "game/MusicManager.h"
#include "game/PartsBin.h"
#include "game/PlayerRecord.h"
#include "game/PopupWindows.h"
#include "game/ProfessorMouth.h"
#include "game/ProgramLoop.h"
#include "game/ScratchFile.h"
#include "game/Screens.h"
#include "game/ToolTips.h"
#include "game/TwoPlayerState.h"
#include "game/VoiceQueue.h"
#include "game/screens/FrontEndScreens.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/ProfHowTo.h"
#include "game/screens/ProfIntro.h"
#include "game/screens/ProfPlayfieldHelp.h"
#include "game/screens/ProfTypeSolved.h"
#include "game/screens/SolutionDialog.h"
#include "graphics/GKGraphicsReset.h"
#include "platform/PlatformReset.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundReset.h"
#include "ui/GKUiReset.h"

void ResetGame() {
    ResetToolTips();
    ResetCredits();
    ResetProfPlayfieldHelp();
    ResetProfIntro();
    ResetProfTypeSolved();
    ProfHowToReset();
    FreePopupDragHotspot();
    ResetAutoCheckForTest();
    ResetAutorunForTest();
    ResetScreensForTest();
    ResetGenericBoxForTest();
    ResetDataPathsForTest();
    MainWindow::ResetForTest();
    ResetProgramLoopsForTest();
    GameText::ResetForTest();
    ResetScratchFolderForTest();
    ResetPlayerRecordForTest();
    // GameExit sets this to 1, and GameMain's loop runs only while it is 0; if it stayed set, a
    // second run would leave its loop at once.
    QuitRequested = 0;
    ResetLevelState();
    ResetEditorState();
    PartsBin::ResetForTest();
    ResetPlayfieldScreens();
    ResetSolutionDialog();
    ResetHintDialogs();
    ResetFrontEndScreens();
    // Empties the front-end step record, so a test's TakeStepRequests sees only requests made
    // after this reset.
    ResetStepRequests();
    ResetVoiceQueue();
    ResetProfessorMouth();
    MusicManager::Instance().ResetForTest();
    ResetTwoPlayerState();
    ResetSimWorld(Sim());
}

// Runs top down: the game layer is reset before each layer beneath it.
void ResetAllLayers() {
    ResetGame();
    GKResetUi();
    GKResetGraphics();
    GKSoundReset();
    GKResetCore();
    platform::ResetPlatformLayer();
}
