/*
 * Tests for the kicker, the rope winder and the treadmill creature. Each test places parts through
 * the SimTest fixture and sets frame or activation by hand. It then calls the part's Tick, Collide
 * or Pulled handler directly and checks the frames, velocities, anchor offsets and belt drive that
 * result. SetUp registers every type used here, and gives type kHanging a Pulled handler that
 * appends each call to the shared pulls vector. That lets a test tie a part to such a recorder and
 * inspect what the part sends down its rope.
 */
#include "simulation/parts/RopeWheels.h"

#include <gtest/gtest.h>

#include <vector>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Gears.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Type id of the recorder part; SetUp builds it as a small moving box and replaces its Pulled
// handler.
constexpr int32_t kHanging = 104;

// One call seen by RecordPull: only the sender, anchor, bits and momentum arguments are kept, the
// receiver and the other int are dropped.
struct PullCall {
    Part* sender;
    int32_t anchor;
    uint32_t bits;
    int32_t momentum;
};
// At namespace scope so the plain function pointer RecordPull can reach it; SetUp clears it, so
// each test sees only its own pulls.
std::vector<PullCall> pulls;
// Has the Pulled handler's signature so it can be stored in the type record; it always answers 0.
int32_t RecordPull(SimWorld&, Part* sender, Part*, int32_t anchor, uint32_t bits, int32_t, int32_t momentum) {
    pulls.push_back({sender, anchor, bits, momentum});
    return 0;
}

class RopeWheels : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        pulls.clear();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kCreature).Box(16, 16).Moving().Build();
        TypeBuilder(kLargeGear).Round(32, 8).Fixed().Build();
        TypeBuilder(kKicker).Box(100, 30).Frames(2).Variants(kPartVariantX).AnimFrames(10).Build();
        TypeBuilder(kRopeWinder).Box(22, 70).Variants(kPartVariantY).AnimFrames(9).Build();
        // Idle 1-2, walking 3-6, startled 7-9; then sequences 9, 5, 7, 8.
        TypeBuilder(kTreadmillCreature)
            .Box(100, 80)
            .Variants(kPartVariantX)
            .AnimFrames(14)
            .Sequences({{0, 1}, {3, 3}, {7, 4}, {10, 9}, {11, 5}, {12, 7}, {13, 8}})
            .Build();
        TypeBuilder(kHanging).Box(16, 16).Moving().Build();
        TypeBuilder(kCreatureWheel).Box(48, 32).Fixed().AnimFrames(8).Sequences({{0, 1}, {4, 6}}).Build();
        TypeBuilder(kPopper).Box(32, 32).Fixed().AnimFrames(9).Sequences({{0, 1}, {4, 2}, {8, 3}}).Build();
        TypeBuilder(kStriker).Box(16, 32).Fixed().AnimFrames(31).Sequences({{0, 1}, {20, 7}}).Build();
        // A reference into the type table, so the handler and anchor flag hold for every kHanging
        // part placed later.
        PartTypeRecord& hanging = PartType(Sim(), kHanging);
        hanging.Pulled = RecordPull;
        // Without kShapeAnchor the recorder has no anchor 0 for TieToRecorder's JoinRope.
        hanging.initShapeFlags |= kShapeAnchor;
    }
    // Ties the part's first anchor to a part that records the pulls it gets.
    Part* TieToRecorder(Part* part) {
        // 150 pixels straight below the part, so the rope hangs down from it.
        Part* end = Place(kHanging, part->x, part->y + 150);
        // This part is passed to JoinRope as the rope joining the two ends.
        Part* rope = Place(10, 0, 0);
        EXPECT_TRUE(JoinRope(Sim(), rope, part, 0, {}, end, 0));
        return end;
    }
};

TEST_F(RopeWheels, TheKickerKicksWhatSitsInItsMouthAtFramesSevenToNine) {
    struct Row {
        bool mirrored;
        int32_t x;  // where the ball sits, from the kicker
        Fix9 vx;
    };
    // Unmirrored, the ball sits 6 pixels into the kicker and is sent left at -4096; mirrored, the
    // mouth is at 66 and the push is +4096.
    for (Row r : {Row{false, 6, -4096}, {true, 66, 4096}}) {
        // Clears the previous row's parts so each row starts from an empty world.
        FreeAllParts(Sim());
        Part* kicker = Place(kKicker, 200, 300);
        if (r.mirrored) MirrorFlip(Sim(), kicker, kFlipX);
        Part* ball = Place(kRollingBallA, 200 + r.x, 305);
        Part* creature = Place(kCreature, 200 + r.x, 305);
        // Frame 6 with activation 1, so the single tick lands on frame 7, inside the kicking
        // frames.
        kicker->frame = 6;
        kicker->activation = 1;
        KickerTick(Sim(), kicker);
        EXPECT_EQ(kicker->frame, 7);
        EXPECT_EQ(ball->vx, r.vx) << r.mirrored;
        EXPECT_EQ(creature->value, 1) << "a walking creature there is told it was kicked";
    }
}

// The creature wheel, the popper and the striker are fixed parts: the kick finds them in its mouth
// and starts them as a poke does.
TEST_F(RopeWheels, TheKickStartsTheFixedPartsInItsMouth) {
    struct Row {
        int32_t type;
        // Each type shows its start differently: the wheel and striker through activation, the
        // popper through its frame.
        int32_t (*started)(const Part*);
    };
    const Row rows[] = {
        {kCreatureWheel, [](const Part* p) { return p->activation; }},
        {kPopper, [](const Part* p) { return p->frame; }},
        {kStriker, [](const Part* p) { return p->activation; }},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* kicker = Place(kKicker, 200, 300);
        // At x 208 it sits 8 pixels into the kicker, inside the mouth.
        Part* started = Place(r.type, 208, 300);
        // Checked first, because the test is about parts in the fixed list.
        ASSERT_TRUE(InFixedList(started));
        kicker->frame = 6;
        kicker->activation = 1;
        KickerTick(Sim(), kicker);
        EXPECT_NE(r.started(started), 0) << r.type;
        EXPECT_EQ(std::pair(started->vx, started->vy), std::pair(0, 0)) << "a fixed part is not pushed";
    }
}

TEST_F(RopeWheels, AKickRunsNineFramesDrivingItsBeltFromTwoToSeven) {
    Part* kicker = Place(kKicker, 200, 300);
    Part* gear = Place(kLargeGear, 260, 250);
    Part* belt = Place(kBelt, 0, 0);
    ASSERT_TRUE(JoinBelt(belt, kicker, gear));
    Part* ball = Place(kRollingBallA, 150, 300);
    // A contact on edge 0 of an unmirrored kicker starts it: KickerCollide returns 1 and
    // activation becomes 1.
    ball->contact = kicker;
    ball->contactEdge = 0;
    EXPECT_EQ(KickerCollide(Sim(), ball), 1);
    EXPECT_EQ(kicker->activation, 1);
    std::vector<int32_t> drive;
    for (int32_t n = 0; n < 9; ++n) {
        // Reset on each tick so drive records only what that tick pushed into the gear.
        gear->activation = 0;
        KickerTick(Sim(), kicker);
        drive.push_back(gear->activation);
    }
    // The belt is driven at 2 on ticks 2 to 7 and not at all on the first or the last two; after
    // nine ticks the kicker is idle at frame 0.
    EXPECT_EQ(drive, (std::vector<int32_t>{0, 2, 2, 2, 2, 2, 2, 0, 0}));
    EXPECT_EQ(kicker->frame, 0);
    EXPECT_EQ(kicker->activation, 0);
    EXPECT_EQ(kicker->anchorX[0], 80);
}

TEST_F(RopeWheels, TheKickerStartsOnItsOwnEdgeZeroOrARopePullItsWay) {
    Part* kicker = Place(kKicker, 200, 300);
    MirrorFlip(Sim(), kicker, kFlipX);
    Part* ball = Place(kRollingBallA, 150, 300);
    ball->contact = kicker;
    ball->contactEdge = 0;
    KickerCollide(Sim(), ball);
    // The same contact edge 0 fails once the kicker is mirrored, and edge 2 then starts it.
    EXPECT_EQ(kicker->activation, 0) << "mirrored, edge 0 is counted from the other end";
    ball->contactEdge = 2;
    KickerCollide(Sim(), ball);
    EXPECT_EQ(kicker->activation, 1);
    kicker->activation = 0;
    struct Row {
        uint32_t bits;
        int32_t activation;
    };
    // Of these three bit sets, only 8 starts the kicker; 16 and 0x8008 leave it idle, and the call
    // answers 0 each time.
    for (Row r : {Row{16, 0}, {0x8008, 0}, {8, 1}}) {
        kicker->activation = 0;
        EXPECT_EQ(KickerPulled(Sim(), ball, kicker, 0, r.bits, 0, 0), 0);
        EXPECT_EQ(kicker->activation, r.activation) << r.bits;
    }
}

TEST_F(RopeWheels, TheWinderWindsOneTurnPullingItsRopeWithItsMomentum) {
    Part* winder = Place(kRopeWinder, 200, 100);
    TieToRecorder(winder);
    winder->activation = 1;
    std::vector<int32_t> anchorY;
    // Nine ticks make one turn; anchor 0's Y traces 3, 6, 10, 11, back down to -1, and ends at 3.
    for (int32_t n = 0; n < 9; ++n) {
        WinderTick(Sim(), winder);
        anchorY.push_back(winder->anchorY[0]);
    }
    EXPECT_EQ(anchorY, (std::vector<int32_t>{3, 6, 10, 11, 10, 6, 3, -1, 3}));
    EXPECT_EQ(winder->activation, 0) << "one turn, then it waits for its belt";
    // One pull per tick, each sent by the winder with the same momentum.
    ASSERT_EQ(pulls.size(), 9u);
    for (const PullCall& c : pulls) {
        EXPECT_EQ(c.sender, winder);
        EXPECT_EQ(c.momentum, 0x88B8000);
    }
    // Flipping on Y moves anchor 0 to 66 and the wheel centre to 12. The next tick then steps to
    // frame 8 instead of onward from 0.
    WinderFlip(Sim(), winder, kFlipY);
    EXPECT_EQ(winder->anchorY[0], 66);
    EXPECT_EQ(winder->wheelCentreY, 12);
    winder->activation = 1;
    WinderTick(Sim(), winder);
    EXPECT_EQ(winder->frame, 8) << "flipped, it winds the other way";
}

TEST_F(RopeWheels, TheTreadmillCreatureIsStartledByItsFrontAndWalksWhenPulledUp) {
    Part* creature = Place(kTreadmillCreature, 200, 200);
    Part* ball = Place(kRollingBallA, 150, 200);
    ball->contact = creature;
    // Edge 1 is its front: the hit returns 1 and sets a 48-tick startle starting at frame 7.
    ball->contactEdge = 1;
    EXPECT_EQ(TreadmillCollide(Sim(), ball), 1);
    EXPECT_EQ(creature->value, 48);
    EXPECT_EQ(creature->frame, 7);
    int32_t ticks = 0;
    while (creature->value > 0 && ticks < 100) TreadmillTick(Sim(), creature), ++ticks;
    EXPECT_EQ(ticks, 48);
    EXPECT_EQ(creature->frame, 0);

    // Bits 2 is the upward pull: it answers 0 and sets activation to -1.
    EXPECT_EQ(TreadmillPulled(Sim(), ball, creature, 0, 2, 0, 0), 0);
    EXPECT_EQ(creature->activation, -1) << "an upward pull starts it walking";
    Part* gear = Place(kLargeGear, 260, 250);
    Part* belt = Place(kBelt, 0, 0);
    ASSERT_TRUE(JoinBelt(belt, creature, gear));
    // Once belted, a walking tick drives the gear at -2, shows frame 3 and raises anchor 0 to 66.
    TreadmillTick(Sim(), creature);
    EXPECT_EQ(gear->activation, -2);
    EXPECT_EQ(creature->frame, 3);
    EXPECT_EQ(creature->anchorY[0], 66) << "walking, its anchor sits higher";
}

TEST_F(RopeWheels, APullOfBitsOneCountsOnTheRopeOfItsAnchor) {
    Part* winder = Place(kRopeWinder, 200, 100);
    TieToRecorder(winder);
    RopeLink* link = winder->rope[0];
    ASSERT_NE(link, nullptr);
    // runValue is read from the rope link on anchor 0, which TieToRecorder created.
    int32_t before = link->runValue;
    EXPECT_EQ(WinderPulled(Sim(), winder, winder, 0, 1, 0, 0), 0);
    EXPECT_EQ(link->runValue, before + 1);
    // A pull with bits 2 leaves runValue unchanged, so only bits 1 is counted.
    WinderPulled(Sim(), winder, winder, 0, 2, 0, 0);
    EXPECT_EQ(link->runValue, before + 1);
}

}  // namespace
