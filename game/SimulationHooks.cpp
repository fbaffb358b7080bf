#include "game/SimulationHooks.h"

#include "game/GameExit.h"
#include "simulation/SimWorld.h"

void InstallSimulationHooks() {
    // The parts bin, its display order and the interface facts join as their screens land.
    Sim().hooks.gameExit = [](int32_t) { GameExit(); };
}
