/*
 * Tests for belt-driven wheels and the parts they drive: the conveyor, the timed and switched
 * motors, the creature wheel, the flinger and the seat wheel. The fixture registers each test type
 * with a chosen box, frame count and sequence table, so frame numbers in the checks can be traced
 * by hand. Each test places parts and joins them with Belt, then calls one part's tick or collide
 * function directly, or runs the whole machine. TurningWheel reports a gear as turning because its
 * prevFrame differs from its olderFrame. Setting olderFrame equal to prevFrame later makes the
 * same gear read as standing still.
 */
#include "simulation/parts/BeltWheels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "simulation/parts/Gears.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

// The fixture builds every type used below on top of SimTest. Tests that need another shape
// rebuild a type inside the test body.
class BeltWheels : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The ball is the only moving type here; the large gear is fixed and round, so it can mesh
        // with a neighbour 32 px away.
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kLargeGear).Round(32, 8).Fixed().Build();
        // Five sizes, three frames each: entries 0-5 start at 0, 3, 6, 9, 12 and 15.
        TypeBuilder(kConveyor)
            .Box(64, 16)
            .Frames(5)
            .AnimFrames(16)
            .Sequences({{0, 1}, {3, 2}, {6, 3}, {9, 4}, {12, 5}, {15, 6}})
            .Build();
        // The timed motor has no sequence table, so its frames come from its four animation frames
        // alone.
        TypeBuilder(kTimedMotor).Box(50, 40).AnimFrames(4).Build();
        // Sequence entry 1 starts at frame 3, and the switched-motor test expects the running
        // frames to start there.
        TypeBuilder(kSwitchedMotor)
            .Box(66, 40)
            .Variants(kPartVariantX)
            .AnimFrames(6)
            .Sequences({{0, 1}, {3, 2}})
            .Build();
        // Entry 1 starts at frame 4, where the creature-wheel test expects the running frames to
        // be.
        TypeBuilder(kCreatureWheel).Box(50, 30).AnimFrames(8).Sequences({{0, 1}, {4, 6}}).Build();
        // Entries start at 0, 2, 10 and 14. The flinger tests treat 2-9 as the wind frames and 10
        // as the first release frame.
        TypeBuilder(kFlinger)
            .Box(32, 40)
            .AnimFrames(16)
            .Sequences({{0, 1}, {2, 4}, {10, 5}, {14, 13}})
            .Build();
        // With a guest in seat 0, the shape routine shows frame 1. When the wheel turns, it runs
        // the frames from the entry at 8.
        TypeBuilder(kSeatWheel)
            .Box(90, 30)
            .AnimFrames(20)
            .Sequences({{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}})
            .Build();
    }
    // The belt part sits at the origin. EXPECT_TRUE records a failed join but still returns the
    // belt, so the test goes on and reports its later checks too.
    Part* Belt(Part* a, Part* b) {
        Part* belt = Place(kBelt, 0, 0);
        EXPECT_TRUE(JoinBelt(belt, a, b));
        return belt;
    }
    // A wheel that turned last frame (its frame changed), to drive a belt.
    Part* TurningWheel(int32_t x, int32_t y) {
        Part* g = Place(kLargeGear, x, y);
        g->prevFrame = 1, g->olderFrame = 0;
        return g;
    }
};

// StepRun(sim, frame, 4, 6, d) steps a frame through the run 4..6. Option 1 (full animations)
// wraps at the ends, while option 0 turns back instead.
TEST_F(BeltWheels, TheRunOfFramesWrapsWithFullAnimationsAndElseAlternates) {
    struct Row {
        uint32_t options;
        int32_t frame, d, next;
    };
    // Worked rows. With option 1, 6 + 1 wraps to 4, 4 - 1 wraps to 6, and the out-of-run frames 0
    // and 9 land on 4 and 6. With option 0, 6 + 1 turns back to 5 and 4 - 1 turns back to 5.
    const Row rows[] = {{1, 4, 1, 5},  {1, 6, 1, 4}, {0, 6, 1, 5},  {0, 5, 1, 6}, {1, 4, -1, 6},
                        {0, 4, -1, 5}, {1, 0, 1, 4}, {1, 9, -1, 6}, {0, 2, 1, 4}};
    for (const Row& r : rows) {
        // The option is set on every row because the rows switch between 0 and 1.
        Sim().context.SetGameOptions(r.options);
        EXPECT_EQ(StepRun(Sim(), r.frame, 4, 6, r.d), r.next) << r.options << " " << r.frame << " " << r.d;
    }
}

TEST_F(BeltWheels, ABallOnARunningConveyorIsCarriedAt2048PerUnitAndNeverFaster) {
    for (bool mirrored : {false, true}) {
        // Each pass starts from an empty pool, so the mirrored run does not see the first run's
        // parts.
        FreeAllParts(Sim());
        Part* conveyor = Place(kConveyor, 100, 300);
        // Size is set directly, not through ConveyorResized.
        conveyor->width = 64, conveyor->height = 16;
        Part* motor = Place(kTimedMotor, 100, 200);
        // Mirroring the motor flips the sign of the conveyor's drive, as the activation check
        // shows.
        if (mirrored) motor->shapeFlags |= kShapeMirrorX;
        Belt(motor, conveyor);
        Part* ball = Place(kRollingBallA, 124, 284);
        MachineSettings settings;
        // The launch hook gives the timed motor a large count, so it keeps running for all 80
        // frames.
        settings.launch = [&] { motor->value2 = 1000; };
        int32_t fastest = 0;
        // Only the fastest absolute vx over the run is kept, to show the carry never overshoots.
        MachineRun(Sim(), settings, 80,
                   [&](int32_t, int32_t) { fastest = std::max(fastest, std::abs(ball->vx)); });
        EXPECT_EQ(conveyor->activation, mirrored ? -2 : 2);
        // An activation of magnitude 2 times 2048 per unit gives exactly 4096.
        EXPECT_EQ(fastest, 4096) << "never more than 2048 x 2";
        // Each frame the carry sets 4096 and the slide's friction then takes a little off.
        EXPECT_GT(mirrored ? -ball->vx : ball->vx, 4096 - PartType(Sim(), kRollingBallA).gravityStep - 32);
    }
}

// ConveyorCollide is fed a contact set by hand, with activation 2, so the target speed is 4096. A
// ball at rest or too fast is set to 4096, and one moving against the run at -1000 gains 4096 to
// reach 3096. A steep face at edge 2 pushes back at -4096 unless it is a corner contact, and a
// steep face at other edges leaves vx alone.
TEST_F(BeltWheels, TheConveyorPushesByEdgeAndContactAngle) {
    struct Row {
        const char* name;
        int32_t edge;
        uint16_t angle;
        bool corner;
        Fix9 vx, out;
    };
    const Row rows[] = {
        {"flat on top", 0, 0, false, 0, 4096},
        {"already faster", 0, 0, false, 9000, 4096},
        {"against the run", 0, 0, false, -1000, 3096},
        {"top, slightly tilted", 1, 0x0800, true, 0, 4096},
        {"steep on the far end", 2, 0x4000, false, 0, -4096},
        {"steep on the far end from its corner", 2, 0x4000, true, 0, 0},
        {"steep elsewhere", 3, 0x4000, false, 0, 0},
    };
    Part* conveyor = Place(kConveyor, 100, 300);
    conveyor->activation = 2;
    Part* ball = Place(kRollingBallA, 124, 284);
    // No collision search runs here. The contact fields alone decide which branch the collide
    // routine takes.
    ball->contact = conveyor;
    for (const Row& r : rows) {
        ball->contactEdge = r.edge, ball->contactAngle = r.angle;
        ball->shapeFlags = r.corner ? kShapeCornerContact : 0;
        ball->vx = r.vx;
        EXPECT_EQ(ConveyorCollide(Sim(), ball), 1) << r.name;
        EXPECT_EQ(ball->vx, r.out) << r.name;
    }
}

// The rows show the width picking a size index that is clamped to 0..4. Width 64 gives index 2,
// which starts its run at frame 6 and uses outline 2. Widths 400 and -50 clamp to indices 4 and 0.
// The frame and the start frame are both set to the run's first frame.
TEST_F(BeltWheels, TheConveyorsSizeIndexIsClampedAndPicksItsRun) {
    struct Row {
        int32_t width, frame, outline;
    };
    for (Row r : {Row{32, 0, 0}, {64, 6, 2}, {96, 12, 4}, {400, 12, 4}, {-50, 0, 0}}) {
        Part* p = Place(kConveyor, 100, 100);
        p->width = r.width;
        ConveyorResized(Sim(), p);
        EXPECT_EQ(p->frame, r.frame) << r.width;
        EXPECT_EQ(p->startFrame, r.frame) << r.width;
        EXPECT_EQ(p->outline, PartType(Sim(), kConveyor).outlines->Frame(r.outline)) << r.width;
    }
}

// The first tick sees a turning gear and steps the conveyor from 0 to 1. After the gear stands
// still, the next tick drops the activation to 0 and holds the frame.
TEST_F(BeltWheels, AConveyorStopsWhenTheWheelDrivingItStoodStill) {
    Part* conveyor = Place(kConveyor, 100, 300);
    conveyor->width = 32;
    Part* gear = TurningWheel(100, 250);
    Belt(gear, conveyor);
    conveyor->activation = 1;
    ConveyorTick(Sim(), conveyor);
    EXPECT_EQ(conveyor->frame, 1);
    gear->olderFrame = gear->prevFrame;
    ConveyorTick(Sim(), conveyor);
    EXPECT_EQ(conveyor->activation, 0);
    EXPECT_EQ(conveyor->frame, 1);
}

// The two gears are 32 px apart and mesh, while each is belted to its own switched motor. When
// both motors start, the train jams in the first frame and nothing moves.
TEST_F(BeltWheels, OppositeMotorsJamTheTrainInTheFirstFrame) {
    Part* m1 = Place(kSwitchedMotor, 0, 100);
    Part* m2 = Place(kSwitchedMotor, 250, 100);
    Part* g1 = Place(kLargeGear, 100, 100);
    Part* g2 = Place(kLargeGear, 132, 100);
    Belt(m1, g1);
    Belt(m2, g2);
    m1->startActivation = m2->startActivation = 1;
    // BeginMachineRun restarts from the start values, so the second run sees only m1 switched on.
    // g1 then turns at 2 and the meshed g2 turns the other way at -2.
    BeginMachineRun(Sim(), MachineSettings{});
    StepMachine(Sim());
    for (Part* g : {g1, g2}) {
        EXPECT_EQ(g->value2, 0);
        EXPECT_EQ(g->frame, 0) << "no gear moved";
        EXPECT_EQ(g->activation, 0);
    }
    m2->startActivation = 0;
    BeginMachineRun(Sim(), MachineSettings{});
    StepMachine(Sim());
    EXPECT_EQ(g1->value2, 2);
    EXPECT_EQ(g2->value2, -2) << "one motor turns the train";
}

// The rows also show the belt wheel's centre moving on a mirror as width - 1 - x. Width 50 takes
// 23 to 26, and width 66 takes 9 to 56.
TEST_F(BeltWheels, MotorsDriveTheirBeltWheelByMirroring) {
    struct Row {
        int32_t type;
        bool mirrored;
        int32_t drive;
    };
    for (Row r : {Row{kTimedMotor, false, 2},
                  {kTimedMotor, true, -2},
                  {kSwitchedMotor, false, 2},
                  {kSwitchedMotor, true, -2}}) {
        FreeAllParts(Sim());
        Part* motor = Place(r.type, 100, 100);
        if (r.mirrored) MirrorFlip(Sim(), motor, kFlipX);
        Part* gear = Place(kLargeGear, 200, 100);
        Belt(motor, gear);
        // A count of 3 is above one, so the timed motor runs. Activation 1 switches the switched
        // motor on, so one setup serves both types.
        motor->value2 = 3, motor->activation = 1;
        // The type's Tick handler is called, not the named tick function, so both motor types take
        // the same path.
        PartType(Sim(), r.type).Tick(Sim(), motor);
        EXPECT_EQ(gear->activation, r.drive) << r.type << " " << r.mirrored;
        EXPECT_NE(motor->frame, 0);
        EXPECT_EQ(motor->wheelCentreX,
                  r.type == kTimedMotor ? (r.mirrored ? 26 : 23) : (r.mirrored ? 56 : 9));
    }
}

// A count of 5 gives four running frames (1, 2, 3, then back to 2) before the motor rests on 0.
TEST_F(BeltWheels, TheTimedMotorRunsWhileItsCountIsAboveOne) {
    Part* motor = Place(kTimedMotor, 100, 100);
    motor->value2 = 5;
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 6; ++n) TimedMotorTick(Sim(), motor), frames.push_back(motor->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 2, 0, 0}));
}

TEST_F(BeltWheels, TheSwitchedMotorRunsFromItsFirstSequenceAtFrameThreeWithItsLoopSound) {
    // The recording device captures the sound calls the motor makes. GKSoundDestroyAll at the end
    // clears the sound state for later tests.
    auto* device = new RecordingSoundDevice(3800, 100);
    Part* motor = Place(kSwitchedMotor, 100, 100);
    motor->activation = 1;
    Sim().context.SetGameOptions(1);
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 4; ++n) SwitchedMotorTick(Sim(), motor), frames.push_back(motor->frame);
    // With full animations the run 3..5 wraps from 5 back to 3.
    EXPECT_EQ(frames, (std::vector<int32_t>{3, 4, 5, 3}));
    ASSERT_FALSE(device->calls.empty());
    EXPECT_EQ(device->calls[0].id, 3850u);
    // Switching the motor off returns it to frame 0 on the next tick.
    motor->activation = 0;
    SwitchedMotorTick(Sim(), motor);
    EXPECT_EQ(motor->frame, 0);
    GKSoundDestroyAll();
}

TEST_F(BeltWheels, AHitCreatureWheelRunsAHundredFramesDrivingItsBelt) {
    Part* wheel = Place(kCreatureWheel, 100, 100);
    Part* gear = Place(kLargeGear, 200, 100);
    Belt(wheel, gear);
    Part* ball = Place(kRollingBallA, 90, 80);
    ball->contact = wheel;
    // The ball's contact alone starts the wheel at activation 1.
    EXPECT_EQ(CreatureCollide(Sim(), ball), 1);
    EXPECT_EQ(wheel->activation, 1);
    int32_t running = 0;
    while (wheel->activation != 0 && running < 200) {
        // The gear's activation is cleared before each tick, so each check sees the wheel drive
        // the belt again that frame.
        gear->activation = 0;
        CreatureTick(Sim(), wheel);
        ++running;
        if (wheel->activation == 0) break;
        EXPECT_EQ(gear->activation, 2);
        EXPECT_GE(wheel->frame, 4) << "its running frames";
    }
    EXPECT_EQ(running, 99) << "counted down from 100, stopping at 1";
    EXPECT_EQ(wheel->frame, 0);
    // Mirrored, the belt wheel's centre moves to 11, and a fresh start runs at -1 instead of 1.
    MirrorFlip(Sim(), wheel, kFlipX);
    EXPECT_EQ(wheel->wheelCentreX, 11);
    CreatureStart(wheel);
    EXPECT_EQ(wheel->activation, -1) << "mirrored it runs the other way";
}

TEST_F(BeltWheels, AHoppingCreatureBesideTheWheelStartsItAndSoDoesAPoke) {
    // Type 12 is built here as a 16 by 16 moving box to act as the hopper.
    TypeBuilder(12).Box(16, 16).Moving().Build();
    struct Row {
        int32_t x;  // the hopper's left edge; the wheel spans 100..149
        bool starts;
    };
    // On the right, a gap of 15 px past the wheel's edge at 150 starts it and a gap of 17 does
    // not. On the left, a hopper ending 16 px short of 100 starts it and one ending 18 px short
    // does not.
    for (Row r : {Row{150 + 15, true}, {150 + 17, false}, {100 - 16 - 16, true}, {100 - 18 - 16, false}}) {
        FreeAllParts(Sim());
        Part* wheel = Place(kCreatureWheel, 100, 100);
        Place(12, r.x, 110);
        CreatureTick(Sim(), wheel);
        EXPECT_EQ(wheel->activation != 0, r.starts) << r.x;
    }
    Part* wheel = Place(kCreatureWheel, 300, 100);
    // PokePart with argument 0 is enough to start the wheel.
    PokePart(Sim(), wheel, 0);
    EXPECT_EQ(wheel->activation, 1) << "any poke starts it";
}

// Without the option the wheel never leaves frame 0 and is measured by its size box.
TEST_F(BeltWheels, TheCreatureWheelIdlesOnlyWithFullAnimations) {
    Part* wheel = Place(kCreatureWheel, 100, 100);
    for (int32_t n = 0; n < 200; ++n) CreatureTick(Sim(), wheel);
    EXPECT_EQ(wheel->frame, 0);
    EXPECT_TRUE(CreatureUsesSizeBox(Sim(), wheel));
    // With full animations, the idle countdown reaches frame 1 on the 120th tick.
    Sim().context.SetGameOptions(1);
    int32_t first = -1;
    for (int32_t n = 1; n <= 130 && first < 0; ++n) {
        CreatureTick(Sim(), wheel);
        if (wheel->frame == 1) first = n;
    }
    EXPECT_EQ(first, 120) << "the type's countdown starts at 120";
    CreatureStart(wheel);
    CreatureTick(Sim(), wheel);
    EXPECT_FALSE(CreatureUsesSizeBox(Sim(), wheel)) << "running, it is measured by its frame box";
}

TEST_F(BeltWheels, TheFlingerWindsTurnsBySpeedThenReleases) {
    struct Row {
        int32_t d, ticks;
    };
    // One tick to enter the wind frames (2-9), then 8 >> (|d| >> 1) turns of 8 frames.
    for (Row r : {Row{1, 1 + 8 * 8}, {2, 1 + 4 * 8}, {-4, 1 + 2 * 8}}) {
        FreeAllParts(Sim());
        Part* flinger = Place(kFlinger, 200, 300);
        Belt(TurningWheel(300, 300), flinger);
        int32_t ticks = 0;
        // Frame 10 is the first release frame, and 200 bounds the loop if it is never reached.
        while (flinger->frame != 10 && ticks < 200) {
            // The drive is set again before every tick, so each tick sees the row's speed.
            flinger->activation = r.d;
            FlingerTick(Sim(), flinger);
            ++ticks;
        }
        EXPECT_EQ(ticks, r.ticks) << r.d;
    }
}

TEST_F(BeltWheels, TheFlingerThrowsByMass) {
    struct Row {
        int32_t mass;
        Fix9 speed;
    };
    // Throw speed falls in steps of 512, from 6144 for the lightest mass to 2048 for the heaviest.
    const Row rows[] = {{1, 6144},   {5, 5632},   {9, 5120},    {20, 4608},  {120, 4096},
                        {150, 3584}, {200, 3072}, {1800, 2560}, {2000, 2048}};
    for (bool mirrored : {false, true}) {
        for (const Row& r : rows) {
            FreeAllParts(Sim());
            Part* flinger = Place(kFlinger, 200, 300);
            if (mirrored) flinger->shapeFlags |= kShapeMirrorX;
            Part* ball = Place(kRollingBallA, 208, 288);
            ball->mass = r.mass;
            flinger->frame = 10;  // the first release frame
            FlingerTick(Sim(), flinger);
            // Unmirrored the flinger throws to the left, and mirrored to the right. The throw is
            // always upward at the same speed, and the frame steps from 10 to 11.
            EXPECT_EQ(ball->vx, mirrored ? r.speed : -r.speed) << r.mass;
            EXPECT_EQ(ball->vy, -r.speed) << r.mass;
            EXPECT_EQ(flinger->frame, 11);
        }
    }
}

TEST_F(BeltWheels, TheSeatWheelShowsItsSeatsAndPowersThemWhileTurning) {
    // The switched motor type is rebuilt as a small 20 by 20 box to serve as the seated guest.
    TypeBuilder(kSwitchedMotor).Box(20, 20).Build();
    Part* host = Place(kSeatWheel, 100, 100);
    Part* guest = Place(kSwitchedMotor, 110, 90);
    host->seat[0] = guest;
    // With a guest in seat 0, the shape routine shows frame 1.
    SeatWheelShape(Sim(), host);
    EXPECT_EQ(host->frame, 1);
    Part* gear = TurningWheel(200, 100);
    Belt(host, gear);
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 4; ++n) {
        // Activation is set before each tick. While the host turns, the guest is powered at 1.
        host->activation = 1;
        SeatWheelTick(Sim(), host);
        frames.push_back(host->frame);
        EXPECT_EQ(guest->activation, 1);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{8, 9, 10, 9})) << "the first seat's run, three frames";
    // Once the gear stands still, the host and its guest both drop to 0 and the host returns to
    // its seat frame 1.
    gear->olderFrame = gear->prevFrame;
    SeatWheelTick(Sim(), host);
    EXPECT_EQ(host->activation, 0);
    EXPECT_EQ(guest->activation, 0);
    EXPECT_EQ(host->frame, 1);
}

}  // namespace
