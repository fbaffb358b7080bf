#include "game/LoopSteps.h"

#include "game/LevelState.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/SimWorld.h"

#include "ui/GKHotspot.h"

void SpeechQueueStep() {}
void EmptySpeechQueueStep() {}
void MusicTickStep() {}
void StaleLoopSoundStep() { StopStaleLoopSounds(); }
void FrameKeyDispatchStep() { DispatchFrameKeys(); }
void HotspotMouseStep(int priority) { GKHotspotProcessMouse(uint32_t(priority)); }
// Hotspots below the newest interface get no mouse messages while its dialog runs.
int32_t DialogHotspotPriority() { return int32_t(GKNextInterfaceId); }
void TooltipStep() {}
void HotspotDrawStep() { GKHotspotDrawAll(0, 0); }
int32_t SelectedPartTypeStep() { return -1; }
// An inner dialog that has just closed leaves its result: the outer dialog goes on.
void DialogDepthStep() {
    if (DialogDepth < LastDialogDepth) DialogResult = DialogStillOpen;
    LastDialogDepth = DialogDepth;
}
void PuzzleEditingStep() {}
void PlayfieldDrawStep() { RedrawPlayfield(); }
void SnapshotPartsStep() { SnapshotParts(); }
void PuzzleEnterStep() {}
void MusicPlayTrackStep(int32_t) {}
void PartsBinRebuildStep(int32_t how) {
    if (Sim().hooks.rebuildPartsBin) Sim().hooks.rebuildPartsBin(how);
}
void TwoPlayerTurnTimerStep() {}
bool TwoPlayerScoreStep() { return false; }
void SolvedDialogStep() {
    if (Level().solvedDialog)
        Level().solvedDialog();
    else
        Sim().runState = kRunStateStopped;
}
void TitleCardStep() {}
