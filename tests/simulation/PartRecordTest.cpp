/*
 * Tests the part type table and the part pool. The tests check how each type id resolves to the
 * record that owns it, and what a created part copies from its type. They also cover how hidden
 * parts made during a run are reused, the default flip cycle, freeing every part, and how level
 * air and gravity map into per-type gravity steps and terminal speeds. Most tests run on the
 * SimTest fixture's fresh world and 175-part pool; the two Environment tests reset the shared
 * world themselves.
 */
#include <gtest/gtest.h>

#include "simulation/parts/DefaultHandlers.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

using PartRecords = SimTest;

TEST_F(PartRecords, EveryIdResolvesAndHasDifferentLayers) {
    // Every id below kPartTypeCount must resolve to an owner with a record of its own, and
    // PartType must hand back that owner's record by address, not a copy.
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        int32_t owner = PartRecordOwner(id);
        EXPECT_TRUE(HasOwnPartRecord(owner)) << id;
        EXPECT_EQ(&PartType(Sim(), id), &PartType(Sim(), owner)) << id;
        const PartTypeRecord& r = PartType(Sim(), id);
        // The two layers may match only when the second is kNoLayer.
        EXPECT_TRUE(r.layer[0] != r.layer[1] || r.layer[1] == kNoLayer) << id;
        EXPECT_TRUE(r.layer[0] <= 8) << id;
        for (auto slot : {(void*)r.Collide, (void*)r.Tick, (void*)r.RefreshShape, (void*)r.Flip,
                          (void*)r.Resized, (void*)r.Pulled})
            EXPECT_NE(slot, nullptr) << id;
        // Draw is null for exactly the types whose owner is 49, and set for every other type.
        EXPECT_EQ(r.Draw == nullptr, owner == 49) << id;
    }
    // These ids are expected to borrow record 121, and the next list to borrow record 110.
    for (int32_t id : {203, 205, 271, 280}) EXPECT_EQ(PartRecordOwner(id), 121);
    for (int32_t id : {111, 115, 128, 135, 140, 147, 149, 202, 204, 206, 270, 272, 279})
        EXPECT_EQ(PartRecordOwner(id), 110);
    EXPECT_EQ(PartType(Sim(), 110).initRunFlags, 0x4600u);
    EXPECT_EQ(PartType(Sim(), 110).initPlayFlags, 0x1008u);
    // Ids outside the table, such as -1 and 281, resolve to record 110's storage rather than
    // failing.
    EXPECT_EQ(&PartType(Sim(), -1), &PartType(Sim(), 110));
    EXPECT_EQ(&PartType(Sim(), 281), &PartType(Sim(), 110));
}

TEST_F(PartRecords, Id203ActsAs121) {
    // The mass is set on 121's record. Creating 203 then shows that a borrowed record's values
    // reach the part, while the part keeps its own id 203.
    TypeBuilder(121).Box(16, 16).Mass(777).Build();
    Part* p = CreatePart(Sim(), 203);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mass, 777);
    EXPECT_EQ(p->runFlags, PartType(Sim(), 121).initRunFlags);
    EXPECT_EQ(p->type, 203);
}

TEST_F(PartRecords, AnEmptyPoolGivesNone) {
    ResetSimWorld(Sim());
    // A pool of zero parts is refused, and creation from it yields null instead of crashing.
    EXPECT_FALSE(AllocPartPool(Sim(), 0));
    EXPECT_EQ(CreatePart(Sim(), 1), nullptr);
    ASSERT_TRUE(AllocPartPool(Sim(), 2));
    Part* a = CreatePart(Sim(), 1);
    Part* b = CreatePart(Sim(), 1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    // A third creation fails with two slots. After one is freed, the freed record is the one
    // handed out next.
    EXPECT_EQ(CreatePart(Sim(), 1), nullptr);
    FreePart(Sim(), a);
    EXPECT_EQ(CreatePart(Sim(), 1), a);
}

// Returns nonzero only for a null part, so for any real part it returns 0, which the test below
// expects CreatePart to treat as a failed set-up.
int32_t FailingSetUp(SimWorld&, Part* part) { return part == nullptr; }

TEST_F(PartRecords, AFailedSetUpReturnsTheRecord) {
    PartType(Sim(), 30).SetUp = FailingSetUp;
    // Free count is sampled before creation, so an unchanged count proves the record went back to
    // the pool.
    int32_t before = FreePartCount(Sim());
    EXPECT_EQ(CreatePart(Sim(), 30), nullptr);
    EXPECT_EQ(FreePartCount(Sim()), before);
}

TEST_F(PartRecords, CreationTakesTheTypesValues) {
    Part* wall = CreatePart(Sim(), 1);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->runFlags, 0x4000u);
    EXPECT_EQ(wall->shapeFlags, 0x180u);
    EXPECT_EQ(wall->playFlags, 0x2000u);
    EXPECT_EQ(wall->width, 32);
    EXPECT_EQ(wall->height, 16);
    EXPECT_EQ(wall->startX, -1);
    EXPECT_EQ(wall->startY, -1);
    // The wall keeps its outline in the part itself. Point 2 is the far corner of its 32 by 16
    // box: 32 - 1 = 31 and 16 - 1 = 15.
    ASSERT_EQ(wall->outline, wall->ownOutline);
    EXPECT_EQ(wall->outline[2].x, 31);
    EXPECT_EQ(wall->outline[2].y, 15);
}

TEST_F(PartRecords, AHiddenRunMadePartIsReused) {
    int32_t ball = TypeBuilder(9).Round(16, 8).Moving().Build();
    Part* shown = Place(ball, 0, 0);
    Part* hidden = Place(ball, 50, 0);
    Part* other = Place(ball, 80, 0);
    // Only a part that is both made in a run and hidden qualifies for reuse. The shown part is
    // run-made but visible, and other is hidden but not run-made.
    shown->runFlags |= kRunMadeInRun;
    hidden->runFlags |= kRunMadeInRun;
    hidden->shapeFlags |= kShapeHidden;
    other->shapeFlags |= kShapeHidden;  // hidden but placed by the player: never reused
    Part* again = CreateOrReusePart(Sim(), ball);
    // The reused part comes back visible and still run-made, and placement is reset: x returns to
    // 0 from 50 and next is cleared.
    EXPECT_EQ(again, hidden);
    EXPECT_EQ(again->runFlags & kRunMadeInRun, kRunMadeInRun);
    EXPECT_EQ(again->shapeFlags & kShapeHidden, 0u);
    EXPECT_EQ(again->x, 0);
    EXPECT_EQ(again->next, nullptr);
    // With no other candidate left, a new part is taken from the pool, and it is flagged as
    // run-made too.
    Part* fresh = CreateOrReusePart(Sim(), ball);
    EXPECT_NE(fresh, other);
    EXPECT_EQ(fresh->runFlags & kRunMadeInRun, kRunMadeInRun);
}

TEST_F(PartRecords, AReusedPartReleasesItsPropertyBlock) {
    // The sanitizer's leak check fails this test when the block is lost.
    int32_t ball = TypeBuilder(87).Round(16, 8).Moving().Build();
    Part* p = Place(ball, 0, 0);
    p->runFlags |= kRunMadeInRun;
    p->shapeFlags |= kShapeHidden;
    // Type 87's set-up attaches a property block. The custom values written next tell the old
    // block apart from the fresh one.
    ASSERT_EQ(p->link[0].kind, PartLink::Kind::Properties) << "its set-up gives it a block";
    *p->link[0].properties = PartPropertyBlock{1, 2, 3, 4};
    EXPECT_EQ(CreateOrReusePart(Sim(), ball), p);
    ASSERT_EQ(p->link[0].kind, PartLink::Kind::Properties);
    // Density matching the type shows that reuse ran the set-up again and the old block was
    // released.
    EXPECT_EQ(p->link[0].properties->density, PartType(Sim(), ball).density)
        << "a fresh block from the set-up";
    MovePartToList(Sim(), p);  // as the spawning caller does: the world then owns the block
}

TEST_F(PartRecords, DefaultFlipTurnsThroughFourStates) {
    TypeBuilder(40).Box(10, 10).Variants(kPartVariantX).Build();
    Part* p = CreatePart(Sim(), 40);
    const uint32_t expected[] = {0x10, 0x30, 0x20, 0x00};
    for (uint32_t flips : expected) {
        // Starting from no flip bits, turning steps 0x10, 0x30, 0x20, then back to 0x00.
        DefaultFlip(Sim(), p, kFlipTurn);
        EXPECT_EQ(p->shapeFlags & kShapeFlipBits, flips);
    }
    // From 0, X sets 0x10 and Y then adds 0x20, giving 0x30. Mode 7 is no flip mode and leaves the
    // bits alone.
    DefaultFlip(Sim(), p, kFlipX);
    EXPECT_EQ(p->shapeFlags & kShapeFlipBits, 0x10u);
    DefaultFlip(Sim(), p, kFlipY);
    EXPECT_EQ(p->shapeFlags & kShapeFlipBits, 0x30u);
    DefaultFlip(Sim(), p, 7);
    EXPECT_EQ(p->shapeFlags & kShapeFlipBits, 0x30u);
    // The redraw code is 2 after the flips.
    EXPECT_EQ(p->redrawCode, 2);
}

TEST_F(PartRecords, FreeAllPartsEmptiesTheListsAndTheSelection) {
    Part* a = Place(1, 0, 0);
    // The placed part is selected, and the second part is put only in the bin list, so both lists
    // and the selection are cleared by one call.
    Sim().context.SelectPart(a);
    Part* b = CreatePart(Sim(), 1);
    InsertPartSorted(Sim(), b, BinPartList(Sim()), 0);
    int32_t before = FreePartCount(Sim());
    FreeAllParts(Sim());
    EXPECT_EQ(FreePartCount(Sim()), before + 2);
    // All three lists are asked at once, and none may still hold a part.
    EXPECT_EQ(FirstPart(Sim(), kListFixed | kListMoving | kListBin), nullptr);
    EXPECT_EQ(Sim().context.selectedPart, nullptr);
}

// Plain TEST with no fixture, so the shared world is reset by hand before each row and after the
// loop.
TEST(Environment, MapEnvironmentTable) {
    struct Row {
        int32_t gravity, air, mappedGravity, mappedAir;
    };
    // clang-format off
    const Row rows[] = {
        {139, 69, 35, 34},   {140, 70, 140, 1120}, {278, 0, 278, 0},  {279, 128, 558, 2048},
        {0, 1, 1, 0},        {512, 67, 1024, 33},
        // Settings outside the dialog's ranges are taken at its limits.
        {-40, -2, 1, 0},     {100000, 100000, 1024, 2048},
    };
    // clang-format on
    for (const Row& r : rows) {
        ResetSimWorld(Sim());
        // SetLevelPhysics takes air first, then gravity, the reverse of the row order.
        Sim().context.SetLevelPhysics(r.air, r.gravity);
        MapEnvironment(Sim());
        EXPECT_EQ(Sim().mappedGravity, r.mappedGravity) << r.gravity;
        EXPECT_EQ(Sim().mappedAir, r.mappedAir) << r.air;
    }
    ResetSimWorld(Sim());
}

TEST(Environment, BuoyantGravitySigns) {
    // Equal values give 0. A smaller first value gives a negative result, for example 11 * 272 /
    // 33 - 272 = 90 - 272 = -182. A larger one gives a positive result: 272 - 33 * 272 / 66 = 136.
    EXPECT_EQ(BuoyantGravity(33, 33, 272), 0);
    EXPECT_EQ(BuoyantGravity(11, 33, 272), 11 * 272 / 33 - 272);
    EXPECT_LT(BuoyantGravity(11, 33, 272), 0);
    EXPECT_EQ(BuoyantGravity(66, 33, 272), 272 - 33 * 272 / 66);
    // Zero for both must not divide and yields 0.
    EXPECT_EQ(BuoyantGravity(0, 0, 272), 0);
    // At the high end the result is 1024 - 2097152 / 65535 = 1024 - 32 = 992.
    EXPECT_EQ(BuoyantGravity(65535, 2048, 1024), 1024 - 2048 * 1024 / 65535);
}

TEST_F(PartRecords, HostileEnvironmentStaysFinite) {
    // Air below 0 once sent a type of density 0 into a division by zero.
    Sim().context.SetLevelPhysics(-5, 70000);
    TypeBuilder(5).Box(4, 4).Density(10).Build();
    ComputeTypeGravity(Sim());
    EXPECT_EQ(PartType(Sim(), 110).gravityStep, 0);  // density 0 in air 0
    // Gravity 70000 is clamped, so a denser type's step is 1024, the table's top mapped gravity.
    EXPECT_EQ(PartType(Sim(), 5).gravityStep, 1024);
    EXPECT_GT(PartType(Sim(), 110).terminalSpeed, 0);
    // Air is raised to 900 with the header's gravity kept, and type 110's terminal speed must
    // still come out positive.
    Sim().context.SetLevelPhysics(900, Sim().context.levelHeader.gravity);
    ComputeTypeGravity(Sim());
    EXPECT_GT(PartType(Sim(), 110).terminalSpeed, 0);
}

TEST_F(PartRecords, ComputeTypeGravityExceptions) {
    TypeBuilder(5).Box(4, 4).Density(10).Build();  // lighter than the default air: rises
    ComputeTypeGravity(Sim());
    EXPECT_LT(PartType(Sim(), 5).gravityStep, 0);
    // Types 20 and 43 get terminal speed 12288 whatever their density, and the listed ids get a
    // gravity step of 0.
    EXPECT_EQ(PartType(Sim(), 20).terminalSpeed, 12288);
    EXPECT_EQ(PartType(Sim(), 20).gravityStep, 0);
    EXPECT_EQ(PartType(Sim(), 43).terminalSpeed, 12288);
    for (int32_t id : {32, 33, 63, 79, 109}) EXPECT_EQ(PartType(Sim(), id).gravityStep, 0) << id;
    // 33 is the mapped air that the table gives for the default air 67.
    EXPECT_EQ(PartType(Sim(), 5).terminalSpeed, 9728 - 33);
}

TEST_F(PartRecords, ResetEnvironmentRebuildsTheBinAndTheDefaults) {
    LevelHeader set;
    set.air = 100;
    set.gravity = 20;
    set.width = set.height = 10;
    set.legacy[0] = 1;
    set.legacy[1] = 2;
    Sim().context.SetLevelHeader(set);
    Part* b = CreatePart(Sim(), 1);
    // A part sits in the bin before the reset so that emptying the bin is observable.
    InsertPartSorted(Sim(), b, BinPartList(Sim()), 0);
    ResetEnvironment(Sim());
    EXPECT_EQ(BinPartList(Sim()).next, nullptr);
    // The reset asks the game to rebuild the parts bin exactly once, with argument 1.
    ASSERT_EQ(SimHooksDouble::calls.size(), 1u);
    EXPECT_EQ(SimHooksDouble::calls[0], "rebuild 1");
    const LevelHeader& h = Sim().context.levelHeader;
    EXPECT_EQ(h.air, 67);
    EXPECT_EQ(h.gravity, 272);
    EXPECT_EQ(h.width, 568);
    EXPECT_EQ(h.height, 378);
    // The defaults restored are air 67, gravity 272 and a 568 by 378 level, with both legacy words
    // zeroed.
    EXPECT_EQ(h.legacy[0] | h.legacy[1], 0);
}

}  // namespace
