#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// Level files refer to parts by their place in the walk over the fixed, then the moving list.
// -1 for none or a part in neither list.
int32_t PartToIndex(SimWorld& world, const Part* part);
// The load table's part at an index; null for -1 or an index outside the table.
Part* IndexToPart(SimWorld& world, int32_t index);
// The level reader's table of parts by file index.
void SetPartLoadTable(SimWorld& world, Part* const* parts, int32_t count);
