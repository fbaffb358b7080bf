/*
 * Tests the line helpers. GKBuildLineSpans writes a line as a linked list of per-row GKSpan
 * records into a pool the caller supplies. GKClipLine cuts both ends of a line to an inclusive
 * rectangle. GKClipTest narrows a rational parameter range against one boundary. GKSpanPool grows
 * its shared pool when asked for more rows than it holds. The Spans helper flattens a span list
 * into (start, length) runs, which the tests compare against hand-checked lines and against
 * properties that every random line must keep.
 */
#include "graphics/GKLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/GKSpan.h"

namespace {

// One span as its start x and pixel count, with equality so whole vectors can be compared with
// EXPECT_EQ.
struct SpanRun {
    int x, n;
    bool operator==(const SpanRun& o) const { return x == o.x && n == o.n; }
};

std::vector<SpanRun> Spans(int x1, int y1, int x2, int y2) {
    // The line covers |y2 - y1| + 1 rows; the pool holds one record more than that.
    std::vector<GKSpan> pool(std::abs(y2 - y1) + 2);
    const int p1[2] = {x1, y1}, p2[2] = {x2, y2};
    GKBuildLineSpans(pool.data(), p1, p2);
    std::vector<SpanRun> out;
    // The list starts at the pool's first record and follows next. Only that first record has no
    // kSpanNewRow flag.
    for (const GKSpan* s = pool.data(); s; s = s->next) {
        EXPECT_EQ(s->flags, s == pool.data() ? 0u : kSpanNewRow);
        out.push_back({s->x, s->countMinus1 + 1});
    }
    return out;
}

// Expected spans for a steep line: one pixel per row at each given x.
std::vector<SpanRun> Columns(std::initializer_list<int> xs) {
    std::vector<SpanRun> out;
    for (int x : xs) out.push_back({x, 1});
    return out;
}

struct SpanCase {
    const char* name;
    int line[4];
    std::vector<SpanRun> expected;
};

// Worked example: {0, 0, 9, 2} has 10 pixels over 3 rows, split 3, 4, 3. Spans always run from the
// top row down, so giving the ends bottom first yields the same spans as the matching leftward
// line.
TEST(GKLineSpans, HandCheckedLines) {
    const std::vector<SpanCase> cases = {
        {"single point", {3, 4, 3, 4}, {{3, 1}}},
        {"horizontal right to left", {10, 5, 0, 5}, {{0, 11}}},
        {"45 degrees, 8 rows", {0, 0, 7, 7}, Columns({0, 1, 2, 3, 4, 5, 6, 7})},
        {"two rows of five", {0, 0, 9, 1}, {{0, 5}, {5, 5}}},
        {"shallow rightward", {0, 0, 9, 2}, {{0, 3}, {3, 4}, {7, 3}}},
        {"shallow leftward", {9, 0, 0, 2}, {{7, 3}, {3, 4}, {0, 3}}},
        {"ends given bottom first", {0, 2, 9, 0}, {{7, 3}, {3, 4}, {0, 3}}},
        {"steep rightward", {0, 0, 2, 9}, Columns({0, 0, 0, 1, 1, 1, 1, 2, 2, 2})},
        {"steep leftward", {2, 0, 0, 9}, Columns({2, 2, 2, 1, 1, 1, 1, 0, 0, 0})},
        {"steep, first row long", {0, 0, 7, 9}, Columns({0, 1, 2, 2, 3, 4, 5, 6, 6, 7})},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Spans(c.line[0], c.line[1], c.line[2], c.line[3]), c.expected);
    }
}

// Every line: one span per row, the upper end in the first span and the lower in the last, each
// span touching the previous one, max(|dx|, |dy|) + 1 pixels in all.
TEST(GKLineSpans, RandomLinesAreConnectedAndCoverBothEnds) {
    std::mt19937 random(104);
    std::uniform_int_distribution<int> coord(-300, 300);
    for (int i = 0; i < 3000; ++i) {
        int x1 = coord(random), y1 = coord(random), x2 = coord(random), y2 = coord(random);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        const std::vector<SpanRun> runs = Spans(x1, y1, x2, y2);
        // Exactly one span per row, even for steep lines where several rows share one x.
        ASSERT_EQ(runs.size(), size_t(std::abs(y2 - y1) + 1));
        // Orders the ends top first, matching the order of the span list.
        if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
        auto contains = [](const SpanRun& r, int x) { return x >= r.x && x < r.x + r.n; };
        EXPECT_TRUE(contains(runs.front(), x1));
        EXPECT_TRUE(contains(runs.back(), x2));
        long total = 0;
        for (size_t k = 0; k < runs.size(); ++k) {
            total += runs[k].n;
            ASSERT_GE(runs[k].n, 1);
            if (k == 0) continue;
            const SpanRun& a = runs[k - 1];
            const SpanRun& b = runs[k];
            // 8-connected and not overlapping: b starts just past a's end on the line's side.
            if (x2 >= x1)
                EXPECT_TRUE(b.x == a.x + a.n || (b.x == a.x + a.n - 1 && b.n == 1 && a.n == 1));
            else
                EXPECT_TRUE(b.x + b.n == a.x || (b.x == a.x && b.n == 1 && a.n == 1));
        }
        // Worked example: {0, 0, 9, 2} gives 3 + 4 + 3 = 10, which equals max(9, 2) + 1.
        EXPECT_EQ(total, std::max(std::abs(x2 - x1), y2 - y1) + 1);
    }
}

struct ClipCase {
    const char* name;
    int line[4];
    bool visible;
    int expected[4];
};

// Worked example for the rounded case: {-10, 0, 10, 3} crosses x = 0 at y = 1.5, which becomes 2.
// Corner to corner shows that the ends keep their order. Steep and far crosses the rows at x = 51.
TEST(GKLineClip, CutsAtTheEdgesWithRoundedEnds) {
    // Clip rectangle 0..99 x 0..49, edges inclusive.
    const std::vector<ClipCase> cases = {
        {"inside unchanged", {10, 10, 20, 30}, true, {10, 10, 20, 30}},
        {"horizontal through both sides", {-10, 5, 120, 5}, true, {0, 5, 99, 5}},
        {"diagonal through a corner", {-5, -5, 15, 15}, true, {0, 0, 15, 15}},
        {"rounded to the nearest pixel", {-10, 0, 10, 3}, true, {0, 2, 10, 3}},
        {"entirely left", {-20, 0, -1, 40}, false, {}},
        {"entirely below", {0, 50, 99, 80}, false, {}},
        {"vertical outside", {100, 0, 100, 49}, false, {}},
        {"vertical on the edge", {99, -10, 99, 60}, true, {99, 0, 99, 49}},
        {"point inside", {5, 5, 5, 5}, true, {5, 5, 5, 5}},
        {"corner to corner", {99, 49, 0, 0}, true, {99, 49, 0, 0}},
        {"entirely above", {-30, -1, 130, -9}, false, {}},
        {"entirely right, crossing the rows", {100, -40, 140, 90}, false, {}},
        {"ends beyond two different edges", {-10, 20, 20, -10}, true, {0, 10, 10, 0}},
        {"ends beyond two edges, missing the corner", {-10, 5, 5, -10}, false, {}},
        // Far ends are cut exactly: each end lands on the edge that cut it.
        {"huge coordinates", {-100000, 20, 100000, 20}, true, {0, 20, 99, 20}},
        {"huge diagonal", {-1000000, -1000000, 1000000, 1000000}, true, {0, 0, 49, 49}},
        {"one end just outside, long", {-1, 0, 100001, 0}, true, {0, 0, 99, 0}},
        {"int limits", {INT_MIN, 25, INT_MAX, 25}, true, {0, 25, 99, 25}},
        {"steep and far", {50, -2000000000, 52, 2000000000}, true, {51, 0, 51, 49}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        int p1[2] = {c.line[0], c.line[1]}, p2[2] = {c.line[2], c.line[3]};
        // The return value says whether any part is visible. When it is, p1 and p2 are rewritten
        // in place.
        ASSERT_EQ(GKClipLine(p1, p2, 0, 0, 99, 49), c.visible);
        if (!c.visible) continue;
        EXPECT_EQ(p1[0], c.expected[0]);
        EXPECT_EQ(p1[1], c.expected[1]);
        EXPECT_EQ(p2[0], c.expected[2]);
        EXPECT_EQ(p2[1], c.expected[3]);
    }
}

TEST(GKLineClip, ClippedEndsAlwaysLieInsideTheRectangle) {
    std::mt19937 random(3104);
    // Coordinates well beyond 16 bits, so any overflow in cutting would push an end outside the
    // rectangle.
    std::uniform_int_distribution<int> coord(-70000, 70000);
    for (int i = 0; i < 5000; ++i) {
        int p1[2] = {coord(random), coord(random)}, p2[2] = {coord(random), coord(random)};
        if (!GKClipLine(p1, p2, 10, 20, 809, 619)) continue;
        for (const int* p : {p1, p2}) {
            EXPECT_GE(p[0], 10);
            EXPECT_LE(p[0], 809);
            EXPECT_GE(p[1], 20);
            EXPECT_LE(p[1], 619);
        }
    }
}

TEST(GKLineClip, ClipTestNarrowsTheParameterRange) {
    // Parameters are fractions num / den. The range starts at t0 = 0 and t1 = 1.
    GKClipParam t0{0, 1}, t1{1, 1};
    EXPECT_TRUE(GKClipTest(-10, -5, &t0, &t1));  // entering at t = 0.5
    EXPECT_EQ(t0.num * 2, t0.den);
    EXPECT_TRUE(GKClipTest(10, 7, &t0, &t1));  // leaving at t = 0.7
    EXPECT_EQ(t1.num * 10, t1.den * 7);
    // 2 / 10 = 0.2 is before t0, which is now 0.5, so the range is empty.
    EXPECT_FALSE(GKClipTest(10, 2, &t0, &t1));  // leaves before it enters
    EXPECT_FALSE(GKClipTest(0, -1, &t0, &t1));  // parallel and outside
    // A zero first argument with a non-negative second keeps the range.
    EXPECT_TRUE(GKClipTest(0, 0, &t0, &t1));
}

TEST(GKSpanPool, GrowsForListsTallerThanItsFirstSize) {
    // The pool is shared state. Resetting it at both ends keeps this test and the others
    // independent of their order.
    GKSpanPool::Reset();
    EXPECT_EQ(GKSpanPool::Capacity(), 2048);
    ASSERT_NE(GKSpanPool::Reserve(3000), nullptr);
    // Reserving n rows leaves room for at least n + 1 records.
    EXPECT_GE(GKSpanPool::Capacity(), 3001);
    GKSpanPool::Reset();
}

}  // namespace
