#include "simulation/draw/EraseRects.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/GKMemoryBuffer.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// An 800 x 600 screen with the playfield at (16, 24) and 568 x 378 big.
class EraseRectsTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        screen = std::make_unique<GKMemoryBuffer>(800, 600, 16, GKPixelFormat565);
        Sim().draw.playfield.Set(screen.get(), kField);
        Sim().context.scrollX = -kField.x;
        Sim().context.scrollY = -kField.y;
        Sim().context.levelHeader.background = GKPixelColor(0x1234);
    }
    void TearDown() override {
        ResetSimWorld(Sim());
        screen.reset();
        SimTest::TearDown();
    }
    static constexpr GKRect kField{16, 24, 568, 378};
    std::unique_ptr<GKMemoryBuffer> screen;
};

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
        ClearEraseList(Sim());
        AddEraseRect(Sim(), c.a, 3);
        AddEraseRect(Sim(), c.b, 3);
        EXPECT_EQ(EraseListLength(Sim().draw.eraseList), c.nodes) << c.name;
    }
    EXPECT_EQ(EraseRectCost(100, 100, 139, 179), 316u);
    EXPECT_EQ(EraseRectCost(100, 100, 179, 139), 351u);
    EXPECT_EQ(EraseRectCost(16, 100, 123, 199), 1287u);
}

TEST_F(EraseRectsTest, CountOneAndTwoGetAnUnfilledTwin) {
    AddEraseRect(Sim(), {100, 100, 40, 40}, 1);
    AddEraseRect(Sim(), {100, 100, 40, 40}, 1);
    EXPECT_EQ(EraseListLength(Sim().draw.eraseList), 2);
    EXPECT_EQ(NodesOfCount(Sim().draw.eraseList, 1), 1);
    EXPECT_EQ(NodesOfCount(Sim().draw.eraseList, 65), 1);
}

TEST_F(EraseRectsTest, OutsideThePlayfieldAddsNothing) {
    const GKRect outside[] = {{0, 0, 16, 600}, {600, 100, 40, 40}, {100, 402, 40, 40}, {100, 100, 0, 10}};
    for (const GKRect& r : outside) AddEraseRect(Sim(), r, 3);
    EXPECT_EQ(Sim().draw.eraseList, nullptr);
    AddEraseRect(Sim(), {100, 100, 40, 40}, 0);
    EXPECT_EQ(Sim().draw.eraseList, nullptr);
}

TEST_F(EraseRectsTest, AreCutToThePlayfield) {
    AddEraseRect(Sim(), {0, 0, 40, 40}, 3);
    const EraseRect* n = Sim().draw.eraseList;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x1, 16);
    EXPECT_EQ(n->y1, 24);
    EXPECT_EQ(n->x2, 39);
    EXPECT_EQ(n->y2, 39);
}

TEST_F(EraseRectsTest, FallDueInTheirPassAndTheTwinMovesUnfilled) {
    screen->FillRaw(0xFFFF);
    AddEraseRect(Sim(), {100, 100, 10, 10}, 1);
    AddEraseRect(Sim(), {300, 100, 10, 10}, 2);
    EraseBackground(Sim());
    EXPECT_EQ(screen->At(100, 100), 0x1234u);
    EXPECT_EQ(screen->At(300, 100), 0xFFFFu);
    EXPECT_EQ(NodesOfCount(Sim().draw.screenCopyList, 0), 1);
    EXPECT_EQ(NodesOfCount(Sim().draw.screenCopyList, 64), 1);
    ClearScreenCopyList(Sim());
    EraseBackground(Sim());
    EXPECT_EQ(screen->At(300, 100), 0x1234u);
    EXPECT_EQ(screen->At(299, 100), 0xFFFFu);
    EXPECT_EQ(EraseListLength(Sim().draw.screenCopyList), 2);
    EXPECT_EQ(Sim().draw.eraseList, nullptr);
}

TEST_F(EraseRectsTest, AnEmptyPoolGrowsByFifty) {
    EXPECT_EQ(Sim().draw.pool, nullptr);
    AddEraseRect(Sim(), {100, 100, 10, 10}, 3);
    EXPECT_EQ(EraseListLength(Sim().draw.pool), 49);
    init_er_rect(Sim(), 180);  // not empty: nothing is allocated
    EXPECT_EQ(Sim().draw.poolBlocks.size(), 1u);
    ClearEraseList(Sim());
    EXPECT_EQ(EraseListLength(Sim().draw.pool), 50);
}

TEST_F(EraseRectsTest, ALongLineIsSplitIntoPieces) {
    InvalidateLine(Sim(), {0, 0}, {200, 200}, 3);
    int32_t nodes = EraseListLength(Sim().draw.eraseList);
    EXPECT_GT(nodes, 1);
    for (const EraseRect* n = Sim().draw.eraseList; n; n = n->next) EXPECT_LT(n->x2 - n->x1, 120);
    ClearEraseList(Sim());
    InvalidateLine(Sim(), {0, 10}, {300, 12}, 3);  // flat: one box, a pixel above and below
    const EraseRect* n = Sim().draw.eraseList;
    ASSERT_EQ(EraseListLength(n), 1);
    EXPECT_EQ(n->y1, 10 + 24 - 1);
    EXPECT_EQ(n->y2, 12 + 24 + 1);
}

}  // namespace
