#pragma once
#include <string>

namespace gk {

// Writes the part information table: one line per type id 0-280, "t<TAB>name<TAB>description"
// from the folder's "t/Part.json" ("name", "description"; empty where absent). 0, or 1 after
// complaints naming the source.
int BuildPartInfo(const std::string& partsDir, const std::string& outPath);

}  // namespace gk
