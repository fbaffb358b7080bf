/*
 * Holds the single LevelState instance, handing it out and resetting it to defaults.
 */
#include "game/LevelState.h"

namespace {
LevelState state;
}

LevelState& Level() { return state; }
void ResetLevelState() { state = LevelState{}; }
