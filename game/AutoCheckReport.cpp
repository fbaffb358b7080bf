/*
 * Builds the batch checker's log texts: part names read from the part information table, which is
 * loaded on the first name it lacks, the closing time line, and the part order report, laid out as
 * two fixed-width columns of rows.
 */
#include "game/AutoCheckReport.h"

#include <algorithm>

#include "core/GKFormat.h"
#include "core/GKText.h"
#include "game/PartInfoTable.h"
#include "game/Screens.h"

namespace {

// Fixed-width fields keep every row the same length, so the blank padding in the report matches
// any row.
std::string RowText(const PartOrderRow& row) {
    return GKFormat("%4d   %4d  %4d   %-26s", int(row.mass), int(row.x), int(row.y), row.name.c_str());
}

}  // namespace

std::string AutoCheckPartName(int32_t type) {
    const uint32_t id = kPartInfoTextBase + static_cast<uint32_t>(type);
    // The part information dialog loads the same table at the same base, so both find its texts.
    // The table ships in the dialog's pictures volume, which only the dialog mounts otherwise.
    if (type >= 0 && !GKText::Find(id)) {
        MountScreenVolume("InfoParts.gkv");
        GKText::Load(kPartInfoTextBase, kPartInfoTable, 0);
    }
    const std::string name = GetPartInfoFields(type).name;
    // A negative type skips the table load and ends here when no entry has a name.
    if (name.empty()) return GKFormat("part #%d", int(type));
    return name + GKFormat("(%d)", int(type));
}

std::string AutoCheckTimeLine(uint32_t elapsedMs) {
    // For example, 125300 ms gives 2 minutes, 5 seconds and 3 tenths, shown as "2 minutes 5.3
    // seconds".
    const uint32_t minutes = elapsedMs / 60000;
    const uint32_t seconds = elapsedMs % 60000 / 1000;
    const uint32_t tenths = elapsedMs % 1000 / 100;
    return GKFormat("\nTotal Time: %u minute%s %u.%u second%s\n", minutes, minutes == 1 ? "" : "s", seconds,
                    tenths, seconds == 1 && tenths == 0 ? "" : "s");
}

std::string PartOrderReport(const std::string& puzzleLine, int32_t firstIndex,
                            const std::vector<PartOrderRow>& original,
                            const std::vector<PartOrderRow>& modified) {
    std::string text = GKFormat("\nLoaded %s\n", puzzleLine.c_str());
    text += GKFormat("Parts are out of order starting at index %d\n\n", int(firstIndex));
    text += "            Original                                      Modified\n";
    text += "      Mass   LocX  LocY   Name                      Mass   LocX  LocY   Name\n";
    // Padding for an index with no original part keeps the modified column aligned.
    const std::string blank(RowText({}).size(), ' ');
    const size_t rows = std::max(original.size(), modified.size());
    for (size_t i = 0; i < rows; ++i) {
        text += GKFormat("[%3d] ", int(i));
        text += i < original.size() ? RowText(original[i]) : blank;
        if (i < modified.size()) text += RowText(modified[i]);
        text += "\n";
    }
    return text;
}
