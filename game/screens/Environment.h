#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// The environment dialog: the puzzle's gravity and air on two sliders, changed only while a
// puzzle is built, and its background among the 39 part colours.
void EnvironmentShow();
void EnvironmentInit(ProgInterface* interface, const char* name);
uint32_t EnvironmentProcessLogic(uint32_t id, uint32_t flags);
void DrawEnvironmentPreview(GKHotspot* hotspot);

struct EnvironmentStateRecord {
    int32_t gravity = 0, air = 0;
    int32_t background = 0;  // index into the part colours
};
EnvironmentStateRecord& EnvironmentState();
void ResetEnvironmentDialog();
