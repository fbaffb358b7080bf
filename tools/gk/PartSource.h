#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "simulation/world/PartFile.h"
#include "tools/gk/JsonSource.h"

namespace gk {

// A whole number in [low, high] from a node; false after a complaint.
[[nodiscard]] bool ReadInt(const JsonSource& source, const nlohmann::json& node, int64_t low, int64_t high,
                           int32_t& out);

// Reads the JSON source of a part property file (the form `gk part build` takes) into the file's
// content. False after a complaint naming the line.
[[nodiscard]] bool ReadPartSource(const JsonSource& source, const nlohmann::json& root,
                                  PartFileContent& content);

// A type's section of the goal-state table, from the same source's "name" and "states": the
// type's name and up to three states, each a name and one "a,b" word per variant column.
struct SolveState {
    std::string name;
    std::vector<std::string> words;
};
struct SolveSection {
    int32_t type = -1;
    std::string name;
    std::vector<SolveState> states;
};

// Reads "type", "name" and "states" of a part source; the texts come back in the table's 8-bit
// code page. False after a complaint naming the line.
[[nodiscard]] bool ReadSolveSource(const JsonSource& source, const nlohmann::json& root,
                                   SolveSection& section);

}  // namespace gk
