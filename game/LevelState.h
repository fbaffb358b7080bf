#pragma once
#include <cstdint>
#include <string>

#include "game/HintSet.h"
#include "simulation/world/SimWorld.h"

// The level files' and run control's state, in one place with one reset.
struct LevelState {
    uint16_t levelFileMagic = 0;       // LevelFileMagic: of the file read last (0 when none was read)
    uint16_t levelFileVersion = 0;     // LevelFileVersion
    HintSet hints;                     // HintSet
    std::string lastLevelPath;         // the file OpenLevel loaded last
    LevelHeader savedHeader;           // OpenLevel's copy of the header
    bool hintsShownBeforeRun = false;  // HintsShownBeforeRun
    // The solved dialog's handler until its screen exists: it leaves the run state Running for a
    // replay, Solved to be asked again, anything else to go on. Null: Stopped, as "stay" leaves it.
    void (*solvedDialog)() = nullptr;
};

LevelState& Level();
void ResetLevelState();
