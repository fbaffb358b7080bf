/*
 * Tests for the physics frame step. The fixture allocates the push queue and builds a moving 10 by
 * 10 box type and a fixed 80 by 10 wall type. Tests place parts, call Begin to start a run, and
 * step with StepMachine or SimulateFrame. Covered are free fall, hiding below 2000, bounces, the
 * two-body impact formula, tipping, tick order with pushes, blocked parts, carriers with riders,
 * and seams between walls. Determinism runs one machine twice from a reset and compares
 * frame-by-frame hashes. Tick functions are plain function pointers, so they report through the
 * file-level ticks vector that SetUp clears.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "simulation/physics/MachineReset.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/run/MachineRun.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

std::vector<Part*> ticks;
void RecordTick(SimWorld&, Part* p) {
    ticks.push_back(p);
    // Only parts carrying kRunBelongsFixed get kShapeTicked as well.
    if (p->runFlags & kRunBelongsFixed) p->shapeFlags |= kShapeTicked;
}

class FrameStep : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // If the queue cannot be allocated, the test stops here instead of running without it.
        ASSERT_TRUE(AllocPushQueue(Sim(), kPushQueueNodes));
        ticks.clear();
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
        wall = TypeBuilder(103).Box(80, 10).Fixed().Build();
    }
    // Begins a run, then gives the part its speed (the reset cleared it).
    static void Begin() { BeginMachineRun(Sim(), MachineSettings{}); }
    int32_t box = 0, wall = 0;
};

TEST_F(FrameStep, FreeFallIsExactToTheUnitUpToTerminalSpeed) {
    Part* p = Place(box, 100, -900);
    Begin();
    const int32_t g = PartType(Sim(), box).gravityStep, top = PartType(Sim(), box).terminalSpeed;
    ASSERT_GT(g, 0);
    // y is tracked in 9-bit fixed point. Frame n adds min(n*g, terminal speed) to fixY, and p->y
    // is fixY shifted down by 9.
    int64_t fixY = int64_t(-900) << kFix9Shift;
    for (int32_t n = 1; n <= 60; ++n) {
        StepMachine(Sim());
        int32_t vy = std::min(n * g, top);
        fixY += vy;
        ASSERT_EQ(p->vy, vy) << n;
        ASSERT_EQ(p->fixY, fixY) << n;
        ASSERT_EQ(p->y, fixY >> kFix9Shift) << n;
        ASSERT_EQ(p->x, 100);
    }
    EXPECT_EQ(p->vy, top) << "terminal speed reached within 60 frames";
}

TEST_F(FrameStep, APartThatFallsBelow2000IsHiddenAndStops) {
    Part* p = Place(box, 100, 1990);
    Begin();
    int32_t frame = 0;
    while (!(p->shapeFlags & kShapeHidden) && frame < 100) StepMachine(Sim()), ++frame;
    ASSERT_TRUE(p->shapeFlags & kShapeHidden);
    EXPECT_GT(p->y, 2000);
    int32_t y = p->y, vy = p->vy;
    // One more step after hiding must change neither the position nor the speed.
    StepMachine(Sim());
    EXPECT_EQ(p->y, y);
    EXPECT_EQ(p->vy, vy) << "no gravity for a hidden part";
}

TEST_F(FrameStep, AFrictionlessBounceKeepsTheSpeed) {
    int32_t slick = TypeBuilder(50).Box(10, 10).Friction(0).Moving().Build();
    Part* floor = Place(wall, 0, 100);
    Part* p = Place(slick, 20, 80);
    // The contact and both contact sides are set by hand, so BounceOffContact works without a
    // frame having run.
    p->contact = floor;
    p->contactSide[0] = p->contactSide[1] = 1;
    struct Row {
        uint16_t angle;
        int32_t vx, vy;
    };
    for (Row r : {Row{0, 300, 2000}, {0x2000, 1000, 1500}, {0xE000, -700, 4000}, {0x1234, 0, 3000}}) {
        p->contactAngle = r.angle;
        p->vx = r.vx;
        p->vy = r.vy;
        BounceOffContact(Sim(), p);
        double before = std::hypot(r.vx, r.vy), after = std::hypot(p->vx, p->vy);
        EXPECT_NEAR(after, before, 3.0) << r.angle;
        // Angle 0 is a floor: vx is kept and vy flips exactly. Other angles may lose up to 3 units
        // to rounding.
        if (r.angle == 0) {
            EXPECT_EQ(p->vx, r.vx);
            EXPECT_EQ(p->vy, -r.vy) << "straight back off a floor";
        }
    }
}

TEST_F(FrameStep, AFrictionlessBoxDroppedOnAFloorComesBackUp) {
    int32_t slick = TypeBuilder(50).Box(10, 10).Friction(0).Moving().Build();
    Place(wall, 0, 100);
    Part* p = Place(slick, 20, 40);
    Begin();
    int32_t fastest = 0;
    bool rose = false;
    for (int32_t n = 0; n < 40 && !rose; ++n) {
        // fastest is read before each step, so it holds the speed from the frame before the hit.
        // The hit frame adds one more gravityStep before the speed flips.
        fastest = std::max(fastest, p->vy);
        StepMachine(Sim());
        rose = p->vy < 0;
    }
    ASSERT_TRUE(rose);
    EXPECT_EQ(-p->vy, fastest + PartType(Sim(), slick).gravityStep)
        << "the bounce negates the speed it hit with";
}

// uA' = (mA uA + mB uB + q(mB) uB - q(mB) uA) / (mA + mB) with q(m) = (m 192) >> 8, and the same
// with A and B exchanged.
TEST_F(FrameStep, TwoBodyImpactFollowsTheFormula) {
    int32_t fast = TypeBuilder(43).Box(10, 10).Mass(65535).Moving().Build();  // terminal 12288
    struct Row {
        int32_t type, massA, massB, uA, uB, outA, outB;
    };
    // clang-format off
    const Row rows[] = {
        {40, 1000, 1000, 1, 10, 8, 2},            // the shortcut uB + (uA - uB) / 8 would give 9
        {40, 1000, 1000, 2048, -1024, -640, 1664},
        {40, 0, -5, 300, -100, 100, 100},         // masses below 1 count as 1 (no three quarters)
        {fast, 65535, 65535, 12288, 12288, 12288, 12288},  // past 32 bits on the way
    };
    // clang-format on
    for (const Row& r : rows) {
        // All parts are freed so that each row starts with only its own pair.
        FreeAllParts(Sim());
        Part* a = Place(r.type, 100, 100);
        Part* b = Place(r.type, 111, 100);  // to the right, on the line of centres
        a->mass = r.massA, b->mass = r.massB;
        a->vx = r.uA, b->vx = r.uB;
        a->vy = b->vy = 77;
        a->contact = b;
        ImpactParts(Sim(), a);
        EXPECT_EQ(a->vx, r.outA) << r.uA << " " << r.uB;
        EXPECT_EQ(b->vx, r.outB) << r.uA << " " << r.uB;
        EXPECT_EQ(a->vy, 77) << "across the line of centres nothing changes";
        EXPECT_EQ(b->vy, 77);
    }
}

TEST_F(FrameStep, APartRestingOverAFloorsEndTipsOff) {
    struct Row {
        int32_t x;
        bool tips;
    };
    // At x 40 the box lies wholly on the floor and settles at y 90, its height above the floor's
    // top. At x 76 it reaches x 85, past the floor's end.
    for (Row r : {Row{40, false}, {76, true}}) {  // the floor runs 0..79; the box is 10 wide
        FreeAllParts(Sim());
        Place(wall, 0, 100);
        Part* p = Place(box, r.x, 80);
        Begin();
        for (int32_t n = 0; n < 90; ++n) StepMachine(Sim());
        EXPECT_EQ(p->y > 100, r.tips) << r.x << " ended at " << p->x << "," << p->y;
        if (!r.tips) {
            EXPECT_EQ(p->y, 90);
        }
    }
}

TEST_F(FrameStep, APushedPartTicksFirstNextFrameAndOnce) {
    PartType(Sim(), wall).Tick = RecordTick;
    // The wall at y 300 is placed first and is expected at the head of the fixed list.
    Part* first = Place(wall, 0, 300);  // lower parts come first in a list
    Part* pushed = Place(wall, 0, 100);
    Part* pusher = Place(box, 0, 0);
    ASSERT_EQ(FixedPartList(Sim()).next, first);
    Begin();
    pusher->momentum = 500;
    // pushed is queued ahead of the next frame, so it ticks before first. The frame after that
    // sees the queue empty and ticks in list order.
    ASSERT_TRUE(QueuePush(Sim(), pusher, pushed));
    SimulateFrame(Sim());
    EXPECT_EQ(ticks, (std::vector<Part*>{pushed, first}));
    ticks.clear();
    SimulateFrame(Sim());
    EXPECT_EQ(ticks, (std::vector<Part*>{first, pushed})) << "the queue was emptied";
}

TEST_F(FrameStep, APartBlockedByAnUnmovedPartMovesAfterIt) {
    int32_t light = TypeBuilder(47).Box(10, 10).Mass(10).Moving().Build();
    PartType(Sim(), light).Tick = RecordTick;
    PartType(Sim(), box).Tick = RecordTick;
    Part* upper = Place(light, 100, 88);
    Part* lower = Place(box, 100, 100);
    ASSERT_EQ(MovingPartList(Sim()).next, upper) << "the lighter part moves first";
    Begin();
    // upper's foot is at 98 and lower's top at 100. Moving 4 pixels first would overlap, so upper
    // has to wait until lower has moved 8.
    upper->vy = 4 << kFix9Shift;
    lower->vy = 8 << kFix9Shift;
    SimulateFrame(Sim());
    EXPECT_EQ(ticks, (std::vector<Part*>{upper, lower}));
    EXPECT_EQ(lower->y, 108);
    EXPECT_EQ(upper->y, 92) << "moved freely once the lower part was gone";
    EXPECT_EQ(upper->contact, nullptr);
}

TEST_F(FrameStep, CarriersMoveLastAndTakeTheirRiders) {
    int32_t cart = TypeBuilder(17).Box(36, 30).Mass(500).Moving().Build();
    PartType(Sim(), cart).Tick = RecordTick;
    PartType(Sim(), box).Tick = RecordTick;
    Part* carrier = Place(cart, 100, 100);
    Part* rider = Place(box, 110, 115);  // its foot (115, 125) inside the carrier
    Part* other = Place(box, 300, 100);
    Begin();
    // Only the carrier gets a speed. The rider must move because the carrier carried it, not by
    // its own velocity.
    carrier->vx = 2 << kFix9Shift;
    SimulateFrame(Sim());
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks.back(), carrier);
    EXPECT_TRUE(rider->playFlags & kPlayRiding);
    EXPECT_EQ(carrier->chainNext, rider);
    EXPECT_EQ(carrier->x, 102);
    EXPECT_EQ(rider->x, 112) << "moved by the carrier's motion";
    EXPECT_EQ(other->x, 300);
    // The carrier's mass grows by the rider type's mass while the rider is on board.
    EXPECT_EQ(carrier->mass, 500 + PartType(Sim(), box).mass) << "the carrier bears its riders";
}

// A rider moves with its cart, not at twice its speed: frame after frame it keeps its place.
TEST_F(FrameStep, ARiderKeepsItsPlaceInAMovingCart) {
    int32_t cart = TypeBuilder(17).Box(36, 30).Mass(500).Moving().Build();
    Part* carrier = Place(cart, 100, 100);
    Part* rider = Place(box, 110, 115);
    Begin();
    carrier->vx = 2 << kFix9Shift;
    for (int32_t f = 0; f < 8; ++f) {
        SimulateFrame(Sim());
        // Snapshot after every frame, as a running machine would take it between frames.
        SnapshotParts(Sim());
        ASSERT_EQ(carrier->chainNext, rider) << "frame " << f;
        // The offsets stay at their starting 10 and 15 every frame, so the rider is moved exactly
        // once per frame.
        EXPECT_EQ(rider->x - carrier->x, 10) << "frame " << f;
        EXPECT_EQ(rider->y - carrier->y, 15) << "frame " << f;
    }
    EXPECT_GT(carrier->x, 110) << "the cart moved";
}

// Two walls side by side make one floor: a part rolling or sliding over the seam between them is
// held by the second as it leaves the first. Each row has its floor, far from the others.
TEST_F(FrameStep, APartCrossesTheSeamOfTwoWallsSideBySide) {
    const int32_t ball = TypeBuilder(9).Round(12, 8).Moving().Build();
    const int32_t slick = TypeBuilder(50).Box(10, 10).Friction(0).Moving().Build();
    struct Row {
        int32_t type, x, vx;
        Part *part = nullptr, *second = nullptr;
        bool onSecond = false;
        int32_t lowest = 0;
    };
    std::vector<Row> rows = {
        {ball, 60, 1024}, {ball, 66, 3000}, {ball, 40, 6000}, {slick, 60, 1024}, {slick, 50, 4000}};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Floors lie 80 apart so the rows cannot touch. The second wall starts at x 80, right
        // where the first one's 0 to 79 ends.
        const int32_t floor = 100 + 80 * int32_t(i);
        Place(wall, 0, floor);
        rows[i].second = Place(wall, 80, floor);
        rows[i].part = Place(rows[i].type, rows[i].x, floor - PartType(Sim(), rows[i].type).imageH);
    }
    Begin();
    for (Row& r : rows) r.part->vx = r.vx;
    for (int32_t f = 0; f < 60; ++f) {
        SimulateFrame(Sim());
        SnapshotParts(Sim());
        for (Row& r : rows) {
            // Tracking stops once the part reaches the second wall. lowest records how far the
            // part's bottom went below that wall's top before then.
            if (r.onSecond) continue;
            r.onSecond = r.part->contact == r.second;
            r.lowest = std::max(r.lowest, r.part->y + r.part->height - r.second->y);
        }
    }
    for (const Row& r : rows) {
        EXPECT_TRUE(r.onSecond) << "type " << r.type << " from x " << r.x << " at " << r.vx;
        EXPECT_LE(r.lowest, 2) << "type " << r.type << " from x " << r.x << " sank into the floor";
    }
}

class Determinism : public FrameStep {
protected:
    // MachineRun calls the callback once per frame, so the trace holds one hash for each frame.
    std::vector<uint64_t> Run(int32_t frames) {
        std::vector<uint64_t> trace;
        MachineRun(Sim(), MachineSettings{}, frames,
                   [&](int32_t, int32_t) { trace.push_back(HashMachine(Sim())); });
        return trace;
    }
};

TEST_F(Determinism, TheSameMachineGivesTheSameHashesEveryRunAndAfterAReset) {
    int32_t ramp = TypeBuilder(45).Wedge(60, 30).Fixed().Build();
    int32_t ball = TypeBuilder(9).Round(12, 8).Elasticity(200).Moving().Build();
    Place(wall, 0, 300);
    Place(wall, 80, 300);
    Place(ramp, 20, 240);
    // The ramp throws the movers off the floor's left end: posts of a plain solid type close both.
    const int32_t post = TypeBuilder(104).Box(10, 100).Fixed().Build();
    // The walls span x 0 to 159, and the posts stand just outside both ends.
    Place(post, -10, 200);
    Place(post, 160, 200);
    for (int32_t i = 0; i < 6; ++i) Place(i % 2 ? box : ball, 15 + 17 * i, 40 + 25 * i);
    // The starting hash is taken after a reset, so it can be compared with the state after the
    // second reset.
    ResetMachine(Sim());
    const uint64_t start = HashMachine(Sim());
    std::vector<uint64_t> first = Run(200);
    EXPECT_EQ(SimWorldProblem(Sim()), "");
    ResetMachine(Sim());
    EXPECT_EQ(HashMachine(Sim()), start);
    std::vector<uint64_t> second = Run(200);
    ASSERT_EQ(first.size(), 200u);
    EXPECT_EQ(first, second);
    // More than 50 distinct hashes shows the parts kept moving, so equal traces are not the result
    // of a machine that stood still.
    std::set<uint64_t> distinct(first.begin(), first.end());
    EXPECT_GT(distinct.size(), 50u) << "the machine moved";
    const PartsInPlay end = CountPartsInPlay(Sim());
    EXPECT_EQ(end.inPlay, end.parts) << "every part keeps its shape to the end";
    for (Part* p : Parts(Sim(), kListMoving)) EXPECT_LT(p->y, 300) << "held by the floor, type " << p->type;
}

}  // namespace
