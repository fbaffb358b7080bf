#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The puzzles of a category as puzzle select lists them: the built-in level files of categories
// 0-5 found along the search path, or the home-made files "*.kog" of the user puzzle folder.
struct FanglerListEntry {
    uint32_t mark = 0;     // 1 solved (home-made entries always), else 0; the row's icon frame
    int32_t number = 0;    // the level number in its category, or the number in a home-made name
    char title[36] = {};   // at most 35 characters
    std::string fileName;  // a home-made file's name without folder; empty for built-in entries
};

inline constexpr int32_t kHomemadeCategory = 6;
// Misses in all (not in a row) after which a built-in category's walk stops.
inline constexpr int32_t kFanglerListMisses = 10;

struct FanglerListState {
    std::vector<FanglerListEntry> entries;
    int32_t listedCategory = -1;   // the category BuildFanglerList listed last
    std::string lastHomemadeName;  // the home-made puzzle last opened or saved, without folder
};
FanglerListState& FanglerLists();
inline std::vector<FanglerListEntry>& FanglerList() { return FanglerLists().entries; }

// Empties the list and fills it for a category 0-6; the number of entries. A file that does not
// open, or a built-in one whose magic or version is wrong, is left out; a home-made file shorter
// than its header is left out.
int32_t BuildFanglerList(int32_t category);
void FreeFanglerList();
void ResetFanglerLists();

// The built-in name as stored: at most 300 bytes up to a NUL; the title keeps the first 35.
inline constexpr int32_t kBuiltInNameBytes = 300;
inline constexpr int32_t kHomemadeNameBytes = 35;
