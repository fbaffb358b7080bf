#pragma once
#include <cstdint>

class ProgInterface;

// The title card of the puzzle just loaded: its name, its place in its category and the spoken
// goal; the professor's mouth closes it once the speech has ended.
void ShowFanglerTitle();
void FanglerTitleInit(ProgInterface* interface, const char* name);
uint32_t FanglerTitleProcessLogic(uint32_t id, uint32_t flags);
