#pragma once
#include <string>
#include <vector>

namespace gk {

// Writes the goal-state table: one section per type id in id order, each a "!" line and the
// type's name line, then per state its frame line and name line, from the sources' "name" and
// "states" (an empty section for a type no source names). 0, or 1 after complaints.
int BuildSolveTable(const std::string& outPath, const std::vector<std::string>& sources);

// Checks the goal-state table on the search path against the loaded part animations: a section
// for every type id, at most three states each with its name, and every "a,b" word naming
// sequences of that type's animation, a before b. One line per fault; none without a table.
std::vector<std::string> CheckSolveTable();

}  // namespace gk
