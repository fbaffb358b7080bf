#pragma once
#include <cstdint>

class ProgInterface;

// The professor's congratulation when a category of puzzles is finished: text k of
// "TypeSolved.gkt" (22100 + k) for category k, 5 once categories 0 to 4 are all finished.
// Non-zero when they are.
int32_t ShowTypeSolved();
void ShowTypeSolvedInit(ProgInterface* interface, const char* name);
uint32_t ShowTypeSolvedProcessLogic(uint32_t id, uint32_t flags);
// Lets the dialog's texts go and forgets the state (tests).
void ResetProfTypeSolved();
