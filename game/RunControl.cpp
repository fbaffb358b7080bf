#include "game/RunControl.h"

#include "core/GKConfig.h"
#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LevelState.h"
#include "game/LoopSteps.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKScreenBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/run/Goals.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKHotspot.h"

namespace {

constexpr int32_t kRunFrameRate = 30;
constexpr int32_t kRunCursor = 5;
constexpr uint32_t kPressedThisFrame = 0x2;
constexpr int32_t kVictoryKey = 'V';
constexpr uint32_t kInterfaceRedrawId = 64398;
constexpr uint32_t kNoButton = 0xFFFFFFFFu;  // the playfield's tick: button id -1

struct LevelPosition {
    int32_t category = 0;
    int32_t level = 0;
    bool operator==(const LevelPosition&) const = default;
};

LevelPosition CurrentPosition() { return {Player.GetCategory(), CurrentLevelIndex}; }

bool IsRunning() { return Sim().runState == kRunStateRunning; }

// The playfield screen's tick keeps running during a run: its handler with button id -1.
void PlayfieldTick() {
    GKHotspot* h = GKHotspotFind(static_cast<uint32_t>(Sim().draw.playfield.HotspotId()), 0);
    if (h && h->notifyCallback) h->notifyCallback(kNoButton, 0);
}

void DrawInterface() { RunLoop.ProgramLoop::Draw(); }

// The Victory setting lets Ctrl+V end a run solved; a left press this frame stops it (a double
// click does not). The setting is read in every frame Ctrl+V is held, the only frames it decides:
// reading the settings file each frame would be most of the run loop's own cost.
void RunInputTests() {
    SimWorld& w = Sim();
    if ((GKInputState.modifiers & GKModCtrl) && GKInputState.virtualKey == kVictoryKey &&
        GKGetProfileInt(nullptr, "Victory", 0, nullptr) != 0)
        w.runState = kRunStateSolved;
    if (GKInputState.left & kPressedThisFrame) w.runState = kRunStateStopped;
}

// Marks the whole drawing buffer for restoring once and redraws the playfield into it.
void RedrawWholePlayfield() {
    GKBuffer* buffer = Sim().draw.playfield.Buffer();
    if (!buffer) return;
    AddEraseRect(Sim(), GKRect{0, 0, buffer->Width(), buffer->Height()}, 1);
    RedrawPlayfield(Sim());
}

// The solved dialog until it ends with neither a replay nor "ask again"; a replay is followed
// by the dialog again whatever ended it.
void SolvedLoop() {
    PlayfieldArea& playfield = Sim().draw.playfield;
    for (;;) {
        playfield.Clip(false);
        playfield.Clip(false);
        RedrawWholePlayfield();
        playfield.Clip(false);
        SolvedDialogStep();
        if (Sim().runState == kRunStateRunning) {
            ResetRun();
            RunUntilStopped();
            Sim().runState = kRunStateSolved;
            continue;
        }
        if (Sim().runState != kRunStateSolved) return;
    }
}

}  // namespace

void PrepareRun() {
    SimWorld& w = Sim();
    ResetMachine(w);
    JoinWalls(w, nullptr);
    SetPlayfieldCursor(w, 0);
    w.context.ClearSelection();
    ResetRunCounters(w);
}

void ResetRun() {
    LevelState& level = Level();
    if (level.hintsShownBeforeRun) level.hints.Show(2);
    ClearPushQueue(Sim());
    ResetMachine(Sim());
    JoinWalls(Sim(), nullptr);
    SnapshotParts(Sim());
    SnapshotParts(Sim());
    RedrawWholePlayfield();
    ClearEraseList(Sim());
}

void RunUntilStopped() {
    // Going back to the puzzle loop clears PuzzleModified; a run changes nothing to save.
    const bool modified = PuzzleModified;
    PrepareRun();
    ResetGoalTestCount(Sim());
    LevelState& level = Level();
    level.hintsShownBeforeRun = level.hints.shown;
    level.hints.Hide();
    const int previous = SetLoopMode(2);
    Sim().runState = kRunStateRunning;
    do {
        if (CurrentLoop) CurrentLoop->Pump(kRunFrameRate);
        if (CurrentLoop) CurrentLoop->Update();
        if (CurrentLoop) CurrentLoop->Draw();
        if (CurrentLoop) CurrentLoop->Present();
    } while (IsRunning());
    SetLoopMode(previous);
    PuzzleModified = modified;
}

void RunMachine() {
    const LevelPosition before = CurrentPosition();
    RunUntilStopped();
    SimWorld& w = Sim();
    bool solvedPath = false;
    if (w.context.gameMode == kModeTwoPlayer && w.runState == kRunStateSolved) {
        if (TwoPlayerScoreStep()) return;
    } else if (w.context.InBuilderOrTrialRun()) {
        if (w.runState == kRunStateSolved) {
            w.draw.playfield.UpdateRefreshButton(w, 1);
            ShowMessage(GameText::Get(4, 9), GameText::GetCommon(0), nullptr);
        }
    } else if (w.runState == kRunStateSolved) {
        solvedPath = true;
        SolvedLoop();
    }
    ResetRun();
    w.runState = kRunStateStopped;
    if (solvedPath && !(CurrentPosition() == before)) {
        PartsBinRebuildStep(1);
        GKHotspotDrawAll(kInterfaceRedrawId, 0);
        InvalidateView(w, 1);
        TitleCardStep();
    }
}

void RunLoopUpdateStep() {
    MusicTickStep();
    GKSoundUpdate();
    MachineFrameUpdate(Sim(), PlayfieldTick);
    GKSetCursorShape(kRunCursor, 1);
}

void RunLoopDrawStep() {
    GKWinDDBuffer* main = MainWindow::MainBuffer();
    if (main) main->Prepare(0);
    MachineFrameDraw(Sim(), DrawInterface);
    TwoPlayerTurnTimerStep();
    if (main) main->Unprepare(0);
}

// PuzzleGameLoop::Present is the plain Present and the snapshot; the snapshot opens
// MachineFramePresent.
void RunLoopPresentStep() {
    RunLoop.ProgramLoop::Present();
    MachineFramePresent(Sim(), RunInputTests);
}
