/*
 * Tests for the walking creature, its trap, the kicking animal and the catcher of the fleeing
 * creature. The Creatures fixture builds test types whose sequence tables place the key frames
 * named by the constants below. StrollerKeys can then be checked against those constants and every
 * step traced by frame number. Most tests set contact, contact angle, velocity and frame by hand,
 * then call StrollerTick, StrollerCollide, TrapTick, AnimalCollide and the others directly.
 * ShippedCreatures uses the shipped part set instead, runs whole machines with MachineRun, and
 * checks that the creature's art frame boxes agree with the Type54Box table.
 */
#include "simulation/parts/Creatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/HostParts.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pipes.h"
#include "simulation/parts/Seesaw.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "simulation/world/StrollerBoxes.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

// The type id the fixture builds as a 400 by 16 fixed box, used for floors and walls.
constexpr int32_t kFloor = 103;

// The creature's test animation, laid out as its art is: still 0, idles to 4, the first walk cycle
// 5-20 (17 steps up to its pose 21), the second 22-35 (15 steps up to the tumble at 36), tumbling
// 36-39, landing from 40, getting up at 44, lying 50-53, and the state past the last frame, 54.
constexpr int32_t kIdleTurn = 2, kIdleEnd = 4, kWalk = 5, kWalkPose = 21, kSecondWalk = 22, kTumble = 36,
                  kLanded = 40, kGetUp = 44, kLying = 50, kCount = 54;

// The kicking animal: plain rest 1, idle to 3, eating 4-5, kicking 6-7; fed from 8: rest 9, idle to
// 11, eating 12-13, kicking 14-15.
constexpr int32_t kPlainRest = 1, kPlainEat = 4, kPlainKick = 6, kFed = 8, kFedRest = 9, kFedEat = 12,
                  kFedKick = 14;

// The trap: open loop 2-5, ready at 6, closing 10-13 and the closed run from 14; 20 frames.
constexpr int32_t kTrapOpenLoop = 2, kTrapReady = 6, kTrapClosedLoop = 10, kTrapClosed = 14;

// The fixture adds no per-test state: parts pile up in the pool unless a test frees them or hides
// them between rows.
class Creatures : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kFloor).Box(400, 16).Fixed().Build();
        // The first value of each pair is where a key frame starts. StrollerKeys reads these back
        // as idleTurn, idleEnd, walk, walkPose, secondWalk, tumble, landed, getUp and lying, and
        // count is the animation frame count.
        TypeBuilder(kCreature)
            .Box(16, 28)
            .Frames(2)
            .Moving()
            .AnimFrames(kCount)
            .Sequences({{kIdleTurn, 20},
                        {kIdleEnd, 25},
                        {kWalk, 3},
                        {kWalkPose, 15},
                        {kSecondWalk, 16},
                        {kTumble, 8},
                        {kLanded, 9},
                        {kGetUp, 11},
                        {kLying, 51}})
            .Build();
        TypeBuilder(kFleeingCreature).Box(40, 16).Moving().Build();
        // A five-point outline, so a mirrored animal's edges are numbered in the opposite order.
        TypeBuilder(kKickingAnimal)
            .Points(80, 40, {{0, 10}, {60, 0}, {79, 20}, {60, 39}, {0, 39}})
            .Variants(kPartVariantX)
            .Fixed()
            .AnimFrames(16)
            .Sequences({{kPlainRest, 1},
                        {3, 8},
                        {kPlainEat, 4},
                        {kPlainKick, 12},
                        {kFed, 5},
                        {kFedRest, 6},
                        {11, 10},
                        {kFedEat, 11},
                        {kFedKick, 13}})
            .Build();
        // Twenty frames, with a sequence at each point the trap constants name.
        TypeBuilder(kCreatureTrap)
            .Image(60, 60)
            .Fixed()
            .AnimFrames(20)
            .Sequences({{kTrapOpenLoop, 8}, {kTrapReady, 4}, {kTrapClosedLoop, 13}, {kTrapClosed, 14}})
            .Build();
        // The catcher has four frames and no sequence table, so its catch run ends on frame 3.
        TypeBuilder(kFleeingCatcher).Image(20, 20).Fixed().AnimFrames(4).Build();
    }

    // A creature placed on `frame` (its start frame too), facing left when mirrored.
    Part* Creature(int32_t x, int32_t y, int32_t frame = 0, bool mirrored = false) {
        // The shape and the bounds are refreshed after the frame is set, so the outline and box
        // match that frame before any tick.
        Part* c = Place(kCreature, x, y);
        c->frame = c->startFrame = frame;
        if (mirrored) c->shapeFlags |= kShapeMirrorX;
        StrollerShape(Sim(), c);
        UpdateBounds(Sim(), c);
        return c;
    }
    // A floor under the creature's feet, 2 px below.
    Part* FloorUnder(const Part* c) { return Place(kFloor, c->x - 100, c->y + 30); }

    static void Ticks(Part* c, int32_t n) {
        for (int32_t i = 0; i < n; ++i) StrollerTick(Sim(), c);
    }
};

// Each value StrollerKeys returns is compared in one vector, so a single mismatch shows the whole
// set.
TEST_F(Creatures, TheKeyFramesComeFromTheSequences) {
    StrollerFrames k = StrollerKeys(Sim());
    EXPECT_EQ(std::vector<int32_t>({k.walk, k.tumble, k.landed, k.getUp, k.walkPose, k.secondWalk, k.idleTurn,
                                    k.idleEnd, k.lying, k.count}),
              std::vector<int32_t>({kWalk, kTumble, kLanded, kGetUp, kWalkPose, kSecondWalk, kIdleTurn,
                                    kIdleEnd, kLying, kCount}));
    // The lookups are bounded: frames outside a cycle step nowhere.
    EXPECT_EQ(StrollerStep(k, kWalk - 1, false), 0);
    EXPECT_EQ(StrollerStep(k, kWalkPose + 1, false), 0);
    EXPECT_EQ(StrollerStep(k, kSecondWalk - 1, true), 0);
    EXPECT_EQ(StrollerStep(k, kTumble + 1, true), 0);
}

TEST_F(Creatures, ACreatureStandsUntilTouchedThenWalksTwoPixelsAFrameTheWayItFaces) {
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        Part* c = Creature(200, 100, 0, mirrored);
        // Untouched, the creature holds both its x and frame 0 through three ticks.
        Ticks(c, 3);
        EXPECT_EQ(std::pair(c->x, c->frame), std::pair(200, 0)) << "nothing touched it";
        Part* ball = Place(kRollingBallA, 190, 80);
        ball->contact = c;
        // A ball touching the creature sets its value to 1, which marks it as walking.
        EXPECT_EQ(StrollerCollide(Sim(), ball), 1);
        EXPECT_EQ(c->value, 1);
        // The first cycle: 17 steps of 2 px, frames kWalk .. kWalkPose - 1, then round again.
        int32_t dx = mirrored ? -2 : 2;
        StrollerTick(Sim(), c);
        EXPECT_EQ(std::pair(c->x, c->frame), std::pair(200 + dx, kWalk));
        Ticks(c, 16);
        EXPECT_EQ(std::pair(c->x, c->frame), std::pair(200 + 17 * dx, kWalk));
        // The fixed-point x stays equal to the pixel x shifted by 9, and vx stays 0. A walk moves
        // the position directly and never through velocity.
        EXPECT_EQ(c->fixX, c->x << 9);
        EXPECT_EQ(c->vx, 0);
    }
}

TEST_F(Creatures, TheSecondCycleStepsByItsTable) {
    Part* c = Creature(200, 100, kWalkPose);
    FloorUnder(c);
    // A creature placed on the pose frame starts walking with value equal to that frame and needs
    // no touch.
    EXPECT_EQ(c->value, kWalkPose) << "placed on a walking frame it walks from the start";
    std::vector<int32_t> steps;
    for (int32_t i = 0; i < 15; ++i) {
        int32_t x = c->x;
        StrollerTick(Sim(), c);
        steps.push_back(c->x - x);
    }
    // The steps are per-frame x deltas read from the second cycle's table, including one step back
    // of 20.
    EXPECT_EQ(steps, (std::vector<int32_t>{5, 2, 11, 5, 4, 4, 8, 10, 3, -20, 10, 0, 3, 2, 1}));
    EXPECT_EQ(c->frame, kSecondWalk) << "wraps from the tumble frame to the second cycle";
}

TEST_F(Creatures, ItTurnsAtAFaceSteeperThan45DegreesInFront) {
    struct Row {
        bool mirrored;
        int32_t angle;
        bool turns;
    };
    // Angles use 0x2000 as 45 degrees. Unmirrored, 0x2001 turns and 0x2000 does not, and a
    // negative angle is behind it. Mirrored, the signs swap, and 0x7000 turns either way.
    const Row rows[] = {{false, 0x2001, true}, {false, 0x2000, false}, {false, -0x3000, false},
                        {true, -0x2001, true}, {true, -0x2000, false}, {true, 0x3000, false},
                        {false, 0x7000, true}, {true, -0x7000, true}};
    Part* wall = Place(kFloor, 0, 300);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        // Standing, walking and landed frames all turn the same way.
        for (int32_t frame : {0, kWalk + 3, kLanded + 1}) {
            Part* c = Creature(200, 100, frame, r.mirrored);
            c->contact = wall;
            // A negative row angle is cast to 16 bits, so -0x2001 arrives as 0xDFFF.
            c->contactAngle = static_cast<uint16_t>(r.angle);
            EXPECT_EQ(StrollerCollide(Sim(), c), 1);
            EXPECT_EQ(bool(c->shapeFlags & kShapeMirrorX), r.mirrored != r.turns) << frame;
        }
    }
    Part* past = Creature(200, 100, kCount);
    past->contact = wall;
    past->contactAngle = 0x3000;
    StrollerCollide(Sim(), past);
    EXPECT_FALSE(past->shapeFlags & kShapeMirrorX) << "the state past the last frame never turns";
}

TEST_F(Creatures, OnGroundFallingAwayAheadItStepsDown) {
    struct Row {
        bool mirrored;
        uint16_t angle;
        bool reversed;
        int32_t dy;
    };
    // Facing right, an angle of 0xF000 falls away ahead and the creature steps down 2 px.
    // Mirrored, 0x1000 is the falling side instead. Flat ground, or reversed gravity, gives no
    // step.
    const Row rows[] = {{false, 0xF000, false, 2}, {false, 0x1000, false, 0}, {true, 0x1000, false, 2},
                        {true, 0xF000, false, 0},  {false, 0, false, 0},      {false, 0xF000, true, 0}};
    Part* floor = Place(kFloor, 0, 300);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        Part* c = Creature(200, 100, kWalk + 2, r.mirrored);
        c->contact = floor;
        c->contactAngle = r.angle;
        if (r.reversed) c->playFlags |= kPlayGravityReversed;
        c->frame = kWalk + 2;
        StrollerTick(Sim(), c);
        EXPECT_EQ(c->y, 100 + r.dy);
        // y and the fixed-point y stay in step after the move.
        EXPECT_EQ(c->fixY, c->y << 9);
    }
}

TEST_F(Creatures, FallingFreelyItTumblesOnTheFourthFrame) {
    Part* c = Creature(200, 100);
    c->vy = 1537;
    std::vector<int32_t> frames;
    // vy 1537 is fast enough, and three fast ticks go by before the fourth tumbles.
    for (int32_t i = 0; i < 4; ++i) StrollerTick(Sim(), c), frames.push_back(c->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, kTumble}));
    // A touch, or slow motion, between fast frames starts the count again.
    Part* d = Creature(200, 100);
    d->vy = -1600;
    // Three ticks at -1600, then one slow tick at 1536, then three at 1600. The slow tick restarts
    // the count, so three fast ticks are not enough to tumble.
    Ticks(d, 3);
    d->vy = 1536;
    Ticks(d, 1);
    d->vy = 1600;
    Ticks(d, 3);
    EXPECT_EQ(d->frame, 0);
    // Reversed gravity: the first frame is marked, the second tumbles with a quarter of vx.
    Part* e = Creature(200, 100);
    e->playFlags |= kPlayGravityReversed;
    e->vx = -1000;
    StrollerTick(Sim(), e);
    // With reversed gravity, the first tick only sets activation 1.
    EXPECT_EQ(std::pair(e->frame, e->activation), std::pair(0, 1));
    StrollerTick(Sim(), e);
    // The second tick tumbles, clears the mark, and keeps a quarter of vx: -1000 / 4 gives -250.
    EXPECT_EQ(std::tuple(e->frame, e->activation, e->vx), std::tuple(kTumble, 0, -250));
}

TEST_F(Creatures, OnItsPoseFramesItTumblesAtOnceOverAGap) {
    struct Row {
        int32_t frame;
        bool floor;
        int32_t after;
    };
    // On the pose frames kIdleEnd and kWalkPose, a gap below tumbles at once and a floor leads on
    // to kWalk or kSecondWalk. A frame that is not a pose frame just steps on.
    const Row rows[] = {{kIdleEnd, false, kTumble},
                        {kIdleEnd, true, kWalk},
                        {kWalkPose, false, kTumble},
                        {kWalkPose, true, kSecondWalk},
                        {kWalk + 1, false, kWalk + 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        Part* c = Creature(200, 100, r.frame);
        Part* floor = r.floor ? FloorUnder(c) : nullptr;
        StrollerTick(Sim(), c);
        EXPECT_EQ(c->frame, r.after);
        EXPECT_EQ(c->y, 100) << "the probe puts y back";
        // Parts are not freed between rows, so the floor is hidden to keep it from catching the
        // next row's creature.
        if (floor) floor->shapeFlags |= kShapeHidden;
    }
}

TEST_F(Creatures, ATumblingCreatureLandsSoftOnItsStartPoseOrHardAndStaysDown) {
    struct Row {
        int32_t start;
        Fix9 vx, vy;
        int32_t frame, stayDown;
    };
    // A soft landing (slow vy, small vx) goes to the start frame, or one past a kWalkPose start.
    // vy 4096 or vx 3072 lands hard on kLanded. vy above 7168 also sets value2 to 1, which keeps
    // it down. Both velocities end at zero in every row.
    const Row rows[] = {
        {0, 0, 4095, 0, 0},       {0, -3071, 100, 0, 0},    {kWalkPose, 0, 4000, kWalkPose + 1, 0},
        {0, 0, 4096, kLanded, 0}, {0, 3072, 0, kLanded, 0}, {0, 0, 7168, kLanded, 0},
        {0, 0, 7169, kLanded, 1}};
    Part* floor = Place(kFloor, 0, 300);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vy);
        Part* c = Creature(200, 100, r.start);
        c->frame = kTumble + 1;
        c->vx = r.vx;
        c->vy = r.vy;
        c->contact = floor;
        c->contactAngle = 0;
        EXPECT_EQ(StrollerCollide(Sim(), c), 1);
        EXPECT_EQ(std::tuple(c->frame, c->value2, c->vx, c->vy), std::tuple(r.frame, r.stayDown, 0, 0));
    }
}

TEST_F(Creatures, ItLandsOnlyOnGroundBelowAndNeverOnASpringPad) {
    struct Row {
        int32_t otherType;
        uint16_t angle;
        bool lands;
    };
    // It lands on angles below 0x4000 and from 0xC000 up, and not on 0x4000 or 0x8000. A type-39
    // contact never lands it.
    const Row rows[] = {{kFloor, 0x3FFF, true}, {kFloor, 0xC001, true},  {kFloor, 0x4000, false},
                        {kFloor, 0xC000, true}, {kFloor, 0x8000, false}, {39, 0, false}};
    // The pad is a bare Part on the stack that serves only as a contact with type 39. It is never
    // placed in the pool.
    Part pad;
    pad.type = 39;
    Part* floor = Place(kFloor, 0, 300);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.angle);
        Part* c = Creature(200, 100);
        c->frame = kTumble + 2;
        c->vy = 100;
        c->contact = r.otherType == 39 ? &pad : floor;
        c->contactAngle = r.angle;
        StrollerCollide(Sim(), c);
        EXPECT_EQ(c->frame, r.lands ? 0 : kTumble + 2);
        EXPECT_EQ(c->vy, 100) << "only flat ground stops it";
    }
}

TEST_F(Creatures, LandingOnARunningConveyorItKeepsItsSpeedAndStandsStill) {
    // A bare type-5 Part stands in as the conveyor contact, and its activation says whether it
    // runs.
    Part belt;
    belt.type = 5;
    for (int32_t running : {0, 1}) {
        Part* c = Creature(200, 100);
        c->frame = kTumble;
        c->vx = 2000;
        c->vy = 300;
        belt.activation = running;
        c->contact = &belt;
        c->contactAngle = 0;
        StrollerCollide(Sim(), c);
        EXPECT_EQ(c->vx, running ? 2000 : 0);
        // Walking there it moves with the belt, not by its steps.
        c->value = 1;
        c->frame = kWalk;
        c->fixX = 12345;
        StrollerTick(Sim(), c);
        // On a running belt, neither x nor the fixed-point x moves. Stopped, it steps 2 px and
        // fixX is reset to x shifted by 9.
        EXPECT_EQ(std::pair(c->x, c->fixX), running ? std::pair(200, 12345) : std::pair(202, 202 << 9));
    }
}

TEST_F(Creatures, TumblingLoopsAndALandedCreatureGetsUpUnlessItStaysDown) {
    Part* c = Creature(200, 100, kWalkPose);
    c->frame = kTumble;
    c->value = 0;
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < 5; ++i) StrollerTick(Sim(), c), frames.push_back(c->frame);
    // Tumbling loops kTumble + 1 to kTumble + 3 and never returns to kTumble itself.
    EXPECT_EQ(frames, (std::vector<int32_t>{37, 38, 39, 37, 38}));
    EXPECT_EQ(c->value, 1) << "a tumble sets it walking";
    c->frame = kLanded;
    // Four ticks from kLanded reach kGetUp and bring it up one frame past its kWalkPose start.
    Ticks(c, kGetUp - kLanded);
    EXPECT_EQ(c->frame, kWalkPose + 1) << "up on its start pose";
    c->frame = kLanded;
    c->value2 = 1;
    // With value2 set, it lies on kLying once the landing frames run out, and keeps looping the
    // four lying frames.
    Ticks(c, kCount - kLanded);
    EXPECT_EQ(c->frame, kLying) << "down for good, looping its lying frames";
    Ticks(c, kCount - kLying);
    EXPECT_EQ(c->frame, kLying);
}

TEST_F(Creatures, APartPastTheLastFrameHoldsThere) {
    Part* c = Creature(200, 100, kCount);
    c->vy = 5000;
    Ticks(c, 5);
    EXPECT_EQ(c->frame, kCount);
    // At kCount, the creature keeps frame kCount and outline 1, the second of its two outlines,
    // even while falling fast.
    EXPECT_EQ(c->outline, PartType(Sim(), kCreature).outlines->Frame(1));
}

TEST_F(Creatures, WithFullAnimationsAStillCreatureIdles) {
    Part* c = Creature(200, 100);
    FloorUnder(c);
    Ticks(c, 3);
    EXPECT_EQ(c->frame, 0) << "without the option it stands still";
    Sim().context.SetGameOptions(0x1);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < 200; ++i) {
        StrollerTick(Sim(), c);
        seen.push_back(c->frame);
        // kIdleEnd is never shown, because the idle turns back before reaching it. Both 0 and
        // kIdleEnd - 1 appear within 200 ticks.
        ASSERT_LT(c->frame, kIdleEnd) << "the idle end turns back at once";
    }
    EXPECT_NE(std::count(seen.begin(), seen.end(), 0), 0);
    EXPECT_NE(std::count(seen.begin(), seen.end(), kIdleEnd - 1), 0);
}

TEST_F(Creatures, LeavingAPipeSidewaysItWalksOnFacingTheExitAndDownwardsItTumbles) {
    struct Row {
        int32_t frame, prevFrame, direction;
        bool mirrored;
        int32_t after;
        bool mirroredAfter;
    };
    // Sideways exits face the exit's way. A first-cycle frame (or kLanded just after walking) goes
    // to kIdleEnd, a second-cycle frame goes to kWalkPose, and a still one stays on 0. Vertical
    // exits switch to kTumble + 1 and keep the mirror, except from kGetUp. A tumbling creature
    // keeps its frame.
    const Row rows[] = {
        {kWalk + 3, 0, kPipeRight, true, kIdleEnd, false},
        {kSecondWalk + 2, 0, kPipeLeft, false, kWalkPose, true},
        {0, 0, kPipeLeft, false, 0, true},
        {kLanded, kWalk + 1, kPipeRight, false, kIdleEnd, false},
        {kTumble + 1, 0, kPipeRight, false, kTumble + 1, false},
        {0, 0, kPipeDown, false, kTumble + 1, false},
        {kWalk, 0, kPipeUp, true, kTumble + 1, true},
        {kLanded, 0, kPipeDown, false, kTumble + 1, false},
        {kGetUp, 0, kPipeDown, false, kGetUp, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        Part* c = Creature(200, 100, 0, r.mirrored);
        c->frame = r.frame;
        c->prevFrame = r.prevFrame;
        StrollerPipeExit(Sim(), c, r.direction);
        EXPECT_EQ(c->frame, r.after);
        EXPECT_EQ(bool(c->shapeFlags & kShapeMirrorX), r.mirroredAfter);
    }
}

TEST_F(Creatures, ItsFirstSetUpLoadsItsTenSoundsOnce) {
    auto* device = new RecordingSoundDevice(3000, 1000);
    // Set-up returns 1 both with no part and with a creature. The recorder shows ten loads in
    // total, so the second call loads nothing.
    EXPECT_EQ(StrollerSetUp(Sim(), nullptr), 1);
    EXPECT_EQ(StrollerSetUp(Sim(), Creature(10, 10)), 1);
    EXPECT_EQ(device->Ops(),
              (std::vector<std::string>{"load 3054", "load 3154", "load 3254", "load 3354", "load 3454",
                                        "load 3554", "load 3654", "load 3754", "load 3854", "load 3954"}));
}

TEST_F(Creatures, TheTrapTakesAStandingCreatureOnly) {
    struct Row {
        int32_t type, frame;
        bool caught;
    };
    // Standing and walking creatures are caught. Tumbling or landed creatures are not, and neither
    // is a ball.
    const Row rows[] = {{kCreature, 0, true},
                        {kCreature, kWalk + 4, true},
                        {kCreature, kTumble, false},
                        {kCreature, kLanded, false},
                        {kRollingBallA, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        Part* trap = Place(kCreatureTrap, 100, 100);
        Part* q = r.type == kCreature ? Creature(108, 130, r.frame) : Place(kRollingBallA, 110, 140);
        q->frame = r.frame;
        UpdateBounds(Sim(), q);
        TrapTick(Sim(), trap);
        EXPECT_EQ(bool(q->shapeFlags & kShapeHidden), r.caught);
        EXPECT_EQ(trap->activation, r.caught ? 2 : 0);
        EXPECT_EQ(trap->frame, r.caught ? 1 : 0);
        // Both parts are hidden after each row so that later rows start without them.
        q->shapeFlags |= kShapeHidden;
        trap->shapeFlags |= kShapeHidden;
    }
}

TEST_F(Creatures, TheTrapClosesEarlyAndLoopsItsRuns) {
    Part* trap = Place(kCreatureTrap, 100, 100);
    trap->frame = trap->startFrame = kTrapReady;
    Part* c = Creature(108, 130);
    trap->frame = kTrapReady + 2;  // the start frame is the ready frame: it keeps watching
    TrapTick(Sim(), trap);
    EXPECT_TRUE(c->shapeFlags & kShapeHidden);
    // A catch from a watching frame jumps straight to kTrapClosed + 1 with activation 2.
    EXPECT_EQ(std::pair(trap->frame, trap->activation), std::pair(kTrapClosed + 1, 2));
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < 6; ++i) TrapTick(Sim(), trap), frames.push_back(trap->frame);
    // Past frame 19 of 20, the run wraps to the closed loop at 10.
    EXPECT_EQ(frames, (std::vector<int32_t>{16, 17, 18, 19, kTrapClosedLoop, 11}));
    trap->frame = kTrapReady - 1;
    TrapTick(Sim(), trap);
    // The frame after the open loop's last frame (5) wraps back to its start at 2.
    EXPECT_EQ(trap->frame, kTrapOpenLoop);
}

TEST_F(Creatures, TheAnimalKicksABallOnItsBackAndEatsCreatures) {
    struct Row {
        int32_t type;
        bool mirrored;
        int32_t edge;
        uint32_t corner;
        int32_t frame;  // the animal's, before
        int32_t result, after;
        bool eaten;
        Fix9 vx, vy;
    };
    // With five points a mirrored animal's edge e is edge 3 - e of the unmirrored one.
    const Row rows[] = {
        {kRollingBallA, false, 0, 0, kPlainRest, 0, kPlainKick, false, 100 + 1536, -5632},
        {kRollingBallA, true, 3, 0, kPlainRest, 0, kPlainKick, false, 100 - 1536, -5632},
        {kRollingBallA, false, 0, kShapeCornerContact, kPlainRest, 1, kPlainRest, false, 100, 0},
        {kRollingBallA, false, 4, 0, kPlainRest, 1, kPlainRest, false, 100, 0},
        {kRollingBallA, false, 0, 0, kFedRest, 0, kFedKick, false, 100 + 1536, -5632},
        {kCreature, false, 0, 0, kPlainRest, 0, kPlainEat, true, 100, 0},
        {kCreature, false, 4, 0, kPlainRest, 0, kPlainEat, true, 100, 0},
        {kFleeingCreature, true, 4, 0, kFedRest, 0, kFedEat, true, 100, 0},
        {kFleeingCreature, false, 1, 0, kPlainRest, 1, kPlainRest, false, 100, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " edge " << r.edge << (r.mirrored ? " mirrored" : ""));
        Part* animal = Place(kKickingAnimal, 100, 100);
        if (r.mirrored) animal->shapeFlags |= kShapeMirrorX;
        animal->frame = r.frame;
        Part* m = Place(r.type, 90, 80);
        m->contact = animal;
        m->contactEdge = r.edge;
        m->shapeFlags |= r.corner;
        m->vx = 100;
        m->vy = 0;
        EXPECT_EQ(AnimalCollide(Sim(), m), r.result);
        EXPECT_EQ(animal->frame, r.after);
        EXPECT_EQ(bool(m->shapeFlags & kShapeHidden), r.eaten);
        EXPECT_EQ(std::pair(m->vx, m->vy), std::pair(r.vx, r.vy));
        animal->shapeFlags |= kShapeHidden;
        m->shapeFlags |= kShapeHidden;
    }
}

TEST_F(Creatures, SomethingRisingIntoItsHeadStartsAKick) {
    struct Row {
        int32_t frame;
        Fix9 vy;
        int32_t after;
    };
    // From below on edge 3, vy -1025 starts a kick and -1024 does not. The idle frame 3 can kick,
    // but eating frames and frame 0 cannot.
    const Row rows[] = {{kPlainRest, -1025, kPlainKick},
                        {kPlainRest, -1024, kPlainRest},
                        {kPlainEat - 1, -2000, kPlainKick},
                        {kPlainEat, -2000, kPlainEat},
                        {0, -2000, 0}};
    for (const Row& r : rows) {
        Part* animal = Place(kKickingAnimal, 100, 100);
        animal->frame = r.frame;
        Part* ball = Place(kRollingBallA, 90, 140);
        ball->contact = animal;
        ball->contactEdge = 3;
        ball->vy = r.vy;
        EXPECT_EQ(AnimalCollide(Sim(), ball), 1);
        EXPECT_EQ(animal->frame, r.after) << r.frame << " " << r.vy;
        animal->shapeFlags |= kShapeHidden;
        ball->shapeFlags |= kShapeHidden;
    }
}

TEST_F(Creatures, TheAnimalEatsIntoItsFedVariantAndKicksBackToRest) {
    Part* animal = Place(kKickingAnimal, 100, 100);
    auto run = [&](int32_t from, int32_t n) {
        animal->frame = from;
        std::vector<int32_t> frames;
        // Each call of run starts the animal on from and records the frame after each of n ticks.
        for (int32_t i = 0; i < n; ++i) AnimalTick(Sim(), animal), frames.push_back(animal->frame);
        return frames;
    };
    EXPECT_EQ(run(kPlainRest, 2), (std::vector<int32_t>{kPlainRest, kPlainRest}))
        << "held without the option";
    EXPECT_EQ(run(0, 2), (std::vector<int32_t>{kPlainRest, kPlainRest}));
    // Eating runs on to kFed and then rests on kFedRest, so the fed variant is kept.
    EXPECT_EQ(run(kPlainEat, 3), (std::vector<int32_t>{5, kFed, kFedRest}));
    EXPECT_EQ(run(kPlainKick, 2), (std::vector<int32_t>{7, kPlainRest}));
    EXPECT_EQ(run(kFedKick, 2), (std::vector<int32_t>{15, kFedRest}));
    Sim().context.SetGameOptions(0x1);
    // With full animations, a resting animal alternates between its rest frame and the next idle
    // frame.
    EXPECT_EQ(run(kPlainRest, 3), (std::vector<int32_t>{2, kPlainRest, 2}));
    EXPECT_EQ(run(kFedRest, 3), (std::vector<int32_t>{10, kFedRest, 10}));
}

TEST_F(Creatures, TheCatcherTakesA42Within13Pixels) {
    struct Row {
        int32_t type, dx;
        bool caught;
    };
    // Fleeing creatures within 13 px are caught, while one 14 px off is not, and other types never
    // are.
    const Row rows[] = {{kFleeingCreature, -13, true},
                        {kFleeingCreature, 9, true},
                        {kFleeingCreature, -14, false},
                        {kCreature, -8, false},
                        {kRollingBallA, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dx);
        Part* catcher = Place(kFleeingCatcher, 100, 100);
        FleeingCatcherShape(Sim(), catcher);
        // The shape routine leaves no outline, so the catcher neither collides nor blocks.
        EXPECT_EQ(catcher->outline, nullptr) << "it neither collides nor blocks";
        catcher->frame = 3;
        Part* q = Place(r.type, 100 + r.dx, 104);
        CatcherTick(Sim(), catcher);
        EXPECT_EQ(bool(q->shapeFlags & kShapeHidden), r.caught);
        EXPECT_EQ(std::pair(catcher->frame, catcher->activation),
                  r.caught ? std::pair(1, 1) : std::pair(3, 0));
        q->shapeFlags |= kShapeHidden;
        catcher->shapeFlags |= kShapeHidden;
    }
}

TEST_F(Creatures, TheCatchRunEndsOnTheLastFrame) {
    Part* catcher = Place(kFleeingCatcher, 100, 100);
    Place(kFleeingCreature, 100, 104);
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < 5; ++i) CatcherTick(Sim(), catcher), frames.push_back(catcher->frame);
    // The run steps 1 to 3 and then holds 3, with the activation back at 0.
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 3, 3}));
    EXPECT_EQ(catcher->activation, 0);
}

// The shipped part types: the creature's own art and key frames among the real throwers and walls.
class ShippedCreatures : public ShippedPartSet {
protected:
    // A part of the type placed at (x, y) as its start, on `frame`, its shape and box refreshed.
    Part* Put(int32_t type, int32_t x, int32_t y, int32_t frame = 0, uint32_t flips = 0) {
        Part* p = Place(type, x, y);
        // Start values, prevFrame and start flags are all set, so a machine run resets the part to
        // this placement.
        p->frame = p->startFrame = p->prevFrame = frame;
        p->shapeFlags |= flips;
        p->startShapeFlags = p->shapeFlags;
        PartType(Sim(), type).RefreshShape(Sim(), p);
        UpdateBounds(Sim(), p);
        return p;
    }
    Part* Wall(int32_t x, int32_t y, int32_t w, int32_t h) {
        Part* wall = Place(kWallType, x, y);
        wall->width = w, wall->height = h;
        // The type's Resized handler is called after the size change, so the wall's outline
        // matches its new size.
        PartType(Sim(), kWallType).Resized(Sim(), wall);
        UpdateBounds(Sim(), wall);
        return wall;
    }
    // A creature walking from the start, its feet on a floor at y 300 that runs from x 0 to 400.
    Part* WalkerOnFloor(int32_t x, bool mirrored) {
        Wall(0, 300, 400, 16);
        // The creature starts on idleEnd, a pose frame that steps into the walk over a floor, with
        // its feet on the floor top at 300.
        return Put(kCreature, x, 300 - kStandingHeight, StrollerKeys(Sim()).idleEnd,
                   mirrored ? kShapeMirrorX : 0);
    }
    // Width and height of the creature's standing box in the shipped art.
    static constexpr int32_t kWallType = 1, kStandingWidth = 24, kStandingHeight = 26;
};

// Each kind of part that throws, launches or strikes: a creature it throws shows its tumbling
// frames from that frame on, and one already down keeps its frame.
TEST_F(ShippedCreatures, ItTakesTheFrameFloorFromEachThrower) {
    struct Row {
        const char* thrower;
        int32_t type;
        int32_t dx, dy;  // the creature's place from the thrower's (at 200, 200)
        // Puts the thrower just before its throw, which its next tick makes; none for the throwers
        // that throw what touches them.
        void (*prime)(Part* thrower);
    };
    // clang-format off
    const Row rows[] = {
        {"blast", kExplosion, 50, 20, [](Part*) {}},
        {"timed launcher", kTimedLauncher, 10, -24,
         [](Part* t) { t->frame = KeyFrame(Sim(), kTimedLauncher, 1) + 3; }},
        {"flinger", kFlinger, 4, -20, [](Part* t) { t->frame = KeyFrame(Sim(), kFlinger, 5); }},
        {"springboard", kSpringboard, 0, -26, nullptr},
        // Facing right.
        {"pusher", kEightWayPusher, 72, 26, [](Part* t) { t->frame = 2, t->activation = 1; }},
        {"ram", kCountdownRam, 50, 14,
         [](Part* t) { t->frame = KeyFrame(Sim(), kCountdownRam, 19), t->activation = 3; }},
        {"spring punch", kSpringPunch, -24, 4, [](Part* t) { t->frame = 3, t->activation = 1; }},
        // Pulled to tilt: its left end rises.
        {"seesaw", kSeesaw, 4, -10, [](Part* t) { t->activation = 1, t->shapeFlags |= kSeesawPulled; }},
        {"bumper", kBumper, -24, 0, nullptr},
    };
    // clang-format on
    StrollerFrames k = StrollerKeys(Sim());
    struct Before {
        int32_t frame, after;
    };
    // Standing and walking creatures switch to tumble, while one already landed keeps its frame.
    const Before befores[] = {{0, k.tumble}, {k.walk + 4, k.tumble}, {k.landed + 2, k.landed + 2}};
    for (const Row& r : rows) {
        for (const Before& b : befores) {
            SCOPED_TRACE(testing::Message() << r.thrower << " from frame " << b.frame);
            FreeAllParts(Sim());
            // The seesaw starts on frame 1 and every other thrower on frame 0.
            Part* thrower = Put(r.type, 200, 200, r.type == kSeesaw ? 1 : 0);
            Part* c = Put(kCreature, 200 + r.dx, 200 + r.dy, b.frame);
            // A primed thrower throws on its own tick. Without a prime, the creature touches the
            // thrower's edge 0 and the thrower's collide handler throws it.
            if (r.prime) {
                r.prime(thrower);
                PartType(Sim(), r.type).Tick(Sim(), thrower);
            } else {
                c->contact = thrower;
                c->contactEdge = 0;
                PartType(Sim(), r.type).Collide(Sim(), c);
            }
            EXPECT_NE(std::pair(c->vx, c->vy), std::pair(0, 0)) << "thrown";
            EXPECT_EQ(c->frame, b.after);
        }
    }
}

// The frame step walks a placed creature along a floor 2 pixels a frame, turns it round at a wall
// and walks it back, its feet on the floor all the way.
TEST_F(ShippedCreatures, RunningTheMachineItWalksAlongTheFloorAndTurnsAtAWall) {
    Part* c = WalkerOnFloor(200, false);
    Part* wall = Wall(300, 200, 16, 100);
    std::vector<int32_t> steps;
    int32_t turnedAt = -1, x = c->x, xAtTurn = 0;
    // Over 100 frames, each frame records the x step and notes the first mirrored frame as the
    // turn. It also checks that the feet stay on the floor and the creature never tumbles.
    MachineRun(Sim(), MachineSettings{}, 100, [&](int32_t frame, int32_t) {
        steps.push_back(c->x - x);
        x = c->x;
        if (turnedAt < 0 && IsMirrored(c)) turnedAt = frame, xAtTurn = c->x;
        EXPECT_EQ(c->y, 300 - kStandingHeight) << frame;
        EXPECT_LT(c->frame, StrollerKeys(Sim()).tumble) << frame << ": it stays on its feet";
    });
    ASSERT_GT(turnedAt, 0) << "it turned";
    EXPECT_LE(c->x, 200) << "and walked back past its start";
    // At the turn, the box's right edge sits within 4 px of the wall's left side.
    EXPECT_NEAR(xAtTurn + kStandingWidth, wall->x, 4) << "it turned on meeting the wall";
    for (int32_t f = 0; f < int32_t(steps.size()); ++f) {
        // The first two frames settle it on the floor, and at the wall it stops to turn.
        if (f < 2 || (f >= turnedAt - 3 && f <= turnedAt + 1)) continue;
        EXPECT_EQ(steps[f], f < turnedAt ? 2 : -2) << "frame " << f + 1;
    }
}

// The trap on the floor ahead takes the creature walking into it, and shuts.
TEST_F(ShippedCreatures, RunningTheMachineATrapAheadTakesTheWalkingCreature) {
    Part* c = WalkerOnFloor(200, true);
    // The mirrored walker heads left toward a trap placed on its sequence-4 key frame.
    Part* trap = Put(kCreatureTrap, 100, 300 - 52, KeyFrame(Sim(), kCreatureTrap, 4));
    int32_t takenAt = -1;
    MachineRun(Sim(), MachineSettings{}, 120, [&](int32_t frame, int32_t) {
        if (takenAt < 0 && (c->shapeFlags & kShapeHidden)) takenAt = frame;
    });
    ASSERT_GT(takenAt, 0) << "taken";
    // The catch point is checked against 18 px into the trap, within one creature width.
    EXPECT_NEAR(c->x, trap->x + 18, c->width) << "where its box meets the trap's catch line";
    // After closing, the trap stays between its key frames 13 and 14.
    EXPECT_GE(trap->frame, KeyFrame(Sim(), kCreatureTrap, 13)) << "the trap loops its closed frames";
    EXPECT_LT(trap->frame, KeyFrame(Sim(), kCreatureTrap, 14));
}

TEST_F(ShippedCreatures, TheirDataMeetsTheirContractsAndTheBoxTableRepeatsTheArt) {
    // Each creature-family type must ship an animation and pass every needs check. Each problem
    // found is reported as its own failure.
    for (const PartTypeHandlers& row : CreatureFamily()) {
        EXPECT_NE(PartAnim(Sim(), row.type), nullptr) << row.type << " ships";
        for (const std::string& problem : CheckPartTypeNeeds(Sim(), row.type, nullptr))
            ADD_FAILURE() << problem;
    }
    KogAnim* anim = PartAnim(Sim(), kCreature);
    ASSERT_NE(anim, nullptr);
    // Both the frame count and every frame's width and height must agree with the Type54Box table
    // row by row.
    ASSERT_EQ(anim->FrameCount(), kStrollerBoxRows);
    for (int32_t f = 0; f < kStrollerBoxRows; ++f) {
        GKRect box;
        ASSERT_TRUE(anim->GetFrameRect(f, &box)) << f;
        int32_t w = 0, h = 0;
        Type54Box(f, w, h);
        EXPECT_EQ(std::pair(box.w, box.h), std::pair(w, h)) << "frame " << f;
    }
    StrollerFrames k = StrollerKeys(Sim());
    EXPECT_EQ(k.walkPose - k.walk, 16) << "17 steps of the first cycle";
    EXPECT_EQ(k.tumble - k.secondWalk, 14) << "15 steps of the second";
    // Both walk cycles start right after their pose frame, the first after idleEnd and the second
    // after walkPose.
    EXPECT_EQ(k.walk, k.idleEnd + 1);
    EXPECT_EQ(k.secondWalk, k.walkPose + 1);
    EXPECT_EQ(PartType(Sim(), kFleeingCatcher).outlines, nullptr) << "the catcher never gets an outline";
}

}  // namespace
