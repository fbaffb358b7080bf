#pragma once

#include "simulation/parts/PartFamilies.h"

// The rows of the springboard 116, the eight-way pusher 117 and catcher 119, the hopping creature 12, the
// letter block 136, the countdown ram 137, the flame 138, the popper 15 and the puffer 16: each type's
// handlers, which live in the files of what they do (Pushers, SmallCreatures, Triggers, FireParts), and its
// data contract.
PartFamily ReactiveFamily();
