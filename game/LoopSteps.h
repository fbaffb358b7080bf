#pragma once
#include <cstdint>

// Steps of the program loops that belong to modules not in the program yet. Each is empty until
// its module lands; the loops call them in their place so that the order of a frame is fixed.

void SpeechQueueStep();                  // the professor's speech queue
void EmptySpeechQueueStep();             // drops what the professor has still to say
void MusicTickStep();                    // the music manager's tick
void StaleLoopSoundStep();               // stops looping frame sounds that no frame asked for
void FrameKeyDispatchStep();             // the per-frame key dispatch of the screens
void HotspotMouseStep(int priority);     // the hotspot mouse pass from this priority up
int32_t DialogHotspotPriority();         // the first priority of the dialog's interface
void TooltipStep();                      // the tooltips
void HotspotDrawStep();                  // draws every hotspot that needs it
int32_t SelectedPartTypeStep();          // the type id of the selected part, -1 when none
void DialogDepthStep();                  // keeps an inner dialog's result from ending the outer one
void PuzzleEditingStep();                // parts bin keys, editing input, wall joins, cursors
void PlayfieldDrawStep();                // redraws the playfield and the held part
void SnapshotPartsStep();                // copies every part's position into its previous frame
void PuzzleEnterStep();                  // scroll origin, hint markers and view of the puzzle loop
void MusicPlayTrackStep(int32_t track);  // the music manager starts a level's track
void PartsBinRebuildStep(int32_t how);   // PartsBin::Rebuild (through the simulation's hook)
void TwoPlayerTurnTimerStep();           // the two-player turn timer
bool TwoPlayerScoreStep();               // scores a solved two-player run; false: nothing scored
void SolvedDialogStep();                 // the solved dialog (see LevelState::solvedDialog)
void TitleCardStep();                    // the title card of the puzzle just loaded
// The run loop's slots, the running machine's frame (game/RunControl.cpp).
void RunLoopUpdateStep();
void RunLoopDrawStep();
void RunLoopPresentStep();
