#include "game/LoopSteps.h"

void SpeechQueueStep() {}
void MusicTickStep() {}
void StaleLoopSoundStep() {}
void FrameKeyDispatchStep() {}
void HotspotMouseStep(int) {}
int32_t DialogHotspotPriority() { return 0; }
void TooltipStep() {}
void HotspotDrawStep() {}
int32_t SelectedPartTypeStep() { return -1; }
void DialogDepthStep() {}
void PuzzleEditingStep() {}
void PlayfieldDrawStep() {}
void SnapshotPartsStep() {}
void PuzzleEnterStep() {}
void RunLoopUpdateStep() {}
void RunLoopDrawStep() {}
void RunLoopPresentStep() {}
