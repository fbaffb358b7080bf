#pragma once
#include "simulation/Part.h"

// The rolling balls' shape: frame 0 of the type's outlines, the roll distance cleared.
void BallShape(Part* part);
