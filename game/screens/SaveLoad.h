#pragma once
#include <cstdint>

// The builder's Save/Load chooser: load a home-made puzzle through puzzle select, or save the
// machine on the playfield through the save screen.
void SaveLoadRun();
uint32_t SaveLoadProcessLogic(uint32_t id, uint32_t flags);

// The results the chooser ends with, which SaveLoadRun then hands to SaveLoadProcessLogic.
inline constexpr uint32_t kSaveLoadLoadCode = 0x1005DC4, kSaveLoadSaveCode = 0x1005DC5;
