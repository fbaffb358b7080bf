/*
 * Tests for the erase-rectangle list. Each added rectangle is cut to the playfield and kept with a
 * count. It is merged with any node of the same count whenever the union costs at most the two
 * costs plus 20, and its nodes are taken from a pool that grows in blocks. EraseBackground passes
 * count the nodes down. The fixture gives every test an 800 by 600 16-bit memory screen, with the
 * playfield, scroll origin and background colour set to match. ModelAdd and ModelPass replay the
 * same rules on a vector, and the tests compare the real list with them node for node after every
 * step. Rectangles of count 1 or 2 also bring a twin whose count is raised by kEraseTwin.
 */
#include "simulation/draw/EraseRects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "graphics/GKMemoryBuffer.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// An 800 x 600 screen with the playfield at (16, 24) and 568 x 378 big.
class EraseRectsTest : public SimTest {
protected:
    // The scroll origin is the negated playfield corner, so level points passed to InvalidateLine
    // come out 16 right and 24 down on the screen.
    void SetUp() override {
        SimTest::SetUp();
        screen = std::make_unique<GKMemoryBuffer>(800, 600, 16, GKPixelFormat565);
        Sim().draw.playfield.Set(screen.get(), kField);
        Sim().context.SetScrollOrigin(-kField.x, -kField.y);
        Sim().context.SetLevelBackground(GKPixelColor(0x1234));
    }
    void TearDown() override {
        // The world is reset before the buffer is released, because the playfield was handed that
        // buffer by raw pointer.
        ResetSimWorld(Sim());
        screen.reset();
        SimTest::TearDown();
    }
    // Inclusive right edge 583 and bottom edge 401. A rectangle starting at x 600 or y 402 lies
    // wholly outside.
    static constexpr GKRect kField{16, 24, 568, 378};
    std::unique_ptr<GKMemoryBuffer> screen;
};

// Walks the next chain and counts the nodes whose count equals the one asked for. A null list
// gives 0.
int32_t NodesOfCount(const EraseRect* list, int32_t count) {
    int32_t n = 0;
    for (; list; list = list->next) n += list->count == count;
    return n;
}

struct MergeCase {
    const char* name;
    GKRect a, b;
    int32_t nodes;  // of count 3 after both
};

TEST_F(EraseRectsTest, MergesWhenTheUnionCostsLittleMore) {
    // clang-format off
    const MergeCase cases[] = {
        {"the same square twice",          {100, 100, 40, 40}, {100, 100, 40, 40},  1},
        {"one above the other (316 <= 332)", {100, 100, 40, 40}, {100, 140, 40, 40}, 1},
        {"side by side (351 > 332)",        {100, 100, 40, 40}, {140, 100, 40, 40},  2},
        {"thin strips apart (1287)",        {16, 100, 8, 100},  {116, 100, 8, 100},  2},
        {"thin strips stacked far apart",   {100, 30, 8, 100},  {100, 290, 8, 100},  1},
    };
    // clang-format on
    for (const MergeCase& c : cases) {
        // Every case starts from an empty list, so nodes left by an earlier case cannot take part
        // in a merge.
        ClearEraseList(Sim());
        AddEraseRect(Sim(), c.a, 3);
        AddEraseRect(Sim(), c.b, 3);
        EXPECT_EQ(EraseListLength(Sim().draw.eraseList), c.nodes) << c.name;
    }
    // Cost grows faster with width than with height. The same 40 by 80 union costs 316 when tall
    // and 351 when wide, while one 40 by 40 square costs 156 (156 + 156 + 20 = 332). So stacked
    // squares merge and squares side by side do not.
    EXPECT_EQ(EraseRectCost(100, 100, 139, 179), 316u);
    EXPECT_EQ(EraseRectCost(100, 100, 179, 139), 351u);
    EXPECT_EQ(EraseRectCost(16, 100, 123, 199), 1287u);
}

// The merge rule as a model: the list counted first, then walked round from its head until a whole
// round since the last merge joined nothing more; the new node goes in front.
struct ModelRect {
    // Corners are inclusive, as in EraseRect, and cost is the EraseRectCost of those corners.
    int32_t x1, y1, x2, y2, count;
    uint32_t cost;
    friend bool operator==(const ModelRect&, const ModelRect&) = default;
};
void ModelAdd(std::vector<ModelRect>& list, ModelRect node) {
    // remaining is the list's length before the walk. sinceMerge counts the nodes passed since the
    // node last grew, so the walk ends once a whole round of the remaining nodes has failed to
    // join.
    int32_t remaining = int32_t(list.size()), sinceMerge = 0;
    bool merged = false;
    size_t i = 0;
    while (remaining > 0 && sinceMerge < remaining) {
        // At the list's end with no merge yet, every node has already been tried against the
        // unchanged node, so one pass is enough. After a merge the walk wraps to the head to retry
        // the earlier nodes against the grown union.
        if (i == list.size()) {
            if (!merged) break;
            i = 0;
            continue;
        }
        const ModelRect& cur = list[i];
        if (cur.count == node.count) {
            int32_t x1 = std::min(cur.x1, node.x1), y1 = std::min(cur.y1, node.y1);
            int32_t x2 = std::max(cur.x2, node.x2), y2 = std::max(cur.y2, node.y2);
            uint32_t joined = EraseRectCost(x1, y1, x2, y2);
            // A node of the same count is joined when the union costs no more than both costs plus
            // 20.
            if (joined <= cur.cost + node.cost + 20u) {
                // The merged node leaves the list and i is not advanced, because the next node
                // slides into slot i. Example: with [A, B] and a merge at B, i stays 1, which is
                // now the end, so the walk wraps and tests A against the union.
                list.erase(list.begin() + std::ptrdiff_t(i));
                node = {x1, y1, x2, y2, node.count, joined};
                merged = true;
                sinceMerge = 0;
                --remaining;
                continue;
            }
        }
        ++sinceMerge;
        ++i;
    }
    // The new or grown node always goes in at the head.
    list.insert(list.begin(), node);
}

TEST_F(EraseRectsTest, MergingFollowsTheModelRectangleByRectangle) {
    std::mt19937 random(44);
    // Counts 3 to 5 bring no twins, and px and py start at the playfield's corner, so only the
    // right and bottom edges ever need cutting.
    std::uniform_int_distribution<int32_t> px(16, 560), py(24, 380), size(2, 60), count(3, 5);
    std::vector<ModelRect> model;
    for (int i = 0; i < 400; ++i) {
        const GKRect r{px(random), py(random), size(random), size(random)};
        const int32_t c = count(random);
        AddEraseRect(Sim(), r, c);
        // The model gets the same cut as AddEraseRect: the right and bottom edges are clamped to
        // 583 and 401.
        const int32_t x2 = std::min(r.x + r.w - 1, kField.x + kField.w - 1);
        const int32_t y2 = std::min(r.y + r.h - 1, kField.y + kField.h - 1);
        ModelAdd(model, {r.x, r.y, x2, y2, c, EraseRectCost(r.x, r.y, x2, y2)});
        std::vector<ModelRect> listed;
        for (const EraseRect* n = Sim().draw.eraseList; n; n = n->next)
            listed.push_back({n->x1, n->y1, n->x2, n->y2, n->count, n->cost});
        ASSERT_EQ(listed, model) << "after rectangle " << i;
    }
    // Guards against a run where the model matches only because nothing ever merged.
    EXPECT_GT(Sim().draw.merges, 100) << "the walk merged";
}

// The model's pass: every node counts down; count 1 and the twins reaching 64 leave.
void ModelPass(std::vector<ModelRect>& list) {
    // The post-decrement tests the old count, so count 1 leaves. Any other count is lowered first
    // and then compared with kEraseTwin, so a twin of count 1 (65) leaves in its first pass and a
    // twin of count 2 (66) leaves in its second.
    std::erase_if(list, [](ModelRect& n) { return n.count-- == 1 || n.count == kEraseTwin; });
}

// Rectangles with and without twins, twins' counts given directly, and passes in between: the
// list stays the model's, node for node, whichever way each merge was found, and the chain of the
// rectangles falling due in the coming pass holds the model's of count 1.
TEST_F(EraseRectsTest, MergingWithTwinsAndPassesFollowsTheModel) {
    std::mt19937 random(4404);
    // The small area makes overlaps, and so merges, frequent.
    std::uniform_int_distribution<int32_t> px(16, 200), py(24, 160), size(1, 40), pick(0, 99);
    std::vector<ModelRect> model;
    for (int i = 0; i < 600; ++i) {
        const int32_t roll = pick(random);
        // About 3 steps in 100 run a pass, and clearing the screen-copy list afterwards stops it
        // from growing across steps.
        if (roll < 3) {
            EraseBackground(Sim());
            ClearScreenCopyList(Sim());
            ModelPass(model);
        } else {
            const GKRect r{px(random), py(random), size(random), size(random)};
            // Out of the other 97 rolls, 47 give count 1, 30 count 2, 10 count 3, and 5 each give
            // the twin counts 65 and 66 directly.
            const int32_t c = roll < 50 ? 1 : roll < 80 ? 2 : roll < 90 ? 3 : roll < 95 ? 65 : 66;
            AddEraseRect(Sim(), r, c);
            const int32_t x2 = std::min(r.x + r.w - 1, kField.x + kField.w - 1);
            const int32_t y2 = std::min(r.y + r.h - 1, kField.y + kField.h - 1);
            const uint32_t cost = EraseRectCost(r.x, r.y, x2, y2);
            // The twin is added before the rectangle itself, so the rectangle ends up ahead of it
            // in the list, as AddEraseRect is expected to order them.
            if (c <= 2) ModelAdd(model, {r.x, r.y, x2, y2, c + kEraseTwin, cost});
            ModelAdd(model, {r.x, r.y, x2, y2, c, cost});
        }
        std::vector<ModelRect> listed;
        for (const EraseRect* n = Sim().draw.eraseList; n; n = n->next)
            listed.push_back({n->x1, n->y1, n->x2, n->y2, n->count, n->cost});
        ASSERT_EQ(listed, model) << "after step " << i;

        // The chain's order need not be the list's, so both sides are sorted by corners and cost
        // before comparing.
        auto byCorners = [](const ModelRect& a, const ModelRect& b) {
            return std::tie(a.x1, a.y1, a.x2, a.y2, a.cost) < std::tie(b.x1, b.y1, b.x2, b.y2, b.cost);
        };
        std::vector<ModelRect> due, chained;
        for (const ModelRect& m : model)
            if (m.count == 1) due.push_back(m);
        // With nothing due the chain may be null. chained then stays empty, and the model must
        // have no node of count 1 either.
        if (const EraseChain* chain = DueEraseChain(Sim()))
            for (size_t k = 0; k < chain->nodes.size(); ++k)
                chained.push_back(
                    {chain->x1[k], chain->y1[k], chain->x2[k], chain->y2[k], 1, uint32_t(chain->cost[k])});
        std::sort(due.begin(), due.end(), byCorners);
        std::sort(chained.begin(), chained.end(), byCorners);
        ASSERT_EQ(chained, due) << "after step " << i;
    }
    EXPECT_GT(Sim().draw.merges, 200) << "the walk merged";
}

// A twin taking the pool's last node leaves its rectangle a new block to take from.
TEST_F(EraseRectsTest, TheTwinMayTakeThePoolsLastNode) {
    // The pool starts with a single node. The twin takes it, the rectangle finds the pool empty, a
    // block of kEraseGrowth arrives, and one node of that block is taken.
    init_er_rect(Sim(), 1);
    AddEraseRect(Sim(), {100, 100, 10, 10}, 1);
    EXPECT_EQ(NodesOfCount(Sim().draw.eraseList, 1), 1);
    EXPECT_EQ(NodesOfCount(Sim().draw.eraseList, 65), 1);
    EXPECT_EQ(EraseListLength(Sim().draw.pool), kEraseGrowth - 1);
}

TEST_F(EraseRectsTest, CountOneAndTwoGetAnUnfilledTwin) {
    AddEraseRect(Sim(), {100, 100, 40, 40}, 1);
    // The same square with the same count merges into both existing nodes, so the list stays at
    // one node and one twin.
    AddEraseRect(Sim(), {100, 100, 40, 40}, 1);
    EXPECT_EQ(EraseListLength(Sim().draw.eraseList), 2);
    EXPECT_EQ(NodesOfCount(Sim().draw.eraseList, 1), 1);
    EXPECT_EQ(NodesOfCount(Sim().draw.eraseList, 65), 1);
}

TEST_F(EraseRectsTest, OutsideThePlayfieldAddsNothing) {
    // The first rectangle ends at x 15, left of the field. The second starts past 583, the third
    // below 401, and the last has zero width.
    const GKRect outside[] = {{0, 0, 16, 600}, {600, 100, 40, 40}, {100, 402, 40, 40}, {100, 100, 0, 10}};
    for (const GKRect& r : outside) AddEraseRect(Sim(), r, 3);
    EXPECT_EQ(Sim().draw.eraseList, nullptr);
    // A count of 0 adds nothing, even for a rectangle inside the playfield.
    AddEraseRect(Sim(), {100, 100, 40, 40}, 0);
    EXPECT_EQ(Sim().draw.eraseList, nullptr);
}

TEST_F(EraseRectsTest, AreCutToThePlayfield) {
    // The corner (0,0) is pulled to the playfield's (16,24), and the far corner stays (39,39).
    AddEraseRect(Sim(), {0, 0, 40, 40}, 3);
    const EraseRect* n = Sim().draw.eraseList;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x1, 16);
    EXPECT_EQ(n->y1, 24);
    EXPECT_EQ(n->x2, 39);
    EXPECT_EQ(n->y2, 39);
}

// An erase rectangle is cut to the playfield inside the buffer's clip, as the playfield's saved
// clip would set it, and the clip is left untouched.
TEST_F(EraseRectsTest, TheClipCutIsThePlayfieldsInsideTheClip) {
    struct Case {
        const char* name;
        GKRect field, clip;
        GKRect cut;  // of the playfield; an erase rectangle over the screen is cut to it
    };
    // clang-format off
    const Case cases[] = {
        {"the whole screen",          kField,             {0, 0, 800, 600},   kField},
        {"inside the playfield",      kField,             {100, 100, 50, 40}, {100, 100, 50, 40}},
        {"over its bottom right",     kField,             {500, 300, 300, 300}, {500, 300, 84, 102}},
        {"left of it",                kField,             {0, 0, 10, 600},    {16, 24, 0, 378}},
        {"empty, at the screen's end", kField,            {800, 600, 0, 0},   {800, 600, 0, 0}},
        {"a playfield past the screen", {810, 24, 20, 20}, {0, 0, 800, 600},  {0, 0, 800, 600}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEraseList(Sim());
        PlayfieldArea& area = Sim().draw.playfield;
        area.Set(screen.get(), c.field);
        GKRect clip = c.clip;
        screen->SetClipRect(&clip);
        // The saved clip's way: push, read, pop.
        area.Clip(true);
        GKRect saved;
        screen->GetClipRect(&saved);
        area.PopClip();
        const GKRect cut = area.ClipCut();
        EXPECT_EQ((std::vector<int32_t>{cut.x, cut.y, cut.w, cut.h}),
                  (std::vector<int32_t>{c.cut.x, c.cut.y, c.cut.w, c.cut.h}));
        EXPECT_EQ((std::vector<int32_t>{saved.x, saved.y, saved.w, saved.h}),
                  (std::vector<int32_t>{cut.x, cut.y, cut.w, cut.h}));

        // Adding a rectangle must restore the caller's clip and leave no saved clip pending.
        AddEraseRect(Sim(), {0, 0, 800, 600}, 3);
        GKRect after;
        screen->GetClipRect(&after);
        EXPECT_EQ((std::vector<int32_t>{after.x, after.y, after.w, after.h}),
                  (std::vector<int32_t>{c.clip.x, c.clip.y, c.clip.w, c.clip.h}));
        EXPECT_EQ(area.SavedClips(), 0);
        const EraseRect* n = Sim().draw.eraseList;
        // An empty cut leaves nothing to erase, so no node is added.
        if (cut.w == 0 || cut.h == 0) {
            EXPECT_EQ(n, nullptr);
            continue;
        }
        ASSERT_NE(n, nullptr);
        EXPECT_EQ((std::vector<int32_t>{n->x1, n->y1, n->x2, n->y2}),
                  (std::vector<int32_t>{cut.x, cut.y, cut.x + cut.w - 1, cut.y + cut.h - 1}));
    }
}

TEST_F(EraseRectsTest, FallDueInTheirPassAndTheTwinMovesUnfilled) {
    // White everywhere, so erased pixels show the level background 0x1234.
    screen->FillRaw(0xFFFF);
    AddEraseRect(Sim(), {100, 100, 10, 10}, 1);
    AddEraseRect(Sim(), {300, 100, 10, 10}, 2);
    EraseBackground(Sim());
    EXPECT_EQ(screen->At(100, 100), 0x1234u);
    EXPECT_EQ(screen->At(300, 100), 0xFFFFu);
    // The first pass erases the count-1 rectangle and moves it to the screen-copy list at count 0,
    // and its twin arrives there at count 64. The count-2 rectangle waits one pass.
    EXPECT_EQ(NodesOfCount(Sim().draw.screenCopyList, 0), 1);
    EXPECT_EQ(NodesOfCount(Sim().draw.screenCopyList, 64), 1);
    ClearScreenCopyList(Sim());
    EraseBackground(Sim());
    EXPECT_EQ(screen->At(300, 100), 0x1234u);
    // (299,100) lies just left of the second rectangle and must stay white.
    EXPECT_EQ(screen->At(299, 100), 0xFFFFu);
    // After the second pass the count-2 rectangle and its twin are on the cleared copy list, and
    // the erase list is empty.
    EXPECT_EQ(EraseListLength(Sim().draw.screenCopyList), 2);
    EXPECT_EQ(Sim().draw.eraseList, nullptr);
}

TEST_F(EraseRectsTest, AnEmptyPoolGrowsByFifty) {
    EXPECT_EQ(Sim().draw.pool, nullptr);
    AddEraseRect(Sim(), {100, 100, 10, 10}, 3);
    // The first add finds no pool, grows it by 50 and takes one node, leaving 49.
    EXPECT_EQ(EraseListLength(Sim().draw.pool), 49);
    init_er_rect(Sim(), 180);  // not empty: nothing is allocated
    EXPECT_EQ(Sim().draw.poolBlocks.size(), 1u);
    ClearEraseList(Sim());
    // Clearing the list returns the one node to the pool.
    EXPECT_EQ(EraseListLength(Sim().draw.pool), 50);
}

TEST_F(EraseRectsTest, ALongLineIsSplitIntoPieces) {
    InvalidateLine(Sim(), {0, 0}, {200, 200}, 3);
    int32_t nodes = EraseListLength(Sim().draw.eraseList);
    EXPECT_GT(nodes, 1);
    // A diagonal is split so that no piece spans 120 or more in x, which keeps each box far
    // smaller than the line's whole bounding box.
    for (const EraseRect* n = Sim().draw.eraseList; n; n = n->next) EXPECT_LT(n->x2 - n->x1, 120);
    ClearEraseList(Sim());
    InvalidateLine(Sim(), {0, 10}, {300, 12}, 3);  // flat: one box, a pixel above and below
    const EraseRect* n = Sim().draw.eraseList;
    ASSERT_EQ(EraseListLength(n), 1);
    // Level y 10 lands at screen y 34, and the box reaches one pixel above it. Its bottom is one
    // pixel below 36, which is where y 12 lands.
    EXPECT_EQ(n->y1, 10 + 24 - 1);
    EXPECT_EQ(n->y2, 12 + 24 + 1);
}

}  // namespace
