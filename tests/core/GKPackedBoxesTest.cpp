/*
 * Checks GKPackedBoxes::AnyMeets against a brute-force Shares test over stored rectangles given by
 * inclusive corners. Before each batch of queries the boxes are refilled through Clear then Add.
 * They come first from a fixed table of six, then from seeded random sets of every size up to 13.
 */
#include "core/GKPackedBoxes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Corners {
    int32_t left, top, right, bottom;
};

bool Shares(const Corners& a, const Corners& b) {
    // Corners are inclusive, so rectangles that only touch along a row or column still share a
    // pixel.
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

void Fill(GKPackedBoxes& boxes, const std::vector<Corners>& rects) {
    boxes.Clear();
    for (const Corners& r : rects) boxes.Add(r.left, r.top, r.right, r.bottom);
}

struct Case {
    const char* name;
    Corners box;
    bool meets;
};

// Six rectangles: one group of four and two more after it, so that both the packed step and the
// rest are asked.
const std::vector<Corners> kSix = {{0, 0, 9, 9},   {20, 0, 29, 9}, {40, 0, 49, 9},
                                   {60, 0, 69, 9}, {0, 20, 9, 29}, {100, 100, 100, 100}};
const Case kSixCases[] = {
    {"inside the first", {2, 2, 3, 3}, true},
    {"the last one's only pixel", {100, 100, 100, 100}, true},
    {"touching the fourth's right column", {69, 5, 75, 6}, true},
    {"one column past the fourth", {70, 5, 75, 6}, false},
    {"touching the fifth's top row", {5, 15, 6, 20}, true},
    {"between the first two", {10, 0, 19, 9}, false},
    {"between two rows", {0, 10, 80, 19}, false},
    {"around them all", {-5, -5, 200, 200}, true},
    {"inside the box around them, in a gap", {80, 50, 90, 60}, false},
    {"beyond the box around them", {101, 101, 300, 300}, false},
};

// The table above, then the plain test against random rectangles of `size` over a field of
// `span` (both answers often), every count of rectangles from 0 to 13 (each place in a group of
// four).
template <typename Boxes>
void ExpectAnyMeetsAsThePlainTest(int32_t from, int32_t span, int32_t size) {
    Boxes boxes;
    Fill(boxes, kSix);
    for (const Case& c : kSixCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boxes.AnyMeets(c.box.left, c.box.top, c.box.right, c.box.bottom), c.meets);
    }
    Fill(boxes, {});
    EXPECT_TRUE(boxes.Empty());
    // With nothing stored, even a query spanning the whole int32 range meets nothing.
    EXPECT_FALSE(boxes.AnyMeets(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));

    // A fixed seed gives the same rectangles on every run, so a failure can be replayed.
    std::mt19937 random(44);
    auto rect = [&] {
        // Extents run 0..size, so each rectangle is 1 to size + 1 pixels wide and tall.
        std::uniform_int_distribution<int32_t> at(from, from + span), extent(0, size);
        const int32_t left = at(random), top = at(random);
        return Corners{left, top, left + extent(random), top + extent(random)};
    };
    int hits = 0, misses = 0;
    for (int n = 0; n <= 13; ++n) {
        for (int round = 0; round < 40; ++round) {
            std::vector<Corners> rects;
            for (int i = 0; i < n; ++i) rects.push_back(rect());
            Fill(boxes, rects);
            for (int q = 0; q < 20; ++q) {
                const Corners box = rect();
                bool expected = false;
                for (const Corners& r : rects) expected = expected || Shares(r, box);
                ASSERT_EQ(boxes.AnyMeets(box.left, box.top, box.right, box.bottom), expected)
                    << n << " rectangles, round " << round;
                (expected ? hits : misses) += 1;
            }
        }
    }
    // 14 counts x 40 rounds x 20 queries make 11200 checks, and over 1000 of each answer shows
    // both outcomes were exercised.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}

TEST(GKPackedBoxes, AnyMeetsSharesAPixelWithSomeRectangle) {
    ExpectAnyMeetsAsThePlainTest<GKPackedBoxes>(0, 60, 8);
}

}  // namespace
