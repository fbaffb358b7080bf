#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// The publisher's showcase, the first screen: its animation plays once with its chime, then
// waits 1250 ms; any click or key goes on to the intro at once.
void AmuzoriaRun();
void AmuzoriaInit(ProgInterface* interface, const char* name);
uint32_t AmuzoriaProcessLogic(uint32_t id, uint32_t flags);
// 33000's message callback.
uint32_t AmuzoriaUpdate(GKHotspot* hotspot, uint32_t message);
void ResetAmuzoria();
