#pragma once
#include "simulation/Part.h"
#include "simulation/parts/PartFamilies.h"

// The balls' handler rows.
PartFamily BallFamily();

// The rolling balls' shape: frame 0 of the type's outlines, the roll distance cleared.
void BallShape(Part* part);
