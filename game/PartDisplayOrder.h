#pragma once
#include <cstdint>
#include <span>

// The order in which the builder lists the part types, which is also the order of the parts bin
// list, and the builder's categories of types.

// Every listed type id in order (a few appear twice; six types are never listed).
std::span<const int32_t> PartDisplayOrder();
// Of two types, the one listed first: typeA when it is found first or neither is found.
int32_t FirstInDisplayOrder(int32_t typeA, int32_t typeB);

constexpr int32_t kPartsBinCategoryCount = 14;
constexpr int32_t kSceneryCategory = 1;
// Whether the builder lists the type under the category (GameOptions bit 0x4 shows the scenery
// that is otherwise held back).
bool InPartsBinCategory(int32_t type, int32_t category, uint32_t gameOptions);
// The holiday parts are listed only on their day.
bool HolidayAllows(int32_t type);
// The category of a letter key (upper case), -1 for none.
int32_t CategoryOfKey(uint8_t key);
// The category the large bin's tab i (0-11) shows.
int32_t CategoryOfTab(int32_t tab);
constexpr int32_t kCategoryTabCount = 12;
