#pragma once
#include <cstdint>

// Steps of start-up and exit that belong to modules not in the program yet. Each is empty until
// its module lands; start-up calls them in their place so that its order is fixed.

constexpr int32_t kGamePartPoolSize = 175;  // the parts a level can hold

bool RunAutorunStep();        // the autorun launcher; true when it ran (the program then ends)
void MountDataPathsStep();    // the data search paths and the data-disc check
void GenericResourcesStep();  // the game's own message box art
void MusicStartStep();        // the music manager
void MusicShutdownStep();
void PartArtStep();           // the part pool of 175, "handles.gkb" and "handles.gka"
void PartColourStep();        // colour 20 current for the part drawing
void EraseRectPoolStep();     // the pool of 180 erase rectangles
void PlayerRecordStep();      // a fresh record, then the LastUser save
void PushQueueStep();         // the simulation's push queue and the standard cursor
void StartValuesStep();       // editor, two-player, selection, music track and run state
void FirstScreenStep();       // the publisher's showcase, the first screen
void CopyToSharedSaveStep();  // a numbered save copied into the shared one at exit

// Steps the player record calls into modules not in the program yet.
void MusicSettingsStep(int32_t volume, uint32_t device);  // the music volume and device
uint32_t MusicDeviceStep(uint32_t current);               // the music manager's device, else current
void OpenLevelStep(const char* fileName, int32_t mode);   // opens a level file in a game mode
void SolvedStateStep();                                   // the playfield shows the level solved
