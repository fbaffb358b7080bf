/*
 * Checks PlaceEditHandles on a 40 x 20 rectangle at (100,100). For each control mask and
 * playfield, the test compares which icons are placed, where their top-left corners go and how the
 * rectangle grows to take them in. Every icon box must be kEditHandleSize square.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "simulation/edit/EditHandles.h"

namespace {

using Icon = std::array<int32_t, 3>;  // icon, x, y
using Box = std::array<int32_t, 4>;

// A row holds a control mask, the playfield the handles must fit in, the icons expected in layout
// order, and the grown rectangle as x, y, w and h.
struct Row {
    const char* name;
    uint32_t controls;
    GKRect playfield;
    std::vector<Icon> icons;
    Box grown;
};

constexpr GKRect kWide{0, 0, 800, 600};

// clang-format off
const Row kRows[] = {
    {"bin",                 0x40,   kWide, {{7, 64, 64}},                   {64, 64, 76, 56}},
    {"drawing order",       0x3000, kWide, {{11, 140, 64}, {12, 140, 120}}, {100, 64, 76, 92}},
    {"resize across",       0x1,    kWide, {{0, 64, 92}, {1, 140, 92}},     {64, 100, 112, 20}},
    {"resize up and down",  0x2,    kWide, {{2, 102, 64}, {3, 102, 120}},   {100, 64, 40, 92}},
    {"flip",                0x8,    kWide, {{4, 64, 120}},                  {64, 100, 76, 56}},
    {"information",         0x20,   kWide, {{9, 140, 120}},                 {100, 100, 76, 56}},
    {"goals",               0x200,  kWide, {{10, 102, 64}},                 {100, 64, 40, 56}},
    {"programmable",        0x80,   kWide, {{8, 140, 92}},                  {100, 100, 76, 56}},
    {"programmable, low",   0x800,  kWide, {{8, 80, 112}},                  {64, 100, 76, 56}},
    {"lock",                0x10,   kWide, {{5, 140, 64}},                  {100, 64, 76, 56}},
    {"lock at the right",   0x10,   {0, 0, 170, 600},  {{5, 140, 64}},      {100, 64, 76, 56}},
    {"unlock at the right", 0x400,  {0, 0, 170, 600},  {{6, 82, 64}},       {64, 64, 76, 56}},
    {"unlock at the top",   0x400,  {0, 90, 800, 600}, {{6, 140, 102}},     {100, 100, 76, 56}},
    {"unlock in a corner",  0x400,  {0, 90, 170, 600}, {{6, 82, 102}},      {64, 100, 76, 56}},
    {"the lock comes last", 0x170,  kWide, {{7, 64, 64}, {9, 140, 120}, {5, 140, 64}}, {64, 64, 112, 92}},
};
// clang-format on

TEST(EditHandles, IconsStandRoundTheRectAndGrowItsSides) {
    // The rectangle's right edge is 140 and its bottom is 120. For the bin row, the grown box runs
    // from 64 to 140 across (w 76) and from 64 to 120 down (h 56), which is the rectangle
    // stretched out to the icon's corner.
    const GKRect rect{100, 100, 40, 20};
    for (const Row& r : kRows) {
        // The playfield matters only for some icons: in the 170-wide field the lock icon stays at
        // x 140, while the unlock icon moves left to 82.
        EditHandleLayout layout = PlaceEditHandles(r.controls, rect, r.playfield);
        std::vector<Icon> icons;
        for (int32_t k = 0; k < layout.count; ++k) {
            const EditHandleIcon& i = layout.icons[k];
            icons.push_back({i.icon, i.box.x, i.box.y});
            EXPECT_EQ(i.box.w, kEditHandleSize);
            EXPECT_EQ(i.box.h, kEditHandleSize);
        }
        EXPECT_EQ(icons, r.icons) << r.name;
        const GKRect& g = layout.grown;
        // The grown box is compared after all icons are placed, so with several icons it spans all
        // of them.
        EXPECT_EQ((Box{g.x, g.y, g.w, g.h}), r.grown) << r.name;
    }
}

TEST(EditHandles, EveryHandleAtOnceFitsTheLayout) {
    // With every control bit set, the layout count must equal kEditHandleIconCount, so the fixed
    // icon array is just large enough.
    EditHandleLayout layout = PlaceEditHandles(0x3FFF, {100, 100, 40, 20}, kWide);
    EXPECT_EQ(layout.count, kEditHandleIconCount);
}

}  // namespace
