#pragma once
#include <cstdint>

struct Part;

// Steps of the program loops that belong to modules not in the program yet. Each is empty until
// its module lands; the loops call them in their place so that the order of a frame is fixed.

void SpeechQueueStep();                    // the professor's speech queue
void EmptySpeechQueueStep();               // drops what the professor has still to say
void MusicTickStep();                      // the music manager's tick
void StaleLoopSoundStep();                 // stops looping frame sounds that no frame asked for
void FrameKeyDispatchStep();               // the per-frame key dispatch of the screens
void HotspotMouseStep(int priority);       // the hotspot mouse pass from this priority up
int32_t DialogHotspotPriority();           // the first priority of the dialog's interface
void TooltipStep();                        // the tooltips
void HotspotDrawStep();                    // draws every hotspot that needs it
int32_t SelectedPartTypeStep();            // the type id of the selected part, -1 when none
void DialogDepthStep();                    // keeps an inner dialog's result from ending the outer one
void PuzzleEditingStep();                  // parts bin keys, editing input, wall joins, cursors
void PartsBinHotKeysStep();                // the parts bin's category keys
bool HintMarkerEditingStep();              // true while a hint marker is being edited
void PartInfoStep(Part* part);             // the part information dialog
void ProgrammablePartStep(Part* part);     // the programmable part's dialog
void GoalEditorStep();                     // the goal editor
void MainMenuStep();                       // MainMenuRun
void HintPromptStep();                     // the builder's hint dialogs
void ProfessorHelpStep(uint32_t hotspot);  // the professor's help on a hotspot
void ProfessorIntroStep();                 // the professor introduces a category's first puzzle
void TutorialResetStep();                  // the tutorial starts again
void TutorialSpeakStep();                  // the professor speaks at the tutorial's steps 1 and 4
void TutorialHowToStep(int32_t step);      // the how-to dialog (at a tutorial step; 0 any)
void SaveLoadStep();                       // the home-made puzzles' save and load screen
void PuzzleSelectStep();                   // the puzzle select screen
void PreferencesStep();                    // the preferences dialog
void EnvironmentStep();                    // the environment dialog
void TextShadowStep(uint32_t id);          // the shadow under a caption field
int32_t PlayfieldCurrentPlayerStep();      // the two-player match's current player
void PlayfieldDrawStep();                  // redraws the playfield and the held part
void SnapshotPartsStep();                  // copies every part's position into its previous frame
void PuzzleEnterStep();                    // scroll origin, hint markers and view of the puzzle loop
void MusicPlayTrackStep(int32_t track);    // the music manager starts a level's track
void PartsBinRebuildStep(int32_t how);     // PartsBin::Rebuild (through the simulation's hook)
void TwoPlayerTurnTimerStep();             // the two-player turn timer
void TwoPlayerTurnIndicatorStep();         // refreshes the two-player turn indicator
void TwoPlayerTurnClockStep();             // UpdateTurnClock: the turn clock catches up
bool TwoPlayerScoreStep();                 // scores a solved two-player run; false: nothing scored
void SolvedDialogStep();                   // the solved dialog (see LevelState::solvedDialog)
void TitleCardStep();                      // the title card of the puzzle just loaded
// The run loop's slots, the running machine's frame (game/RunControl.cpp).
void RunLoopUpdateStep();
void RunLoopDrawStep();
void RunLoopPresentStep();
