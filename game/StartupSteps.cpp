#include "game/StartupSteps.h"

bool RunAutorunStep() { return false; }
void MountDataPathsStep() {}
void GenericResourcesStep() {}
void MusicStartStep() {}
void MusicShutdownStep() {}
void PartArtStep() {}
void PartColourStep() {}
void EraseRectPoolStep() {}
void PlayerRecordStep() {}
void PushQueueStep() {}
void StartValuesStep() {}
void FirstScreenStep() {}
void CopyToSharedSaveStep() {}
