#pragma once
#include "simulation/world/Part.h"

struct SimWorld;

// The editor's changes to ropes and pulleys: the pulleys beside a moved part turn to their
// neighbours, and a rope picked by its first end has its ends swapped.

// Orients the part, when it is a pulley, and each pulley it links to (the cursor standing in for a
// rope's free end); the pulleys it links to are redrawn.
void OrientPulleys(SimWorld& world, Part* part);
// The rope's ends change places, with the pulleys' links and anchors along it; the rope is redrawn.
void SwapRopeEnds(SimWorld& world, RopeLink* link);
