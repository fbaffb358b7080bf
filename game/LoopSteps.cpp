/*
 * Thin step functions that the program loops call in a fixed order, most of them forwarding to one
 * routine of a screen, sound or simulation module so that a frame's sequence stays the same. The
 * few with logic of their own read or briefly change shared state: the simulation's selected part,
 * the dialog depth counters, the level's hint set and solved-dialog handler, and the player's
 * category and level. PartInfoStep swaps the selected part around the info dialog and puts it
 * back. DialogDepthStep compares against the depth it saw on its previous call, so it only works
 * when called every frame.
 */
#include "game/LoopSteps.h"

#include <string>

#include "game/FrontEndSteps.h"
#include "game/LevelState.h"
#include "game/MusicManager.h"
#include "game/PartsBin.h"
#include "game/PlayerRecord.h"
#include "game/PlayfieldEditing.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ToolTips.h"
#include "game/TwoPlayerMatch.h"
#include "game/TwoPlayerState.h"
#include "game/VoiceQueue.h"
#include "game/screens/Environment.h"
#include "game/screens/FanglerSelect.h"
#include "game/screens/FanglerTitle.h"
#include "game/screens/FangleratorSolved.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/InfoPart.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Preferences.h"
#include "game/screens/ProfHowTo.h"
#include "game/screens/ProfIntro.h"
#include "game/screens/ProfPlayfieldHelp.h"
#include "game/screens/ProgPartDialog.h"
#include "game/screens/SaveLoad.h"
#include "game/screens/SolutionDialog.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/SimWorld.h"

#include "ui/GKHotspot.h"

void SpeechQueueStep() { UpdateVoiceQueue(); }
void EmptySpeechQueueStep() { EmptyVoiceQueue(); }
void MusicTickStep() { MusicManager::Instance().Update(); }
void StaleLoopSoundStep() { StopStaleLoopSounds(Sim()); }
void FrameKeyDispatchStep() { DispatchFrameKeys(); }
void HotspotMouseStep(int priority) { GKHotspotProcessMouse(uint32_t(priority)); }
// Hotspots below the newest interface get no mouse messages while its dialog runs.
int32_t DialogHotspotPriority() { return int32_t(GKNextInterfaceId); }
void TooltipStep() { ToolTipsUpdate(); }
void HotspotDrawStep() { GKHotspotDrawAll(0, 0); }
int32_t SelectedPartTypeStep() {
    const Part* part = Sim().context.selectedPart;
    // A null selection gives -1, so callers can tell no part apart from a part of type 0.
    return part ? part->type : -1;
}
// An inner dialog that has just closed leaves its result: the outer dialog goes on.
void DialogDepthStep() {
    // A drop in depth since the last call means an inner dialog closed; e.g. depth 2 last frame
    // and 1 now resets the result to DialogStillOpen, while a rise or no change leaves it alone.
    if (DialogDepth < LastDialogDepth) DialogResult = DialogStillOpen;
    // Recorded after the comparison, so the next call compares against this frame's depth.
    LastDialogDepth = DialogDepth;
}
void PuzzleEditingStep() { UpdatePuzzleEditing(); }
void PartsBinHotKeysStep() { PartsBin::Instance().HandleHotKeys(); }
// A current hint in the level's hint set counts as a marker being edited.
bool HintMarkerEditingStep() { return Level().hints.Current() != nullptr; }
// The dialog shows the selected part's type; the part asked about is the selected one meanwhile.
void PartInfoStep(Part* part) {
    // A reference, so assigning through it changes the simulation context itself.
    Part*& selected = Sim().context.selectedPart;
    Part* const before = selected;
    selected = part;
    InfoPartShow();
    // Put back once InfoPartShow returns, so asking about a part leaves the user's selection as it
    // was.
    selected = before;
}
void ProgrammablePartStep(Part* part) { ProgPartDialogRun(part); }
void GoalEditorStep() { SolutionDialogRun(); }
void MainMenuStep() { MainMenuRun(); }
void HintPromptStep() { HintPromptShow(); }
void ProfessorHelpStep(uint32_t hotspot) { ProfPlayfieldHelpRun(hotspot); }
// The first puzzle of the tutorial and easy categories, while it is not solved.
void ProfessorIntroStep() {
    const int32_t category = Player.GetCategory();
    // Only level 0 of categories 0 and 1, and only while CurrentLevelIndex is not marked solved
    // for the player.
    if ((category == 0 || category == 1) && Player.GetLevel() == 0 && !Player.IsSolved(CurrentLevelIndex))
        ProfIntroRun();
}
void TutorialResetStep() { ProfHowToEnter(); }
void TutorialSpeakStep() { ProfHowToSpeak(); }
void TutorialHowToStep(int32_t step) { ProfHowToAtLesson(uint32_t(step)); }
void SaveLoadStep() { SaveLoadRun(); }
void PuzzleSelectStep() { FanglerSelectShow(0); }
void PreferencesStep() { PreferencesRun(); }
void EnvironmentStep() { EnvironmentShow(); }
void TextShadowStep(uint32_t) {}
int32_t PlayfieldCurrentPlayerStep() { return TwoPlayerState().currentPlayer; }
void PlayfieldDrawStep() { RedrawPlayfield(Sim()); }
void SnapshotPartsStep() { SnapshotParts(Sim()); }
// The view starts at the playfield's top-left; the hint markers follow once they are drawn.
void PuzzleEnterStep() {
    SimWorld& w = Sim();
    const GKRect& field = w.draw.playfield.Rect();
    // Negated so the playfield's top-left corner lands at the view's origin; e.g. a field at (16,
    // 40) gives a scroll origin of (-16, -40).
    w.context.SetScrollOrigin(-field.x, -field.y);
    // Markers are repositioned after the origin changes, so they follow the new scroll.
    Level().hints.Reposition();
    // Invalidated last, so the redraw sees both the new origin and the moved markers.
    InvalidateView(w, 1);
}
void MusicPlayTrackStep(int32_t track) {
    // The request is recorded with its number, e.g. "PlayTrack 3", before the music manager starts
    // the track.
    RecordStepRequest("PlayTrack " + std::to_string(track));
    MusicManager::Instance().PlayTrack(uint32_t(track));
}
void PartsBinRebuildStep(int32_t how) {
    // The hook may be unset; then nothing is rebuilt.
    if (Sim().hooks.rebuildPartsBin) Sim().hooks.rebuildPartsBin(how);
}
void TwoPlayerTurnTimerStep() { TwoPlayerTurnTimer(); }
void TwoPlayerTurnIndicatorStep() { UpdateTurnIndicator(GKHotspotFind(kTurnIndicator, 0), 0); }
void TwoPlayerTurnClockStep() { UpdateTurnClock(nullptr, 0); }
// Passes on ScoreSolvedRun's answer unchanged.
bool TwoPlayerScoreStep() { return ScoreSolvedRun(); }
void SolvedDialogStep() {
    // A handler stored in LevelState takes the place of the Fanglerator solved screen.
    if (Level().solvedDialog)
        Level().solvedDialog();
    else
        FangleratorSolvedShow();
}
void TitleCardStep() { ShowFanglerTitle(); }
