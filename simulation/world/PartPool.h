#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

// The part pool: records allocated once, threaded into a free list. Parts never come from the
// general heap during a run.
bool AllocPartPool(int32_t n);  // false for n < 1 or a failed allocation
Part* NewPart();                // a zeroed record, or null when the pool is empty
// Releases the part's private blocks and returns the record to the pool.
void FreePart(Part* part);
// Frees what the part owns (its property block) and leaves the record as it is otherwise.
void ReleasePartBlocks(Part* part);
bool InitPartOfType(Part* part, int32_t type);  // false when the type's SetUp fails
Part* CreatePart(int32_t type);                 // in no list; null when the pool is empty or SetUp fails
// For parts spawned during a run: reuses a hidden run-made part of the type from the fixed or
// moving list when there is one, else creates a part; either way marked made during the run.
Part* CreateOrReusePart(int32_t type);
void FreePartList(Part& head);
void FreeBinParts();
void FreeAllParts();
void SetDefaultSize(Part* part);
// Records in the free list (for tests and the checker).
int32_t FreePartCount();
