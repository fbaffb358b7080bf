#pragma once
#include <cstdint>

#include "simulation/PartFile.h"
#include "tools/gk/JsonSource.h"

namespace gk {

// A whole number in [low, high] from a node; false after a complaint.
bool ReadInt(const JsonSource& source, const nlohmann::json& node, int64_t low, int64_t high, int32_t& out);

// Reads the JSON source of a part property file (the form `gk part build` takes) into the file's
// content. False after a complaint naming the line.
bool ReadPartSource(const JsonSource& source, const nlohmann::json& root, PartFileContent& content);

}  // namespace gk
