/*
 * Tests the dirty-rectangle list. Add clips a rectangle, drops empty ones, can trim it against
 * existing nodes, and merges it with any node whose bounding box costs at most 20 pixels more than
 * the two areas. AddLine turns a line into boxes with a one-pixel margin across it. Nodes come
 * from a shared pool that grows in blocks of 1170, so each test must give its nodes back through
 * Clear before TearDown's Reset can succeed. The table tests reuse one fixture list, and each case
 * starts from Clear with its own flags.
 */
#include "graphics/GKDirty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <tuple>
#include <vector>

#include "graphics/GKRect.h"

namespace {

// Corners follow the node fields: x1,y1 inclusive and x2,y2 exclusive, so a GKRect {0,0,10,10}
// becomes {0,0,10,10}. The ordering is there so Nodes can sort.
struct Box {
    int x1, y1, x2, y2;
    bool operator==(const Box& o) const {
        return std::tie(x1, y1, x2, y2) == std::tie(o.x1, o.y1, o.x2, o.y2);
    }
    bool operator<(const Box& o) const { return std::tie(x1, y1, x2, y2) < std::tie(o.x1, o.y1, o.x2, o.y2); }
};

// Sorting makes the table cases compare sets of rectangles, whatever order Add links the nodes in.
std::vector<Box> Nodes(const GKDirty& list) {
    std::vector<Box> out;
    for (const GKDirtyNode* n = list.next; n; n = n->next) out.push_back({n->x1, n->y1, n->x2, n->y2});
    std::sort(out.begin(), out.end());
    return out;
}

class GKDirtyTest : public testing::Test {
protected:
    // Reset returns false while any pool node is still in use, so Clear must come first. Releasing
    // the pool here is what lets the pool test begin from Init(0) == 0.
    void TearDown() override {
        list.Clear();
        EXPECT_TRUE(GKDirty::Reset());
    }
    GKDirty list;
};

struct AddCase {
    const char* name;
    uint32_t flags;
    std::vector<GKRect> adds;
    std::vector<Box> expected;
};

TEST_F(GKDirtyTest, AddMergesTrimsAndClipsAsTheFlagsSay) {
    // Going by the case names, flags 9 merges and 1 does not. Two 10x10 squares 15 apart give a
    // 25x10 box of 250, against 100 + 100 + 20 = 220, so they stay apart. At 12 apart the box is
    // exactly 220 and they join.
    const std::vector<AddCase> cases = {
        {"neighbours merge", 9, {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"box 250 > 220 stays apart",
         9,
         {{0, 0, 10, 10}, {15, 0, 10, 10}},
         {{0, 0, 10, 10}, {15, 0, 25, 10}}},
        {"box 220 within 220 merges", 9, {{0, 0, 10, 10}, {12, 0, 10, 10}}, {{0, 0, 22, 10}}},
        // One row high: the box exceeds the two areas by the gap alone.
        {"gap of 20 merges", 9, {{0, 0, 10, 1}, {30, 0, 10, 1}}, {{0, 0, 40, 1}}},
        {"gap of 21 stays apart", 9, {{0, 0, 10, 1}, {31, 0, 10, 1}}, {{0, 0, 10, 1}, {31, 0, 41, 1}}},
        {"no merge without the flag",
         1,
         {{0, 0, 10, 10}, {10, 0, 10, 10}},
         {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"inner rectangle absorbed", 9, {{0, 0, 100, 100}, {10, 10, 5, 5}}, {{0, 0, 100, 100}}},
        {"bridge joins both through the re-walk",
         9,
         {{0, 0, 10, 10}, {30, 0, 10, 10}, {10, 0, 20, 10}},
         {{0, 0, 40, 10}}},
        {"width 0 adds nothing", 9, {{5, 5, 0, 10}}, {}},
        {"negative height adds nothing", 9, {{5, 5, 10, -3}}, {}},
        {"frozen list ignores adds", 0x29, {{0, 0, 10, 10}}, {}},
        {"trim the lower overlap",
         0x10,
         {{0, 0, 100, 50}, {10, 40, 20, 30}},
         {{0, 0, 100, 50}, {10, 50, 30, 70}}},
        {"trim the upper overlap",
         0x10,
         {{0, 50, 100, 50}, {10, 30, 20, 30}},
         {{0, 50, 100, 100}, {10, 30, 30, 50}}},
        {"trim along the rows",
         0x10,
         {{0, 0, 50, 100}, {40, 10, 30, 20}},
         {{0, 0, 50, 100}, {50, 10, 70, 30}}},
        {"trimmed to nothing is dropped", 0x10, {{0, 0, 100, 50}, {10, 40, 20, 10}}, {{0, 0, 100, 50}}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        list.flags = c.flags;
        // With 0x10 a new rectangle loses the rows or columns an existing node already covers. For
        // example, {10,40,20,30} under {0,0,100,50} keeps only y 50..70, and one lying wholly
        // inside is dropped.
        for (const GKRect& r : c.adds) list.Add(r.x, r.y, r.w, r.h, nullptr);
        EXPECT_EQ(Nodes(list), c.expected);
        int64_t area = 0;
        for (const Box& b : c.expected) area += int64_t(b.x2 - b.x1) * (b.y2 - b.y1);
        // list.area is the sum of the node areas, so it must equal the expected boxes' total;
        // frozen or empty adds leave it at 0.
        EXPECT_EQ(list.area, area);
    }
}

TEST_F(GKDirtyTest, MergedNodeHasTheBoxAreaAndTheHeadTheBounds) {
    list.Add(0, 0, 10, 10, nullptr);
    list.Add(10, 0, 10, 10, nullptr);
    ASSERT_EQ(list.Count(), 1);
    // A merged node's area is its bounding box (20x10 = 200), not the sum of its parts.
    EXPECT_EQ(list.next->area, 200);
    list.Add(100, 50, 5, 5, nullptr);
    // The head's area is the sum over nodes (200 + 25), and its bounds are the union of all nodes.
    EXPECT_EQ(list.area, 225);
    EXPECT_EQ((Box{list.x1, list.y1, list.x2, list.y2}), (Box{0, 0, 105, 55}));
    list.Clear();
    // Clear zeroes both the total area and the head's bounds.
    EXPECT_EQ(list.area, 0);
    EXPECT_EQ((Box{list.x1, list.y1, list.x2, list.y2}), (Box{0, 0, 0, 0}));
}

// The whole-drawn frame's case: the whole playfield is on the list, then every part inside it.
TEST_F(GKDirtyTest, AMergingListWhoseOnlyNodeHoldsTheRectangleKeepsThatNode) {
    // kept says whether the first node survives by pointer. An add wholly inside it is absorbed in
    // place, while one reaching past it yields a new bounding node.
    struct Case {
        const char* name;
        uint32_t flags;
        GKRect add;
        bool kept;
    };
    const Case cases[] = {
        {"the same rectangle", 9, {0, 0, 100, 50}, true},
        {"inside", 9, {10, 10, 5, 5}, true},
        {"in a corner", 9, {90, 40, 10, 10}, true},
        {"inside, merging and trimming", 0x18, {10, 10, 5, 5}, true},
        {"on the bottom edge, trimmed away", 0x18, {10, 40, 20, 10}, true},
        {"one column beyond", 9, {90, 10, 11, 5}, false},
        {"one row above", 9, {10, -1, 80, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        list.flags = c.flags;
        list.Add(0, 0, 100, 50, nullptr);
        const GKDirtyNode* only = list.next;
        const int free = GKDirty::FreeCount();
        list.Add(c.add.x, c.add.y, c.add.w, c.add.h, nullptr);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.next == only, c.kept);
        // Whether the node is kept or replaced, pool use must stay at one node, so the free count
        // is unchanged.
        EXPECT_EQ(GKDirty::FreeCount(), free);
        // The expected single node is the union of both rectangles; for "one column beyond" that
        // gives x2 = 101.
        const Box around{std::min(0, c.add.x), std::min(0, c.add.y), std::max(100, c.add.x + c.add.w),
                         std::max(50, c.add.y + c.add.h)};
        EXPECT_EQ(Nodes(list), std::vector<Box>{around});
        EXPECT_EQ((Box{list.x1, list.y1, list.x2, list.y2}), around);
        EXPECT_EQ(list.area, int64_t(around.x2 - around.x1) * (around.y2 - around.y1));
    }
}

TEST_F(GKDirtyTest, ClipCutsOrDropsTheRectangle) {
    const GKRect clip{0, 0, 100, 100};
    // The clip cuts {-10,90,30,30} to x 0..20, y 90..100. The next two lie wholly outside (the
    // second ends exactly at y 0), so they add nothing.
    list.Add(-10, 90, 30, 30, &clip);
    EXPECT_EQ(Nodes(list), (std::vector<Box>{{0, 90, 20, 100}}));
    list.Add(200, 0, 10, 10, &clip);
    list.Add(0, -20, 10, 20, &clip);
    EXPECT_EQ(list.Count(), 1);
}

struct LineCase {
    const char* name;
    int line[4];
    std::vector<Box> expected;
};

TEST_F(GKDirtyTest, AddLineBoxesLinesWithAMarginAcross) {
    // Each box spans the end pixels inclusively plus one pixel each side across the line. A
    // horizontal line at y 5 gives rows 4..6 (y2 7), and x 0..99 gives x2 100. The reversed
    // vertical line is normalised, and a single point gets the row margin.
    const std::vector<LineCase> cases = {
        {"horizontal 100 long: 3 rows, unsplit", {0, 5, 99, 5}, {{0, 4, 100, 7}}},
        {"vertical: 3 columns", {5, 99, 5, 0}, {{4, 0, 7, 100}}},
        {"single point", {7, 7, 7, 7}, {{7, 6, 8, 9}}},
        {"short diagonal is one box", {0, 0, 14, 14}, {{0, -1, 15, 16}}},
    };
    list.flags = 1;  // no merging: see the boxes themselves
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        list.AddLine(c.line, nullptr);
        EXPECT_EQ(Nodes(list), c.expected);
    }
}

TEST_F(GKDirtyTest, LongDiagonalBecomesAtMostNineBoxesCoveringIt) {
    list.flags = 1;
    const int line[4] = {0, 0, 199, 199};
    list.AddLine(line, nullptr);
    // Flags 1 keeps the boxes apart so each can be seen. Every diagonal pixel (i, i) must then lie
    // inside one of them.
    EXPECT_EQ(list.Count(), 9);
    for (int i = 0; i < 200; ++i) {
        bool covered = false;
        for (const GKDirtyNode* n = list.next; n; n = n->next)
            covered |= i >= n->x1 && i < n->x2 && i >= n->y1 && i < n->y2;
        EXPECT_TRUE(covered) << i;
    }
    list.Clear();
    list.flags = 9;
    list.AddLine(line, nullptr);
    // With merging the boxes may join, so only a range is checked.
    EXPECT_LE(list.Count(), 9);
    EXPECT_GE(list.Count(), 1);
}

TEST_F(GKDirtyTest, AddLineHonoursTheClipAndTheFrozenFlag) {
    const GKRect clip{0, 0, 50, 50};
    const int outside[4] = {100, 100, 120, 100};
    list.AddLine(outside, &clip);
    // A line wholly outside the clip adds nothing; once kDirtyFrozen is set, even a line inside
    // the clip is ignored.
    EXPECT_TRUE(list.IsEmpty());
    list.flags |= kDirtyFrozen;
    const int inside[4] = {0, 10, 20, 10};
    list.AddLine(inside, &clip);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(GKDirtyTest, PoolGrowsByBlocksAndTakesBackEveryNode) {
    // Init with n <= 0 only reports the pool size, which is 0 before any node is taken. The first
    // Add then allocates a block of 1170 and takes one node from it.
    EXPECT_EQ(GKDirty::Init(0), 0);
    EXPECT_EQ(GKDirty::Init(-5), 0);
    list.Add(0, 0, 1, 1, nullptr);
    EXPECT_EQ(GKDirty::Init(0), 1170);
    EXPECT_EQ(GKDirty::FreeCount(), 1169);
    EXPECT_FALSE(GKDirty::Reset());  // a node is in use
    list.flags = 1;
    // The 1x1 rectangles lie 2 apart and flags 1 keeps them unmerged, so 1171 nodes need a second
    // block: 2340.
    for (int i = 1; i <= 1170; ++i) list.Add(i * 2, 0, 1, 1, nullptr);
    EXPECT_EQ(list.Count(), 1171);
    EXPECT_EQ(GKDirty::Init(0), 2340);
    list.Clear();
    EXPECT_EQ(GKDirty::FreeCount(), 2340);
    // A positive Init grows the pool by exactly that many nodes.
    EXPECT_EQ(GKDirty::Init(10), 2350);
}

// The playfield marks up to its 180 erase rectangles per frame into one merging list.
TEST_F(GKDirtyTest, PlayfieldLoadOf180RectanglesStaysWithinOneBlock) {
    // A fixed seed keeps the rectangles repeatable. Positions stop 40 short of the far edges, so
    // the clip never cuts one and each must lie whole inside some node.
    std::mt19937 random(180);
    std::uniform_int_distribution<int> px(0, 760), py(0, 560), size(4, 40);
    const GKRect screen{0, 0, 800, 600};
    std::vector<GKRect> added;
    for (int i = 0; i < 180; ++i) {
        GKRect r{px(random), py(random), size(random), size(random)};
        added.push_back(r);
        list.Add(r.x, r.y, r.w, r.h, &screen);
    }
    EXPECT_EQ(GKDirty::Init(0), 1170);
    EXPECT_LE(list.Count(), 180);
    // Every pool node is either free or on the list, and 180 rectangles never need a second block.
    EXPECT_EQ(GKDirty::FreeCount() + list.Count(), 1170);
    int walked = 0;
    for (const GKDirtyNode* n = list.next; n; n = n->next) ++walked;
    EXPECT_EQ(list.Count(), walked) << "the kept length follows every merge";
    // Merging never loses a pixel: every added rectangle lies inside some node.
    for (const GKRect& r : added) {
        bool inside = false;
        for (const GKDirtyNode* n = list.next; n; n = n->next)
            inside |= r.x >= n->x1 && r.y >= n->y1 && r.x + r.w <= n->x2 && r.y + r.h <= n->y2;
        EXPECT_TRUE(inside) << r.x << "," << r.y;
    }
    // And no two nodes are left that the rule would merge.
    for (const GKDirtyNode* a = list.next; a; a = a->next)
        for (const GKDirtyNode* b = a->next; b; b = b->next) {
            // For each remaining pair, the box around both must exceed their areas plus 20, or Add
            // would have merged them.
            int64_t box = int64_t(std::max(a->x2, b->x2) - std::min(a->x1, b->x1)) *
                          (std::max(a->y2, b->y2) - std::min(a->y1, b->y1));
            EXPECT_GT(box, a->area + b->area + 20);
        }
    list.Clear();
    EXPECT_EQ(GKDirty::FreeCount(), 1170);
}

// The merge rule as a model: walk round the list from its head, joining the first node the box
// around both costs at most 20 more than, until a whole round since the last join found none.
void ModelAdd(std::vector<Box>& list, Box node, bool merge) {
    auto area = [](const Box& b) { return int64_t(b.x2 - b.x1) * (b.y2 - b.y1); };
    // remaining counts the nodes left to try before a full round passes without a join. A join
    // resets it to the new size and leaves i on the node after the erased one, wrapping to the
    // head, so earlier nodes are retried against the larger box. Without merging it is 0 and the
    // node simply goes in front.
    size_t remaining = merge ? list.size() : 0, i = 0;
    while (remaining > 0) {
        if (i == list.size()) i = 0;
        const Box& e = list[i];
        --remaining;
        const Box box{std::min(node.x1, e.x1), std::min(node.y1, e.y1), std::max(node.x2, e.x2),
                      std::max(node.y2, e.y2)};
        if (area(box) <= area(node) + area(e) + 20) {
            node = box;
            list.erase(list.begin() + std::ptrdiff_t(i));
            remaining = list.size();
            continue;
        }
        ++i;
    }
    // The new or grown node always goes at the head, and the comparison below keeps list order to
    // check this.
    list.insert(list.begin(), node);
}

TEST_F(GKDirtyTest, MergingFollowsTheModelRectangleByRectangle) {
    std::mt19937 random(44);
    std::uniform_int_distribution<int> px(-20, 300), py(-20, 200), size(1, 30), pick(0, 9);
    const GKRect screen{0, 0, 320, 200};
    std::vector<Box> model;
    int merges = 0;
    for (int i = 0; i < 1500; ++i) {
        // Both lists start over every 300 rectangles, which keeps them short.
        if (i % 300 == 0) list.Clear(), model.clear();
        const GKRect r{px(random), py(random), size(random), size(random)};
        const bool merge = pick(random) != 0;  // now and then an add that merges nothing
        list.flags = merge ? kDirtyNewList : 1;
        list.Add(r.x, r.y, r.w, r.h, &screen);
        // The model cuts the rectangle to the 320x200 clip the same way. An empty cut makes Add
        // add nothing, so the model is skipped.
        const Box cut{std::max(r.x, 0), std::max(r.y, 0), std::min(r.x + r.w, 320), std::min(r.y + r.h, 200)};
        if (cut.x1 >= cut.x2 || cut.y1 >= cut.y2) continue;
        const size_t before = model.size();
        ModelAdd(model, cut, merge);
        // This counts the nodes absorbed by the add: size before plus the new node minus size
        // after, e.g. 5 + 1 - 3 = 3.
        merges += int(before + 1 - model.size());
        std::vector<Box> listed;
        // This is left unsorted, in list order, so the newest node must sit at the head as it does
        // in the model.
        for (const GKDirtyNode* n = list.next; n; n = n->next) listed.push_back({n->x1, n->y1, n->x2, n->y2});
        ASSERT_EQ(listed, model) << "after rectangle " << i;
        ASSERT_EQ(list.Count(), int(model.size()));
    }
    EXPECT_GT(merges, 300) << "the walk merged";
}

TEST_F(GKDirtyTest, HugeRectanglesDoNotWrapTheArea) {
    list.flags = 1;
    // Each area is 10^10, past the 32-bit range. With flags 1 both nodes stay, and the total must
    // reach 2 x 10^10 in int64.
    list.Add(0, 0, 100000, 100000, nullptr);
    list.Add(0, 0, 100000, 100000, nullptr);
    EXPECT_EQ(list.area, int64_t{2} * 100000 * 100000);
}

}  // namespace
