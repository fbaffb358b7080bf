#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// The builder's save screen: the home-made puzzles to save over, a row for a new file, the
// puzzle's name, and a folder chosen through the file chooser. The tutorial saves at once.
void SaveFanglerRun();
void SaveFanglerInit(ProgInterface* interface, const char* name);
uint32_t SaveFanglerProcessLogic(uint32_t id, uint32_t flags);
// 23016's draw: the list's frame, and 23017's picture in the scroll bar's place while the list
// needs no scroll bar.
void DrawSaveListFrame(GKHotspot* hotspot);
