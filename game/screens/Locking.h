#pragma once
#include <cstdint>

// The builder's Locking dialog: lock or unlock every part at once.
void LockingRun();
uint32_t LockingProcessLogic(uint32_t id, uint32_t flags);
// Every part of the moving and then the fixed list that is neither locked nor scenery gets locked,
// shown selected and then locked one after another; the message (4, 3) follows when asked.
void LockAllParts(bool showMessage);
// The same for the locked parts, unlocking them, with (4, 4).
void UnlockAllParts(bool showMessage);
