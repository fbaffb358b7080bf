/*
 * Tests the part lists and the machinery built on them. Parts are kept in fixed, moving and bin
 * lists, which are walked by mask and filled by sorted insertion. The tests also cover bin return,
 * load sums, the push queue, image and bounds boxes, machine reset against snapshots and hashes,
 * cloning, and the index table. The fixture builds a light and a heavy moving type, a fixed wall
 * and type 11, which has its own sort rule. Most tests place parts with Place and read the
 * resulting order back through Walk, which copies the Parts range for a mask into a vector.
 */
#include <gtest/gtest.h>

#include "simulation/edit/Hosts.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class PartListsTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        light = TypeBuilder(40).Box(10, 10).Mass(10).Moving().Build();
        heavy = TypeBuilder(41).Box(10, 10).Mass(500).Moving().Build();
        wall = TypeBuilder(42).Box(40, 10).Mass(500).Fixed().Build();
        // Type 11 is only used by the sort rows, where higher parts go first instead of lower
        // ones.
        TypeBuilder(11).Box(10, 10).Mass(500).Moving().Build();
    }
    std::vector<Part*> Walk(uint32_t mask) {
        std::vector<Part*> v;
        for (Part* p : Parts(Sim(), mask)) v.push_back(p);
        return v;
    }
    int32_t light = 0, heavy = 0, wall = 0;
};

TEST_F(PartListsTest, WalkVisitsFixedThenMovingAndTheBinOnlyWhenAsked) {
    Part* m = Place(heavy, 0, 0);
    Part* f = Place(wall, 0, 0);
    // This part is created and inserted straight into the bin rather than placed, so it sits in no
    // play list.
    Part* bin = CreatePart(Sim(), light);
    InsertPartSorted(Sim(), bin, BinPartList(Sim()), 0);
    // Fixed parts come before moving ones even though the moving part was placed first.
    EXPECT_EQ(Walk(kListFixed | kListMoving), (std::vector<Part*>{f, m}));
    EXPECT_EQ(Walk(kListFixed | kListMoving | kListBin), (std::vector<Part*>{f, m, bin}));
    EXPECT_EQ(Walk(kListMoving), (std::vector<Part*>{m}));
    EXPECT_EQ(Walk(kListFixed), (std::vector<Part*>{f}));
    // The pair the part handlers use by hand: FirstPart with the full mask, NextPart without the fixed bit.
    EXPECT_EQ(FirstPart(Sim(), 0x3000), f);
    EXPECT_EQ(NextPart(Sim(), f, 0x1000), m);
    EXPECT_EQ(NextPart(Sim(), m, 0x1000), nullptr);
    // As shown here, mask 0x1000 ends the walk after the moving list, while 0x1800 carries on into
    // the bin.
    EXPECT_EQ(NextPart(Sim(), m, 0x1800), bin);
    // runFlags records which list a part is linked into, one value per list.
    EXPECT_EQ(f->runFlags & kRunListBits, kRunInFixed);
    EXPECT_EQ(m->runFlags & kRunListBits, kRunInMoving);
    EXPECT_EQ(bin->runFlags & kRunListBits, kRunInBin);
}

TEST_F(PartListsTest, SortOrder) {
    struct Row {
        const char* name;
        int32_t firstType, firstX, firstY, secondType, secondX, secondY;
        bool secondGoesFirst;
    };
    // clang-format off
    const Row rows[] = {
        {"light types before heavy ones",        heavy, 0, 0,   light, 0, 0,   true},
        {"equal mass, equal y: larger x first",  heavy, 10, 5,  heavy, 20, 5,  true},
        {"equal mass, equal y, smaller x after", heavy, 20, 5,  heavy, 10, 5,  false},
        {"equal mass: lower parts first",        heavy, 0, 5,   heavy, 0, 50,  true},
        {"type 11: higher parts first",          11, 0, 50,     11, 0, 5,      true},
        {"type 11 after a lower type 11",        11, 0, 5,      11, 0, 50,     false},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Each row starts from empty lists, so only the two parts are compared. For example, heavy
        // parts at (10, 5) and (20, 5) come out with the x = 20 part first.
        FreeAllParts(Sim());
        Part* a = Place(r.firstType, r.firstX, r.firstY);
        Part* b = Place(r.secondType, r.secondX, r.secondY);
        EXPECT_EQ(Walk(kListMoving),
                  r.secondGoesFirst ? (std::vector<Part*>{b, a}) : (std::vector<Part*>{a, b}))
            << r.name;
    }
}

TEST_F(PartListsTest, SceneryStaysAtTheEnd) {
    Part* plain = Place(heavy, 0, 0);
    Part* s1 = CreatePart(Sim(), light);
    s1->playFlags |= kPlayScenery;
    // The last argument controls placement among scenery parts: 1 appends after the existing
    // scenery, and 0 inserts in front of the first scenery part. Either way, scenery stays behind
    // every non-scenery part.
    InsertPartSorted(Sim(), s1, MovingPartList(Sim()), 1);
    Part* s2 = CreatePart(Sim(), light);
    s2->playFlags |= kPlayScenery;
    InsertPartSorted(Sim(), s2, MovingPartList(Sim()), 1);  // appended
    Part* s3 = CreatePart(Sim(), light);
    s3->playFlags |= kPlayScenery;
    InsertPartSorted(Sim(), s3, MovingPartList(Sim()), 0);  // in front of the first scenery part
    Part* late = Place(light, 0, 0);                        // a light part still goes before all scenery
    // late comes before plain because light types sort ahead of heavy ones. s3 comes before s1
    // because it was inserted in front.
    EXPECT_EQ(Walk(kListMoving), (std::vector<Part*>{late, plain, s3, s1, s2}));
}

TEST_F(PartListsTest, ReturnToBinUnlocksAndForgetsThePuzzle) {
    Part* p = Place(heavy, 0, 0);
    p->playFlags |= kPlayLocked;
    p->runFlags |= kRunPlacedByPuzzle;
    ReturnPartToBin(Sim(), p);
    EXPECT_EQ(p->playFlags & kPlayLocked, 0u);
    EXPECT_EQ(p->runFlags & kRunPlacedByPuzzle, 0u);
    EXPECT_EQ(Walk(kListBin), (std::vector<Part*>{p}));
    EXPECT_EQ(Walk(kListMoving), (std::vector<Part*>{}));
    UnlinkPart(Sim(), p);
    UnlinkPart(Sim(), p);  // a second unlink leaves the list alone
    // After the part leaves the bin, the bin list is empty, so its head's next is null.
    EXPECT_EQ(BinPartList(Sim()).next, nullptr);
}

TEST(Loads, ClampLoad) {
    // The sum is capped at 32000. A sum of 31999 passes unchanged, and two near-maximum int32
    // values still give 32000 rather than a wrapped result.
    EXPECT_EQ(ClampLoad(20000, 15000), 32000);
    EXPECT_EQ(ClampLoad(16000, 16000), 32000);
    EXPECT_EQ(ClampLoad(16000, 15999), 31999);
    EXPECT_EQ(ClampLoad(16000, 16001), 32000);
    EXPECT_EQ(ClampLoad(2147483000, 2147483000), 32000);
}

TEST_F(PartListsTest, StackLoad) {
    Part* carrier = Place(heavy, 0, 0);
    Part* a = Place(heavy, 0, 0);
    Part* b = Place(heavy, 0, 0);
    carrier->chainNext = a;
    a->chainNext = b;
    // The masses along the chainNext links are added into the carrier: 500 + 500 + 500 = 1500.
    AddStackLoad(carrier);
    EXPECT_EQ(carrier->mass, 1500);
    carrier->type = 108;
    carrier->mass = 500;
    carrier->value2 = 101;
    AddStackLoad(carrier);
    // With type 108 and value2 101, the same chain from a 500 start gives 1550, which is 50 more
    // than the plain sum.
    EXPECT_EQ(carrier->mass, 1550);
}

TEST_F(PartListsTest, PushQueueOrderDuplicatesAndAFullPool) {
    ASSERT_TRUE(AllocPushQueue(Sim(), kPushQueueNodes));
    Part* parts[3] = {Place(heavy, 0, 0), Place(heavy, 0, 0), Place(heavy, 0, 0)};
    Part pusher;
    // The pusher's momentum is the queue key, so one pusher object can queue at any key.
    auto push = [&](int32_t key, Part* p) {
        pusher.momentum = key;
        return QueuePush(Sim(), &pusher, p);
    };
    EXPECT_TRUE(push(50, parts[0]));
    EXPECT_TRUE(push(80, parts[1]));
    EXPECT_TRUE(push(60, parts[2]));
    // A part already queued at an equal or higher key is refused, while a higher key adds a second
    // node for the same part.
    EXPECT_FALSE(push(50, parts[0])) << "same key again";
    EXPECT_FALSE(push(10, parts[0])) << "lower key";
    EXPECT_TRUE(push(70, parts[0])) << "a higher key is queued a second time";
    std::vector<std::pair<Part*, int32_t>> order;
    for (PushNode* n = Sim().pushHead; n; n = n->next) order.push_back({n->part, n->key});
    // The queue is kept in descending key order, whatever order the pushes came in.
    EXPECT_EQ(order, (std::vector<std::pair<Part*, int32_t>>{
                         {parts[1], 80}, {parts[0], 70}, {parts[2], 60}, {parts[0], 50}}));
    // Four nodes are already in use, so this loop fills the remaining nodes up to kPushQueueNodes.
    for (int32_t i = 4; i < kPushQueueNodes; ++i) EXPECT_TRUE(push(1000 + i, parts[0]));
    EXPECT_FALSE(push(5000, parts[1])) << "every node in use";
    ClearPushQueue(Sim());
    EXPECT_EQ(Sim().pushHead, nullptr);
    EXPECT_TRUE(push(1, parts[1]));
}

TEST_F(PartListsTest, UpdateImageBoxRows) {
    // Frame 0's box lies at (2, 3), 10 x 12 in a 20 x 20 image; frame 5's at (0, 10), 20 x 5.
    std::vector<GKRect> boxes(6, GKRect{2, 3, 10, 12});
    boxes[5] = {0, 10, 20, 5};
    struct Row {
        const char* name;
        int32_t type;
        uint32_t playFlags, shapeFlags;
        int32_t imageW, imageH, boxW, boxH, width, height;
        GKRect extent;
    };
    // clang-format off
    const Row rows[] = {
        {"wall",            1,   0, 0,      48, 16, 48, 16, 48, 16, {100, 200, 48, 16}},
        {"tiled scenery",   203, 0, 0,      48, 16, 48, 16, 48, 16, {100, 200, 48, 16}},
        {"four lengths",    5,   0, 0,      48, 16, 48, 16, 48, 16, {102, 203, 10, 12}},
        {"frame sized",     4,   0, 0,      10, 12, 10, 12, 10, 12, {102, 203, 10, 12}},
        {"rope",            10,  0, 0,      0, 0, 0, 0,     48, 16, {100, 200, 0, 0}},
        {"type 71 union",   71,  0, 0,      20, 12, 20, 12, 20, 12, {100, 200, 20, 12}},
        {"image area",      18,  0, 0,      20, 20, 10, 12, 20, 20, {100, 200, 20, 20}},
        {"general",         30,  0, 0,      20, 20, 10, 12, 20, 20, {102, 203, 10, 12}},
        {"general mirrored",30,  0, kShapeMirrorX, 20, 20, 10, 12, 20, 20, {108, 203, 10, 12}},
        {"general scenery", 30,  kPlayScenery, 0, 10, 12, 10, 12, 10, 12, {102, 203, 10, 12}},
        {"type 54",         54,  0, 0,      20, 20, 24, 26, 20, 20, {102, 203, 10, 12}},
    };
    // clang-format on
    for (const Row& r : rows) {
        // PartRecordOwner gives the type whose record holds the image and boxes. When a row's type
        // differs from its owner, both records are built.
        TypeBuilder(PartRecordOwner(r.type)).Image(20, 20).Boxes(boxes).Build();
        if (r.type != PartRecordOwner(r.type)) TypeBuilder(r.type).Image(20, 20).Boxes(boxes).Build();
        Part* p = CreatePart(Sim(), r.type);
        ASSERT_NE(p, nullptr) << r.name;
        p->x = 100, p->y = 200;
        p->width = 48, p->height = 16;
        p->playFlags = r.playFlags;
        p->shapeFlags = r.shapeFlags;
        // For the general row, the extent is the frame-0 box offset from the part: (100 + 2, 200 +
        // 3, 10, 12). Mirrored, x becomes 100 + 20 - 10 - 2 = 108. Wall and tiled rows instead
        // take the part's own 48 x 16 size.
        UpdateImageBox(Sim(), p);
        EXPECT_EQ(p->imageW, r.imageW) << r.name;
        EXPECT_EQ(p->imageH, r.imageH) << r.name;
        EXPECT_EQ(p->boxW, r.boxW) << r.name;
        EXPECT_EQ(p->boxH, r.boxH) << r.name;
        EXPECT_EQ(p->width, r.width) << r.name;
        EXPECT_EQ(p->height, r.height) << r.name;
        EXPECT_EQ(p->extentX, r.extent.x) << r.name;
        EXPECT_EQ(p->extentY, r.extent.y) << r.name;
        EXPECT_EQ(p->extentW, r.extent.w) << r.name;
        EXPECT_EQ(p->extentH, r.extent.h) << r.name;
        FreePart(Sim(), p);
    }
    int32_t w = 0, h = 0;
    for (auto [frame, bw, bh] : {std::tuple{0, 24, 26},
                                 {1, 16, 28},
                                 {253, 36, 14},
                                 {254, 40, 11},
                                 {275, 40, 11},
                                 {900, 40, 11},
                                 {-3, 24, 26}}) {
        // Frames from 254 up all give 40 x 11, and a negative frame falls back to frame 0's 24 x
        // 26.
        Type54Box(frame, w, h);
        EXPECT_EQ(w, bw) << frame;
        EXPECT_EQ(h, bh) << frame;
    }
}

TEST_F(PartListsTest, UpdateBoundsPlacesTheBoxWithTheMirror) {
    TypeBuilder(30).Image(20, 20).Boxes({{2, 3, 10, 12}}).Build();
    Part* p = Place(30, 100, 200);
    EXPECT_EQ(p->boxX, 102);
    EXPECT_EQ(p->boxY, 203);
    p->shapeFlags |= kShapeMirrorX | kShapeMirrorY;
    UpdateBounds(Sim(), p);
    // With mirroring, the box offset is measured from the far image edge. For x that is 100 + 20 -
    // 10 - 2 = 108, and for y it is 205.
    EXPECT_EQ(p->boxX, 100 + 20 - 10 - 2);
    EXPECT_EQ(p->boxY, 200 + 20 - 12 - 3);
}

TEST_F(PartListsTest, ResetMachineRestoresTheStartField) {
    Place(wall, 0, 300);
    Part* a = Place(heavy, 40, 100);
    Part* b = Place(light, 80, 120);
    // b's start frame is set before the first reset, so the reset returns b to frame 0 after the
    // run moves it to frame 2.
    b->startFrame = 0;
    ResetMachine(Sim());
    // Each hash is taken right after a snapshot, so both hashes cover the same snapshotted state.
    SnapshotParts(Sim());
    const uint64_t start = HashMachine(Sim());
    const int32_t freeBefore = FreePartCount(Sim());

    // A run: moves, speeds, frames, values, contact flags, a flip and a part made during it.
    a->x += 17, a->y += 40, a->fixX = a->x << 9, a->vx = 300, a->vy = -90, a->frame = 1;
    a->value = 9, a->value2 = 4, a->runFlags |= 0xF, a->playFlags |= kPlayRiding | kPlayOutOfPlay;
    a->shapeFlags ^= kShapeMirrorX, a->mass = 9999, a->contact = b, a->activation = 3;
    b->y += 3, b->frame = 2;
    UpdateBounds(Sim(), a);
    // This part is made during the run. After the reset, it must be gone from the lists and its
    // slot must be back in the free count.
    Part* spawned = CreateOrReusePart(Sim(), light);
    ASSERT_NE(spawned, nullptr);
    spawned->x = spawned->startX = 10;
    InsertPartSorted(Sim(), spawned, MovingPartList(Sim()), 0);
    SnapshotParts(Sim());
    ASSERT_NE(HashMachine(Sim()), start);

    ResetMachine(Sim());
    SnapshotParts(Sim());
    EXPECT_EQ(HashMachine(Sim()), start);
    EXPECT_EQ(FreePartCount(Sim()), freeBefore);
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) EXPECT_NE(p, spawned);
}

TEST_F(PartListsTest, SnapshotMovesCurrentIntoPrevious) {
    Part* p = Place(heavy, 5, 6);
    p->x = 9, p->frame = 1, p->value = 4, p->value2 = 8;
    SnapshotPart(Sim(), p);
    EXPECT_EQ(p->prevX, 9);
    EXPECT_EQ(p->prevValue, 4);
    EXPECT_EQ(p->prevValue2, 8);
    // A snapshot copies the current values into the prev fields, and the old prevFrame moves into
    // olderFrame.
    EXPECT_EQ(p->prevFrame, 1);
    EXPECT_EQ(p->olderFrame, 0);
    p->frame = 2;
    SnapshotPart(Sim(), p);
    EXPECT_EQ(p->prevFrame, 2);
    EXPECT_EQ(p->olderFrame, 1);
}

TEST_F(PartListsTest, ClonePartCopiesShapeAndOwnOutline) {
    Part* w = Place(1, 0, 0);
    w->width = 64;
    w->boxW = 64;
    // A type 1 part gets its own outline, rebuilt from its width: point 1 lands at width - 1 = 63.
    PartType(Sim(), 1).RefreshShape(Sim(), w);
    Part* c = ClonePart(Sim(), w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->outline, c->ownOutline);
    EXPECT_EQ(c->outline[1].x, 63);
    EXPECT_EQ(c->next, nullptr);
    Part* b = Place(heavy, 0, 0);
    Part* cb = ClonePart(Sim(), b);
    EXPECT_EQ(cb->outline, b->outline) << "a table outline is shared";
    // This loop drains the pool so that the next clone has no part to take and returns null.
    while (CreatePart(Sim(), heavy)) {
    }
    EXPECT_EQ(ClonePart(Sim(), b), nullptr);
}

TEST_F(PartListsTest, IndexTable) {
    Part* f1 = Place(wall, 0, 0);
    Part* f2 = Place(wall, 50, 0);
    Part* m = Place(heavy, 0, 0);
    Part* bin = CreatePart(Sim(), heavy);
    InsertPartSorted(Sim(), bin, BinPartList(Sim()), 0);
    // The index counts fixed parts and then moving parts in list order. The wall at x 50 sorts
    // ahead of the one at 0, and bin parts and null get -1.
    EXPECT_EQ(PartToIndex(Sim(), f2), 0);  // larger x first
    EXPECT_EQ(PartToIndex(Sim(), f1), 1);
    EXPECT_EQ(PartToIndex(Sim(), m), 2);
    EXPECT_EQ(PartToIndex(Sim(), bin), -1);
    EXPECT_EQ(PartToIndex(Sim(), nullptr), -1);
    Part* table[] = {f2, f1, m};
    SetPartLoadTable(Sim(), table, 3);
    EXPECT_EQ(IndexToPart(Sim(), 2), m);
    // After SetPartLoadTable, lookups read the given table with bounds checks, so -1, 3 and -7 all
    // give null.
    EXPECT_EQ(IndexToPart(Sim(), -1), nullptr);
    EXPECT_EQ(IndexToPart(Sim(), 3), nullptr);
    EXPECT_EQ(IndexToPart(Sim(), -7), nullptr);
}

}  // namespace
