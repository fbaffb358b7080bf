#include <gtest/gtest.h>

#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "platform/Files.h"
#include "simulation/Environment.h"
#include "simulation/KogAnim.h"
#include "simulation/PartPool.h"
#include "simulation/PartTypeLoad.h"
#include "simulation/PartTypes.h"
#include "simulation/parts/Beams.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/HostParts.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pipes.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/parts/RopeWheels.h"
#include "simulation/parts/Seesaw.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

using ShippedParts = ShippedPartSet;

// Is the effect in the shipped sound volume (added to the sources by the test)?
bool ShippedSound(int32_t id) { return GKFileExists(GKFormat("sx_%04d.wav", id), false); }

TEST_F(ShippedParts, EveryShippedTypeKeepsItsDataContractSoundsIncluded) {
    ASSERT_TRUE(GKAddSourceFile(GK_SOUNDS_VOLUME, 0));
    for (const std::string& fault : CheckShippedPartTypes(ShippedSound)) ADD_FAILURE() << fault;
    for (int32_t id : {0, 9, 68, 28, 44, 43, 63, 87, 18}) EXPECT_NE(PartAnim(id), nullptr) << id << " ships";
    EXPECT_FALSE(ShippedSound(3999)) << "an effect nobody made";
}

TEST_F(ShippedParts, TheRollingBallRollsThroughEightFramesOfARoundOutline) {
    ASSERT_NE(PartAnim(0), nullptr);
    EXPECT_EQ(PartAnim(0)->FrameCount(), 8);
    ASSERT_NE(PartType(0).outlines, nullptr);
    EXPECT_EQ(PartType(0).pointsPerFrame, 8);
    Part* ball = CreatePart(0);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->outline, PartType(0).outlines->Frame(0));
    EXPECT_EQ(ball->width, 16);
    EXPECT_EQ(ball->height, 16);
    EXPECT_GT(PartType(0).gravityStep, 0) << "heavier than the default air";
}

TEST_F(ShippedParts, TheWallHasTileRunsAndNoOutlineTable) {
    EXPECT_EQ(PartType(1).outlines, nullptr);
    EXPECT_EQ(PartType(1).pointsPerFrame, 4) << "a wall keeps its own four points";
    KogAnim* anim = PartAnim(1);
    ASSERT_NE(anim, nullptr);
    for (int32_t sequence : {1, 2}) EXPECT_GE(anim->GetSequenceLength(sequence), 3) << sequence;
    Part* wall = CreatePart(1);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->outline, wall->ownOutline);
    EXPECT_EQ(wall->outline[2].x, 31);
    EXPECT_EQ(wall->outline[2].y, 15);
}

TEST_F(ShippedParts, TheRampHasFourLengthsAndTheirMirrors) {
    OutlineTable* table = PartType(2).outlines;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->frames, 4);
    EXPECT_EQ(table->FrameCount(), 8);
    EXPECT_EQ(PartType(99).outlines, table) << "the other four-length types borrow type 2's outlines";
    KogAnim* anim = PartAnim(2);
    ASSERT_NE(anim, nullptr);
    for (int32_t k = 0; k < 4; ++k) {
        GKRect box;
        ASSERT_TRUE(anim->GetFrameRect(k, &box));
        EXPECT_EQ(box.w, 16 * (k + 1));
        for (int32_t v : {k, k + 4})
            for (int32_t i = 0; i < table->pointsPerFrame; ++i) {
                EXPECT_LT(table->Frame(v)[i].x, box.w) << "frame " << v;
                EXPECT_LT(table->Frame(v)[i].y, box.h) << "frame " << v;
            }
    }
    Part* ramp = CreatePart(2);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->frame, 1);
    ramp->width = 48;
    PartType(2).Resized(ramp);
    EXPECT_EQ(ramp->frame, 2);
    PartType(2).Flip(ramp, kFlipX);
    EXPECT_EQ(ramp->outline, table->Frame(6));
}

}  // namespace

namespace {

TEST_F(ShippedParts, TheGearPipeAndWheelTypesShipDataThatMeetsTheirContracts) {
    for (PartFamily family : {PipeFamily(), GearFamily(), BeltWheelFamily(), RopeWheelFamily(),
                              ExplosiveFamily(), HostFamily(), BeamFamily()})
        for (const PartTypeHandlers& row : family) {
            ASSERT_NE(PartTypeNeedsOf(row.type), nullptr) << row.type;
            for (const std::string& problem : CheckPartTypeNeeds(row.type, nullptr)) ADD_FAILURE() << problem;
        }
}

TEST_F(ShippedParts, TheExplosionReachesWithA72By66FirstFrameAndMakesNoContact) {
    KogAnim* anim = PartAnim(kExplosionType);
    ASSERT_NE(anim, nullptr);
    GKRect box;
    ASSERT_TRUE(anim->GetFrameRect(0, &box));
    EXPECT_EQ(std::pair(box.w, box.h), std::pair(72, 66));
    EXPECT_EQ(PartType(kExplosionType).outlines, nullptr);
    EXPECT_EQ(PartType(kFusedCharge).outlines->FrameCount(), 2) << "the loader's mirrored copy";
}

TEST_F(ShippedParts, TheRopePulledTypesAndTheSeesawsShipDataThatMeetsTheirContracts) {
    for (PartFamily family : {RopePulledFamily(), SeesawFamily()})
        for (const PartTypeHandlers& row : family) {
            EXPECT_NE(PartAnim(row.type), nullptr) << row.type << " ships";
            ASSERT_NE(PartTypeNeedsOf(row.type), nullptr) << row.type;
            for (const std::string& problem : CheckPartTypeNeeds(row.type, nullptr)) ADD_FAILURE() << problem;
        }
    EXPECT_EQ(PartType(kBalloon).gravityStep, 0) << "the balloon floats";
    EXPECT_GT(PartType(kBag).gravityStep, 0) << "the bag hangs";
    Part* seesaw = CreatePart(kSeesaw);
    ASSERT_NE(seesaw, nullptr);
    EXPECT_EQ(seesaw->pointsPerFrame, 8);
    EXPECT_EQ(seesaw->outline[0].y, 32) << "frame 0's top runs along its plank";
    EXPECT_EQ(seesaw->outline[1].y, 3);
}

}  // namespace
