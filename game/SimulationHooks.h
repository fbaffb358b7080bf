#pragma once

// Fills the simulation's hook table with the game's own calls.
void InstallSimulationHooks();
