/*
 * Checks the fleeing creature's tick on a type built with 22 frames and nine sequences. It covers
 * the seven-step stride and the distance each frame moves, the walk away from a hopper in reach,
 * the walk to food and feeding, and the idle countdown along with which frames collide by size.
 * Each test places parts through the SimTest fixture and sets frame and flags by hand. It then
 * calls FleeingCreatureTick once or in a loop and reads frame, x and the mirror flag back. Tests
 * that reuse the world free all parts between rows, so no earlier placement is found by the next
 * tick.
 */
#include "simulation/parts/FleeingCreature.h"

#include <gtest/gtest.h>

#include <vector>

#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Plain: rest 0, idle 1-2, a stride 3-9 (walk on from 6), fed from 10: feeding 10-11, rest 12,
// idle 13-14, a stride 15-21 (walk on from 18).
constexpr int32_t kRest = 0, kIdle = 1, kWalk = 3, kWalkOn = 6, kFed = 10, kFedRest = 12, kFedIdle = 13;

class FleeingCreature : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The first number of each sequence pair is a start frame, matching the constants above:
        // 0, 1, 3, 6, 10, 12, 13, 15 and 18.
        TypeBuilder(kFleeingCreature)
            .Box(24, 16)
            .Variants(kPartVariantX)
            .Moving()
            .AnimFrames(22)
            .Sequences({{0, 1}, {1, 9}, {3, 7}, {6, 8}, {10, 10}, {12, 11}, {13, 14}, {15, 12}, {18, 13}})
            .Build();
        TypeBuilder(kHoppingCreature).Box(16, 16).Moving().Build();
        TypeBuilder(kFood).Box(16, 16).Moving().Build();
    }
    // Sets frame and prevFrame alike and, by default, the resting run flag. It then refreshes
    // bounds so the tick's area queries see the 24-pixel box at x..x+24.
    Part* Creature(int32_t x, int32_t frame, bool resting = true) {
        Part* c = Place(kFleeingCreature, x, 300);
        c->frame = c->prevFrame = frame;
        if (resting) c->runFlags |= kRunResting;
        UpdateBounds(Sim(), c);
        return c;
    }
};

TEST_F(FleeingCreature, AStrideStepsBySevenTableEntriesEitherWayThenRests) {
    for (bool mirrored : {false, true}) {
        Part* c = Creature(100, kWalk, false);
        if (mirrored) c->shapeFlags |= kShapeMirrorX;
        std::vector<int32_t> xs, frames;
        for (int k = 0; k < 7; ++k) {
            // Copies frame into prevFrame before each tick, so every step begins from the frame
            // the last one left.
            c->prevFrame = c->frame;
            FleeingCreatureTick(Sim(), c);
            xs.push_back(c->x);
            frames.push_back(c->frame);
        }
        // From x 100 the steps are +5, +26, +17, -4, +26, +14, -4. Mirrored they are negated, so
        // 200 - x reflects each about the start: 105 becomes 95.
        std::vector<int32_t> expected = {105, 131, 148, 144, 170, 184, 180};
        if (mirrored)
            for (int32_t& x : expected) x = 200 - x;
        EXPECT_EQ(xs, expected) << mirrored;
        EXPECT_EQ(frames, (std::vector<int32_t>{4, 5, 6, 7, 8, 9, kRest})) << mirrored;
        // fixX must stay in step with x in 9-bit fixed point, or the next move would start from a
        // stale position.
        EXPECT_EQ(c->fixX, c->x << kFix9Shift);
    }
    // StrideStep gives 0 outside the stride's seven entries, both at 0 and at 8.
    EXPECT_EQ(StrideStep(0), 0);
    EXPECT_EQ(StrideStep(8), 0) << "a longer walk in the art takes no step past the table";
}

TEST_F(FleeingCreature, AHopperInReachMakesItWalkAwayReachingFurtherRightAfterAStep) {
    struct Row {
        const char* name;
        int32_t frame;
        // From the creature's right edge to the hopper's left (negative: on its left), as its box
        // stood before the step: the box follows the step at the end of the tick.
        int32_t gap;
        int32_t frameAfter;
        bool mirrored;
    };
    // Reach is 64 pixels at rest but 160 right after a step: 65 and 161 are the first misses.
    // Fleeing from the last stride frame (kWalk + 6) goes on to kWalkOn, not back to kWalk. A
    // hopper on the right turns it mirrored to walk left; one on the left leaves it unmirrored.
    const Row rows[] = {
        {"100 px after a step", kWalk + 6, 100, kWalkOn, true},
        {"100 px at rest", kRest, 100, kRest, false},
        {"64 px at rest", kRest, 64, kWalk, true},
        {"65 px at rest", kRest, 65, kRest, false},
        {"on its left", kRest, -60, kWalk, false},
        {"160 px after a step", kWalk + 6, 160, kWalkOn, true},
        {"161 px after a step", kWalk + 6, 161, kRest, false},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* c = Creature(200, r.frame);
        // With a positive gap the hopper's left edge is 224 + gap. With a negative one its right
        // edge is 200 + gap, so for -60 the 16-wide hopper spans 124..140.
        int32_t hopperX = r.gap >= 0 ? 224 + r.gap : 200 + r.gap - 16;
        Place(kHoppingCreature, hopperX, 300);
        FleeingCreatureTick(Sim(), c);
        EXPECT_EQ(c->frame, r.frameAfter) << r.name;
        EXPECT_EQ(bool(c->shapeFlags & kShapeMirrorX), r.mirrored) << r.name;
    }
    FreeAllParts(Sim());
    // The resting flag is left off, so the same hopper 6 pixels away causes no walk.
    Part* falling = Creature(200, kRest, false);
    Place(kHoppingCreature, 230, 300);
    FleeingCreatureTick(Sim(), falling);
    EXPECT_EQ(falling->frame, kRest) << "only a resting creature looks round";
}

TEST_F(FleeingCreature, ItWalksToFoodAndFeedsFacingItWhereItStands) {
    struct Row {
        const char* name;
        int32_t foodX;
        int32_t frameAfter;
        bool mirrored;
    };
    // The creature stands at 200..224.
    const Row rows[] = {
        {"food far right", 330, kWalk, false},
        {"food far left", 80, kWalk, true},
        {"standing at it, its left half", 190, kFed, true},
        {"standing at it, its right half", 205, kFed, false},
        {"just out of reach", 217, kWalk, false},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* c = Creature(200, kRest);
        Place(kFood, r.foodX, 300);
        FleeingCreatureTick(Sim(), c);
        EXPECT_EQ(c->frame, r.frameAfter) << r.name;
        EXPECT_EQ(bool(c->shapeFlags & kShapeMirrorX), r.mirrored) << r.name;
    }
    FreeAllParts(Sim());
    // With food still beside it, feeding runs 10 to 11 and then back to 10.
    Part* c = Creature(200, kFed);
    Place(kFood, 190, 300);
    FleeingCreatureTick(Sim(), c);
    EXPECT_EQ(c->frame, kFed + 1) << "feeding, it eats on";
    c->prevFrame = c->frame;
    FleeingCreatureTick(Sim(), c);
    EXPECT_EQ(c->frame, kFed) << "back at its rest beside the food, it feeds again";
}

TEST_F(FleeingCreature, ItIdlesWhenItsCountdownRunsOutAndMeasuresBySizeFromItsIdleOn) {
    // Sets option bit 0x1, the same bit the gear and blower tests use for full animations.
    Sim().context.SetGameOptions(Sim().context.gameOptions | 0x1);
    Part* c = Creature(200, kRest);
    // A countdown of 1 runs out on this tick: the creature turns to kIdle and the countdown
    // restarts at 120.
    IdleCountdown(Sim(), kFleeingCreature, 140) = 1;
    FleeingCreatureTick(Sim(), c);
    EXPECT_EQ(c->frame, kIdle);
    EXPECT_EQ(IdleCountdown(Sim(), kFleeingCreature, 140), 120);
    struct Row {
        int32_t frame;
        bool sized;
    };
    // Idle, stride and fed-idle frames are measured by the size box; rest, fed and fed-rest frames
    // are not.
    const Row rows[] = {{kRest, false}, {kIdle, true},     {kWalk, true},
                        {kFed, false},  {kFedRest, false}, {kFedIdle, true}};
    for (const Row& r : rows) {
        c->frame = r.frame;
        EXPECT_EQ(UsesSizeBox(Sim(), c), r.sized) << r.frame;
    }
}

}  // namespace
