#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// The part pool: records allocated once, threaded into a free list. Parts never come from the
// general heap during a run.
bool AllocPartPool(SimWorld& world, int32_t n);  // false for n < 1 or a failed allocation
Part* NewPart(SimWorld& world);                  // a zeroed record, or null when the pool is empty
// Releases the part's private blocks and returns the record to the pool.
void FreePart(SimWorld& world, Part* part);
// Frees what the part owns (its property block) and leaves the record as it is otherwise.
void ReleasePartBlocks(Part* part);
void FreePartList(SimWorld& world, Part& head);
void FreeBinParts(SimWorld& world);
void FreeAllParts(SimWorld& world);
void SetDefaultSize(SimWorld& world, Part* part);
// Records in the free list (for tests and the checker).
int32_t FreePartCount(SimWorld& world);
