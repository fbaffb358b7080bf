#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

// Level files refer to parts by their place in the walk over the fixed, then the moving list.
// -1 for none or a part in neither list.
int32_t PartToIndex(const Part* part);
// The load table's part at an index; null for -1 or an index outside the table.
Part* IndexToPart(int32_t index);
// The level reader's table of parts by file index.
void SetPartLoadTable(Part* const* parts, int32_t count);
