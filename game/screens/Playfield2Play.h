#pragma once
#include <cstdint>

class ProgInterface;

// The two-player screen: a playfield screen with the turn indicator, the rolling turn clock and
// the two scores. Entering it in another game mode starts a match on the next two-player puzzle.
void Playfield2PlayRun();
void Playfield2PlayInit(ProgInterface* interface, const char* name);
uint32_t Playfield2PlayProcessLogic(uint32_t id, uint32_t flags);
