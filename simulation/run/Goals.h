#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

class GKFile;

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

// IsPuzzleSolved's answers.
constexpr int32_t kNoGoals = 0;
constexpr int32_t kNotSolved = 1;
constexpr int32_t kSolved = 2;

void ClearGoals();
// The row (1-8) that now names the part, 0 when all 8 are used.
int32_t AddGoal(Part* part);
// 1-8, or 0 when no row names the part.
int32_t FindGoalRow(const Part* part);
// Removes the row of the selected (or last edited) part, in the builder modes only.
void RemoveGoal();
int32_t PuzzleHasGoals();
void ResetGoalTestCount();
// 0 no goals, 1 not solved (yet), 2 solved; counts the test.
int32_t IsPuzzleSolved();
// The goal section of a level file.
bool ReadGoals(GKFile* file, int32_t version);
bool WriteGoals(GKFile* file);
// Re-derives the frame range of the part's goal row for its current variant from "solve.gkt".
void LoadSolveStates(Part* part);
void StorePlayerGoalFlag(int32_t value);
int32_t GetPlayerGoalFlag();
// The state renumbering of level files before version 0x115 (types 12, 13, 15).
int32_t RenumberState(int32_t type, int32_t state);
