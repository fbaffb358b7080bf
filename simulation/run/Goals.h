#pragma once
#include <cstdint>

#include "simulation/world/GoalTable.h"
#include "simulation/world/Part.h"

struct SimWorld;

class GKFile;

// IsPuzzleSolved's answers.
constexpr int32_t kNoGoals = 0;
constexpr int32_t kNotSolved = 1;
constexpr int32_t kSolved = 2;

void ClearGoals(SimWorld& world);
// The row (1-8) that now names the part, 0 when all 8 are used.
int32_t AddGoal(SimWorld& world, Part* part);
// 1-8, or 0 when no row names the part.
int32_t FindGoalRow(SimWorld& world, const Part* part);
// Removes the row of the selected (or last edited) part, in the builder modes only.
void RemoveGoal(SimWorld& world);
int32_t PuzzleHasGoals(SimWorld& world);
void ResetGoalTestCount(SimWorld& world);
// 0 no goals, 1 not solved (yet), 2 solved; counts the test.
int32_t IsPuzzleSolved(SimWorld& world);
// The goal section of a level file.
[[nodiscard]] bool ReadGoals(SimWorld& world, GKFile* file, int32_t version);
[[nodiscard]] bool WriteGoals(SimWorld& world, GKFile* file);
// Re-derives the frame range of the part's goal row for its current variant from "solve.gkt".
void LoadSolveStates(SimWorld& world, Part* part);
void StorePlayerGoalFlag(SimWorld& world, int32_t value);
int32_t GetPlayerGoalFlag(SimWorld& world);
// The state renumbering of level files before version 0x115 (types 12, 13, 15).
int32_t RenumberState(int32_t type, int32_t state);
