#pragma once

#include "simulation/parts/PartFamilies.h"

// The rows of the turnable spike 53, the squashing ball 59, the jet 62, the bumper 64, the four-times
// animator 65, the lift column 69, the two-layer scenery 71, the weight press 73, the striker 78
// and the firework 80: each type's handlers, which live in the files of what they do
// (FireParts, Looks, Pushers, Triggers), and its data contract.
PartFamily SmallTypeFamily();
