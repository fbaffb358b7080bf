#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

// A puzzle's goals: up to 8 rows, filled from row 1 without gaps. A row asks that its part reach a
// range of frames, or that its centre come inside a rectangle (w = -1: leave the 640 x 400 field);
// with an order N, that N parts of its type do.
struct PuzzleGoal {
    Part* part = nullptr;
    int32_t lowState = 0, highState = 0;
    int32_t order = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
};

constexpr int32_t kGoalRows = 8;

struct GoalTable {
    int32_t testCount = 0;
    int32_t hasGoals = 0;
    PuzzleGoal rows[kGoalRows];  // rows 1-8
    int32_t minTestCount = 0;
    // The goal editor's scratch values for the state lookup.
    Part* editPart = nullptr;
    int32_t editRow = 0;
    int32_t singleState = 0;
    int32_t stateLine = 0;  // 1 or 3: the line offset of the state found last
    int32_t explosionMark = 0;
    int32_t playerGoalFlag = 0;
};
