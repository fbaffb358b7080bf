#pragma once

#include "simulation/parts/PartFamilies.h"

// The rows of the trigger plate 25, the heat lamp 30, the flyer 32, the walker 33, the spring punch 35, the
// small rocket 36, the spring pad 39, the burner 45 and the turnable block 47: each type's handlers, which
// live in the files of what they do (FireParts, Looks, Pushers, SmallCreatures, Triggers), and its data
// contract.
PartFamily PunchFamily();
