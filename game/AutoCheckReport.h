#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The batch checker's texts: the names it gives parts, its time line and its part order report.

// The log's name of a part type: the name field of the type's entry in the part information
// table (7001 + type, loaded from "Info.gkt" when no table holds it), followed by "(type)";
// "part #type" when the type has no entry or the entry has no name field.
std::string AutoCheckPartName(int32_t type);

// "\nTotal Time: M minute(s) S.T second(s)\n" for an elapsed time in ms. A unit is singular only
// when the number shown for it reads 1 ("1 minute", "1.0 second").
std::string AutoCheckTimeLine(uint32_t elapsedMs);

// One part of a part order: its type's mass, its start position and its log name.
struct PartOrderRow {
    int32_t mass = 0;
    int32_t x = 0, y = 0;
    std::string name;
};

// The part order report: the puzzle line, the first index that differs and a row per index of
// the longer of the two orders, a side without a part at that index left blank.
std::string PartOrderReport(const std::string& puzzleLine, int32_t firstIndex,
                            const std::vector<PartOrderRow>& original,
                            const std::vector<PartOrderRow>& modified);
