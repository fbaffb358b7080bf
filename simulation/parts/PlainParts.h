#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"

// The types that keep the default handlers and only state what their data holds: the food the
// fleeing creature eats (52, moving), the fixed solid shapes (103-106) and the scenery drawn by
// the default draw (110 and every id sharing its record).
PartFamily PlainPartFamily();
