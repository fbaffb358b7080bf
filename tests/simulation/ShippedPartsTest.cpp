/*
 * Runs checks against the shipped part data rather than types built in code. The ShippedPartSet
 * fixture loads every type from the parts volume and computes type gravity before each test. Some
 * tests add the sounds volume so the contract checks can look up sound files. The tests then
 * check, type by type, outline tables, animation frame boxes, mirroring, shared records and one
 * short simulated run of food falling onto solid shapes.
 */
#include <gtest/gtest.h>

#include "core/GKFileSource.h"
#include "platform/Files.h"
#include "simulation/parts/Beams.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/HostParts.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pipes.h"
#include "simulation/parts/PlainParts.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/parts/RopeWheels.h"
#include "simulation/parts/Seesaw.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/Environment.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

using ShippedParts = ShippedPartSet;

TEST_F(ShippedParts, EveryShippedTypeKeepsItsDataContractSoundsIncluded) {
    // The sounds volume is added so SoundFileOnPath can find each type's effects during the check.
    ASSERT_TRUE(GKAddSourceFile(GK_SOUNDS_VOLUME, 0));
    for (const std::string& fault : CheckShippedPartTypes(Sim(), SoundFileOnPath)) ADD_FAILURE() << fault;
    for (int32_t id : {0, 9, 68, 28, 44, 43, 63, 87, 18})
        EXPECT_NE(PartAnim(Sim(), id), nullptr) << id << " ships";
    // An unknown effect must be reported missing, which shows the lookup can fail.
    EXPECT_FALSE(SoundFileOnPath(3999)) << "an effect nobody made";
}

// The whole type table as the loading screen leaves it: every id has handlers, a data contract and,
// when it is drawn, an animation; ids sharing a record ship no property file of their own. (gk part
// check --every-type gives the build the same verdict.)
TEST_F(ShippedParts, EveryTypeIdShipsItsHandlersAnimationAndContract) {
    // Each fault string becomes a separate failure, so one run lists every broken id instead of
    // stopping at the first.
    ASSERT_TRUE(GKAddSourceFile(GK_SOUNDS_VOLUME, 0));
    for (const std::string& fault : CheckPartTypeTable(Sim(), SoundFileOnPath)) ADD_FAILURE() << fault;
}

TEST_F(ShippedParts, TheRollingBallRollsThroughEightFramesOfARoundOutline) {
    ASSERT_NE(PartAnim(Sim(), 0), nullptr);
    EXPECT_EQ(PartAnim(Sim(), 0)->FrameCount(), 8);
    ASSERT_NE(PartType(Sim(), 0).outlines, nullptr);
    // Eight animation frames with eight outline points each; a new ball points at frame 0 of the
    // shared table rather than at its own copy.
    EXPECT_EQ(PartType(Sim(), 0).pointsPerFrame, 8);
    Part* ball = CreatePart(Sim(), 0);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->outline, PartType(Sim(), 0).outlines->Frame(0));
    EXPECT_EQ(ball->width, 16);
    EXPECT_EQ(ball->height, 16);
    EXPECT_GT(PartType(Sim(), 0).gravityStep, 0) << "heavier than the default air";
}

TEST_F(ShippedParts, TheWallHasTileRunsAndNoOutlineTable) {
    EXPECT_EQ(PartType(Sim(), 1).outlines, nullptr);
    // With no outline table, pointsPerFrame counts the four points that each wall part keeps
    // itself.
    EXPECT_EQ(PartType(Sim(), 1).pointsPerFrame, 4) << "a wall keeps its own four points";
    KogAnim* anim = PartAnim(Sim(), 1);
    ASSERT_NE(anim, nullptr);
    // Sequences 1 and 2 must each hold at least three frames.
    for (int32_t sequence : {1, 2}) EXPECT_GE(anim->GetSequenceLength(sequence), 3) << sequence;
    Part* wall = CreatePart(Sim(), 1);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->outline, wall->ownOutline);
    EXPECT_EQ(wall->outline[2].x, 31);
    EXPECT_EQ(wall->outline[2].y, 15);
}

TEST_F(ShippedParts, TheRampHasFourLengthsAndTheirMirrors) {
    OutlineTable* table = PartType(Sim(), 2).outlines;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frames, 4);
    // The table holds 4 frames but FrameCount reports 8, because frames k + 4 are the mirrored
    // copies of frames 0 to 3.
    EXPECT_EQ(table->FrameCount(), 8);
    EXPECT_EQ(PartType(Sim(), 99).outlines, table) << "the other four-length types borrow type 2's outlines";
    KogAnim* anim = PartAnim(Sim(), 2);
    ASSERT_NE(anim, nullptr);
    for (int32_t k = 0; k < 4; ++k) {
        GKRect box;
        ASSERT_TRUE(anim->GetFrameRect(k, &box));
        // Frame k's box is 16 * (k + 1) wide, so 16, 32, 48 and 64. Each outline point of frame k
        // and of its mirror k + 4 must lie inside it.
        EXPECT_EQ(box.w, 16 * (k + 1));
        for (int32_t v : {k, k + 4})
            for (int32_t i = 0; i < table->pointsPerFrame; ++i) {
                EXPECT_LT(table->Frame(v)[i].x, box.w) << "frame " << v;
                EXPECT_LT(table->Frame(v)[i].y, box.h) << "frame " << v;
            }
    }
    Part* ramp = CreatePart(Sim(), 2);
    ASSERT_NE(ramp, nullptr);
    // A new ramp starts on frame 1. Setting the width to 48 and calling Resized selects frame 2,
    // whose box is 16 * 3 wide.
    EXPECT_EQ(ramp->frame, 1);
    ramp->width = 48;
    PartType(Sim(), 2).Resized(Sim(), ramp);
    EXPECT_EQ(ramp->frame, 2);
    PartType(Sim(), 2).Flip(Sim(), ramp, kFlipX);
    // Flipping along X from frame 2 moves the outline to its mirror, frame 2 + 4 = 6.
    EXPECT_EQ(ramp->outline, table->Frame(6));
}

}  // namespace

namespace {

TEST_F(ShippedParts, TheGearPipeAndWheelTypesShipDataThatMeetsTheirContracts) {
    for (PartFamily family : {PipeFamily(), GearFamily(), BeltWheelFamily(), RopeWheelFamily(),
                              ExplosiveFamily(), HostFamily(), BeamFamily()})
        for (const PartTypeHandlers& row : family) {
            // Each type in these families must have a needs entry before its data can be checked
            // against it.
            ASSERT_NE(PartTypeNeedsOf(row.type), nullptr) << row.type;
            for (const std::string& problem : CheckPartTypeNeeds(Sim(), row.type, nullptr))
                ADD_FAILURE() << problem;
        }
}

TEST_F(ShippedParts, TheExplosionReachesWithA72By66FirstFrameAndMakesNoContact) {
    KogAnim* anim = PartAnim(Sim(), kExplosion);
    ASSERT_NE(anim, nullptr);
    GKRect box;
    ASSERT_TRUE(anim->GetFrameRect(0, &box));
    // The first explosion frame must be 72 by 66 pixels, and the explosion has no outline table.
    EXPECT_EQ(std::pair(box.w, box.h), std::pair(72, 66));
    EXPECT_EQ(PartType(Sim(), kExplosion).outlines, nullptr);
    // The fused charge's table reports two frames.
    EXPECT_EQ(PartType(Sim(), kFusedCharge).outlines->FrameCount(), 2) << "the loader's mirrored copy";
}

TEST_F(ShippedParts, TheRopePulledTypesAndTheSeesawsShipDataThatMeetsTheirContracts) {
    for (PartFamily family : {RopePulledFamily(), SeesawFamily()})
        for (const PartTypeHandlers& row : family) {
            EXPECT_NE(PartAnim(Sim(), row.type), nullptr) << row.type << " ships";
            ASSERT_NE(PartTypeNeedsOf(row.type), nullptr) << row.type;
            for (const std::string& problem : CheckPartTypeNeeds(Sim(), row.type, nullptr))
                ADD_FAILURE() << problem;
        }
    // The balloon's gravity step is 0, while the bag's step is positive.
    EXPECT_EQ(PartType(Sim(), kBalloon).gravityStep, 0) << "the balloon floats";
    EXPECT_GT(PartType(Sim(), kBag).gravityStep, 0) << "the bag hangs";
    Part* seesaw = CreatePart(Sim(), kSeesaw);
    ASSERT_NE(seesaw, nullptr);
    EXPECT_EQ(seesaw->pointsPerFrame, 8);
    // Outline point 0 of a new seesaw is at y 32 and point 1 at y 3.
    EXPECT_EQ(seesaw->outline[0].y, 32) << "frame 0's top runs along its plank";
    EXPECT_EQ(seesaw->outline[1].y, 3);
}

}  // namespace

namespace {

// The food and the solid shapes keep the default handlers and collide with one outline frame of
// their own, symmetric both ways, since the default shape takes frame 0 whatever the mirroring.
TEST_F(ShippedParts, TheFoodAndTheSolidShapesAreDefaultTypesWithSymmetricOutlinesOfTheirOwn) {
    // Expected init flags and first layer for the food and each solid shape.
    struct Row {
        int32_t type;
        uint32_t run, play;
        uint8_t layer;
    };
    const Row rows[] = {{kFood, 0x0, 0x8008, 3},
                        {103, 0x4600, 0x0, 4},
                        {104, 0x4600, 0x0, 4},
                        {105, 0x4600, 0x0, 4},
                        {106, 0x4600, 0x0, 4}};
    for (const Row& row : rows) {
        const PartTypeRecord& r = PartType(Sim(), row.type);
        EXPECT_EQ(r.initRunFlags, row.run) << row.type;
        EXPECT_EQ(r.initPlayFlags, row.play) << row.type;
        EXPECT_EQ(r.layer[0], row.layer) << row.type;
        EXPECT_EQ(r.Collide, DefaultCollide) << row.type;
        EXPECT_EQ(r.Tick, DefaultTick) << row.type;
        EXPECT_EQ(r.RefreshShape, DefaultRefreshShape) << row.type;
        EXPECT_EQ(r.Draw, DefaultDraw) << row.type;
        ASSERT_NE(r.outlines, nullptr) << row.type;
        EXPECT_EQ(r.outlines->FrameCount(), 1) << row.type;
        int32_t n = r.pointsPerFrame;
        const OutlinePoint* own = r.outlines->Frame(0);
        // Modes 1 to 3 are mirrored and each must reproduce the same set of points. Order is
        // ignored, since a mirror may list the points in a different sequence.
        for (int32_t mode : {1, 2, 3}) {
            std::vector<OutlinePoint> mirrored(static_cast<size_t>(n));
            MirrorShape(Sim(), row.type, own, mirrored.data(), mode);
            for (int32_t i = 0; i < n; ++i) {
                bool found = false;
                for (int32_t j = 0; j < n; ++j)
                    found |= mirrored[j].x == own[i].x && mirrored[j].y == own[i].y;
                EXPECT_TRUE(found) << row.type << " point " << i << " mirrored " << mode;
            }
        }
    }
}

TEST_F(ShippedParts, FoodDroppedOnAFlatToppedSolidShapeComesToRestOnItsTop) {
    // Shape 105 is left out of this run.
    for (int32_t shape : {103, 104, 106}) {
        FreeAllParts(Sim());
        Part* floor = Place(shape, 100, 200);
        // The food starts 50 pixels above the shape, 8 pixels left of the shape's centre line.
        Part* food = Place(kFood, 100 + PartType(Sim(), shape).imageW / 2 - 8, 150);
        ASSERT_TRUE(floor && food);
        EXPECT_TRUE(floor->runFlags & kRunInFixed) << shape;
        EXPECT_TRUE(food->runFlags & kRunInMoving);
        // Before the run, the shape must be in the fixed list and the food in the moving list.
        BeginMachineRun(Sim(), MachineSettings{});
        for (int32_t f = 0; f < 200; ++f) SimulateFrame(Sim());
        // After 200 frames, the food's bottom edge must be within one pixel of the shape's top at
        // y 200, and its x must not have changed.
        EXPECT_NEAR(food->y + food->height, 200, 1) << shape << ": resting on the top";
        EXPECT_EQ(food->x, 100 + PartType(Sim(), shape).imageW / 2 - 8) << shape << ": it did not slide";
    }
}

}  // namespace
