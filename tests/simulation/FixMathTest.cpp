/*
 * Tests for the fixed-point maths. The cosine and arctangent tables, FixCos and FixSin on 16-bit
 * angles (0x4000 is a quarter turn, 16384 is one), RotatePoint and VectorAngle are each checked
 * against fixed values. InRange16 and SegmentRangesMeet test how ranges overlap, including across
 * the 16-bit wrap. A random sweep checks that SegmentIntersection only hits where
 * SegmentRangesMeet allows it. ExtendSegmentEnd and RefreshOutlinePoints get small exact cases.
 */
#include <gtest/gtest.h>

#include "simulation/physics/Outline.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/FixTrigTables.h"

namespace {

TEST(FixMath, TableEntriesAreTheFloorsQuoted) {
    struct Row {
        int32_t k, value;
    };
    // Index 1024 holds 0 and index 2048 holds -16384, so the cosine table runs a quarter turn per
    // 1024 entries.
    for (Row r : {Row{0, 16384}, {1, 16383}, {1024, 0}, {1025, -26}, {2048, -16384}})
        EXPECT_EQ(CosTable[r.k], r.value) << "cos entry " << r.k;
    for (Row r : {Row{0, 0}, {1, 1}, {256, 302}, {511, 511}})
        EXPECT_EQ(AtanTable[r.k], r.value) << "atan entry " << r.k;
}

TEST(FixMath, CosineAndSineAtTheQuarterTurns) {
    struct Row {
        int32_t angle, cos, sin;
    };
    // -1 gives the same as 0xFFFF, and 0x10000 the same as 0, so angles wrap at a whole turn.
    for (Row r : {Row{0, 16384, 0},
                  {0x4000, 0, 16384},
                  {0x8000, -16384, 0},
                  {0xC000, 0, -16384},
                  {0xFFFF, 16383, -26},
                  {-1, 16383, -26},
                  {0x10000, 16384, 0}}) {
        EXPECT_EQ(FixCos(r.angle), r.cos) << std::hex << r.angle;
        EXPECT_EQ(FixSin(r.angle), r.sin) << std::hex << r.angle;
    }
}

TEST(FixMath, RotatePointTurnsAQuarter) {
    int32_t x = 100, y = 0;
    // At quarter and half turns the sine and cosine are exact, so the rotated point has no
    // rounding: (100,0) goes to (0,100) and then to (0,-100).
    RotatePoint(x, y, 0x4000);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    RotatePoint(x, y, 0x8000);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
}

// Angle 0 points along +y, and the angle grows through -x (0x4000) and -y (0x8000) to +x (0xC000).
// On the diagonals only the direction matters, so (3,3) gives the same angle as (1,1). A zero
// vector gives 0.
TEST(FixMath, VectorAngleMeasuresFromDownTheScreen) {
    struct Row {
        int32_t dx, dy;
        uint16_t angle;
    };
    // clang-format off
    const Row rows[] = {
        {0, 1, 0x0000},  {-1, 1, 0x2000},  {-1, 0, 0x4000}, {-1, -1, 0x6000},
        {0, -1, 0x8000}, {1, -1, 0xA000},  {1, 0, 0xC000},  {1, 1, 0xE000},
        {0, 0, 0x0000},  {3, 3, 0xE000},   {-7, -7, 0x6000}, {0, 500, 0x0000},
    };
    // clang-format on
    for (const Row& r : rows) EXPECT_EQ(VectorAngle(r.dx, r.dy), r.angle) << r.dx << "," << r.dy;
    // Between the octants the table answers: a shallow slope lies just off the axis.
    EXPECT_EQ(VectorAngle(512, 1), 0xC010);
}

TEST(FixMath, InRange16TakesEitherOrderAndWraps) {
    EXPECT_TRUE(InRange16(5, 0, 10));
    EXPECT_TRUE(InRange16(5, 10, 0));
    // Both bounds are inclusive, whichever order they are given in.
    EXPECT_TRUE(InRange16(10, 10, 0));
    EXPECT_FALSE(InRange16(11, 0, 10));
    EXPECT_FALSE(InRange16(-1, 0, 10));
    EXPECT_TRUE(InRange16(-3, -5, -1));
}

TEST(FixMath, SegmentIntersectionCases) {
    struct Row {
        const char* name;
        IntSegment a, b;
        bool hit;
        IntPoint point;
    };
    // clang-format off
    const Row rows[] = {
        {"crossing",               {0, -5, 0, 5},   {-5, 0, 5, 0},   true,  {0, 0}},
        {"crossing off origin",    {3, -2, 3, 8},   {0, 0, 10, 0},   true,  {3, 0}},
        {"touching at an end",     {4, -6, 4, 0},   {0, 0, 10, 0},   true,  {4, 0}},
        {"short of the other",     {4, -6, 4, -1},  {0, 0, 10, 0},   false, {4, 0}},
        {"parallel off a line",    {1, 5, 9, 5},    {0, 0, 10, 0},   false, {0, 0}},
        {"parallel through (0,0)", {-2, 5, 2, 5},   {-3, 0, 3, 0},   false, {0, 0}},
        {"parallel, (0,0) in both",{-1, -1, 1, 1},  {-2, -2, 2, 2},  true,  {0, 0}},
        {"collinear, overlapping", {-2, 0, 2, 0},   {-3, 0, 3, 0},   true,  {2, 0}},
        {"collinear on the axis",  {0, 0, 6, 0},    {0, 0, 10, 0},   true,  {6, 0}},
        {"far coordinates",        {3000, -2500, 3000, 2500}, {-4000, 0, 4000, 0}, true, {3000, 0}},
    };
    // clang-format on
    for (const Row& r : rows) {
        // p starts at (99,99) so the test sees what the call writes even on a miss. Short of the
        // other, it still writes (4,0), where the lines would cross. Parallel misses write (0,0).
        IntPoint p{99, 99};
        EXPECT_EQ(SegmentIntersection(r.a, r.b, p), r.hit) << r.name;
        EXPECT_EQ(p.x, r.point.x) << r.name;
        EXPECT_EQ(p.y, r.point.y) << r.name;
    }
}

TEST(FixMath, SegmentRangesMeetReadsTheRangesAsInRange16Does) {
    struct Row {
        const char* name;
        IntSegment a, b;
        bool meet;
    };
    // clang-format off
    const Row rows[] = {
        {"crossing",               {0, -5, 0, 5},        {-5, 0, 5, 0},  true},
        {"apart in x",             {6, -5, 9, 5},        {-5, 0, 5, 0},  false},
        {"apart in y",             {0, 1, 4, 3},         {0, -2, 4, 0},  false},
        {"touching ends, reversed",{5, 8, 9, 0},         {5, 0, -5, 0},  true},
        {"a whole turn apart",     {65536, 0, 65540, 4}, {0, 2, 8, 2},   true},
        {"across the wrap",        {65530, 0, 65540, 4}, {0, 2, 3, 2},   true},
        {"short of the wrap",      {65520, 0, 65530, 4}, {0, 2, 3, 2},   false},
    };
    // clang-format on
    for (const Row& r : rows) {
        EXPECT_EQ(SegmentRangesMeet(r.a, r.b), r.meet) << r.name;
        // Every row is checked in both orders, since meeting must not depend on which segment
        // comes first.
        EXPECT_EQ(SegmentRangesMeet(r.b, r.a), r.meet) << r.name << ", swapped";
    }
}

TEST(FixMath, SegmentIntersectionHitsOnlyWhereTheRangesMeet) {
    // Pseudo-random segments, short and long, near and far (where the 64-bit quotient can land a
    // whole 16-bit turn away and still be taken): no hit may have ranges that do not meet.
    uint32_t seed = 12345;
    auto next = [&seed](int32_t span) {
        // A linear congruential step. The result drops the low 8 bits and is folded into -span to
        // span.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % uint32_t(2 * span + 1)) - span;
    };
    int32_t hits = 0, apart = 0;
    for (int32_t i = 0; i < 200000; ++i) {
        // Three quarters of the draws use short spans and a quarter go as far as 40000, so
        // coordinates pass a whole 16-bit turn.
        int32_t span = (i & 3) == 0 ? 40000 : (i & 3) == 1 ? 3000 : 12;
        IntSegment a{next(span), next(span), 0, 0}, b{next(span), next(span), 0, 0};
        a.x2 = a.x1 + next(span);
        a.y2 = a.y1 + next(span);
        b.x2 = b.x1 + next(span);
        b.y2 = b.y1 + next(span);
        IntPoint at;
        bool hit = SegmentIntersection(a, b, at);
        bool meet = SegmentRangesMeet(a, b);
        hits += hit;
        apart += !meet;
        if (!hit) continue;
        ASSERT_TRUE(meet) << a.x1 << "," << a.y1 << " " << a.x2 << "," << a.y2 << " against " << b.x1 << ","
                          << b.y1 << " " << b.x2 << "," << b.y2;
    }
    // Both counts make sure the sweep produced many hits and many pairs whose ranges do not meet,
    // so the check between them was exercised.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(apart, 50000);
}

TEST(FixMath, ExtendSegmentEndStepsAlongEachMovingAxis) {
    struct Row {
        IntSegment in, out;
    };
    // Each axis that moves steps one further from the start, so (-5,3) becomes (-6,4). A
    // zero-length segment is left as it is, and (9,1) heading up from (9,9) becomes (9,0).
    for (Row r : {Row{{0, 0, 5, 0}, {0, 0, 6, 0}}, Row{{0, 0, -5, 3}, {0, 0, -6, 4}},
                  Row{{2, 2, 2, 2}, {2, 2, 2, 2}}, Row{{9, 9, 9, 1}, {9, 9, 9, 0}}}) {
        IntSegment s = r.in;
        ExtendSegmentEnd(s);
        EXPECT_EQ(s.x2, r.out.x2);
        EXPECT_EQ(s.y2, r.out.y2);
    }
}

TEST(FixMath, ClockwiseSquareFacesTopRightBottomLeft) {
    OutlinePoint square[4] = {{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}};
    // The four corners run clockwise on the screen (y down), and each corner's direction is
    // checked.
    RefreshOutlinePoints(square, 4);
    EXPECT_EQ(square[0].direction, 0x0000u);
    EXPECT_EQ(square[1].direction, 0xC000u);
    EXPECT_EQ(square[2].direction, 0x8000u);
    EXPECT_EQ(square[3].direction, 0x4000u);
}

}  // namespace
