#pragma once
#include <cstdint>
#include <string>

#include "game/HintSet.h"
#include "simulation/SimWorld.h"

// The level files' and run control's state, in one place with one reset.
struct LevelState {
    uint16_t levelFileMagic = 0;           // LevelFileMagic: of the file read last (0 when none was read)
    uint16_t levelFileVersion = 0;         // LevelFileVersion
    HintSet hints;                         // HintSet
    std::string lastLevelPath;             // the file OpenLevel loaded last
    LevelHeader savedHeader;               // OpenLevel's copy of the header
    uint32_t runFrameLimit = 0xFFFFFFFFu;  // RunFrameLimit
    int32_t solvedSettleCount = 0;         // SolvedSettleCount
    bool hintsShownBeforeRun = false;      // HintsShownBeforeRun
};

LevelState& Level();
void ResetLevelState();
