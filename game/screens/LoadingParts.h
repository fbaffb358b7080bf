#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// The dialog that loads every part type's art, sounds and set-up once a run, one item a frame at
// 1000 frames a second behind a filling bar.
void LoadingPartsShow();
void LoadingPartsInit(ProgInterface* interface, const char* name);
uint32_t LoadingPartsProcessLogic(uint32_t id, uint32_t flags);
// 9002's message callback: one item.
uint32_t LoadingPartsStep(GKHotspot* hotspot, uint32_t message);
// 9001's draw callback: the bar clipped to its own rectangle.
void LoadingPartsDrawBar(GKHotspot* hotspot);

struct LoadingPartsStateRecord {
    bool shown = false;    // once a run
    int32_t items = 0;     // n: the items done (the step's calls)
    int32_t distance = 0;  // d: how far the bar has filled
    int32_t baseX = 0;     // the figure's x and the bar's image offset before they moved
    int32_t baseOffset = 0;
    bool basesTaken = false;
};
LoadingPartsStateRecord& LoadingPartsState();
void ResetLoadingParts();
