/*
 * Tests the collide and tick routines of a set of small part types. Each routine is called
 * directly, and the test checks frames, activation, velocities, outlines and recorded sound calls.
 * The SmallTypes fixture registers test types through TypeBuilder with shapes, frame counts and
 * animation sequences. Tests place parts, fake a collision by writing the mover's contact fields
 * with Touch, and call one routine. FreeAllParts runs between table rows so earlier parts cannot
 * be found by area searches. The ShippedSmallTypes fixture instead runs whole machine steps, to
 * check a squash ball landing on a floor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/FireParts.h"
#include "simulation/parts/HostParts.h"
#include "simulation/parts/Looks.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/Pushers.h"
#include "simulation/parts/Triggers.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "sound/GKSoundDevice.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

// Type id for a bag registered by this fixture beside kBag; the spike table expects it to take
// activation 2 where a plain bag takes 1.
constexpr int32_t kBurstBag = 79;

class SmallTypes : public SimTest {
protected:
    // The base SetUp runs first so Sim() exists before any type is built; each type's sequences
    // give the start frames that the tests below step through.
    void SetUp() override {
        SimTest::SetUp();
        sounds = new RecordingSoundDevice(3000, 999);
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        // The three creature movers share one 16 by 16 moving box.
        for (int32_t type : {kBag, kBurstBag, kWalker}) TypeBuilder(type).Box(16, 16).Moving().Build();
        // The second sequence starts at frame 10, which is the frame a bumped creature is expected
        // to show.
        TypeBuilder(kCreature).Box(16, 16).Moving().AnimFrames(20).Sequences({{0, 1}, {10, 8}}).Build();
        TypeBuilder(kTimedMotor).Box(40, 40).Fixed().AnimFrames(4).Build();
        // Built as fixed so it sits in the fixed list, where the firework burst looks for it.
        TypeBuilder(kCreatureWheel).Box(50, 30).Fixed().AnimFrames(8).Sequences({{0, 1}, {4, 6}}).Build();
        TypeBuilder(kFlame).Box(24, 32).Moving().AnimFrames(8).Build();
        TypeBuilder(kBlower).Box(40, 30).Variants(kPartVariantX).AnimFrames(6).Build();
        TypeBuilder(kPuffer).Box(48, 32).Frames(3).Variants(kPartVariantX).AnimFrames(3).Build();
        // Orientation runs of four frames: 0 from frame 0, 1 from 4, 2 from 8, 3 from 12.
        TypeBuilder(kSpike)
            .Box(32, 32)
            .Frames(4)
            .AnimFrames(16)
            .Sequences({{0, 6}, {4, 8}, {8, 11}, {12, 13}})
            .Build();
        // Frame 0 is rest; frames 1 and 2 are the two squash looks chosen by contact angle.
        TypeBuilder(kSquashBall).Round(16, 8).Moving().AnimFrames(3).Build();
        // Charging frames 1-4, blowing frames 5-9.
        TypeBuilder(kJet)
            .Box(40, 40)
            .Variants(kPartVariantX)
            .Moving()
            .AnimFrames(10)
            .Sequences({{1, 3}, {5, 4}})
            .Build();
        // Frames 1 and 2 are the flash the bumper shows after a hit.
        TypeBuilder(kBumper).Round(32, 8).Fixed().AnimFrames(3).Build();
        // Three frames per cycle, so four cycles take twelve ticks.
        TypeBuilder(kFourTimes).Box(24, 24).Moving().AnimFrames(3).Build();
        // Frame 0 rests; frames 1 to 3 are the lifting frames.
        TypeBuilder(kLiftColumn).Box(32, 16).Fixed().AnimFrames(4).Build();
        // Two outline frames: a pressed press takes outline 1; the run from frame 4 holds frame 4.
        TypeBuilder(kWeightPress)
            .Box(48, 24)
            .Frames(2)
            .Variants(kPartVariantX)
            .Fixed()
            .AnimFrames(6)
            .Sequences({{0, 1}, {4, 4}})
            .Build();
        // The run starting at 20 is the burning run the striker reaches after frames 1 to 19.
        TypeBuilder(kStriker)
            .Box(16, 32)
            .Frames(2)
            .Fixed()
            .AnimFrames(31)
            .Sequences({{0, 1}, {20, 7}})
            .Build();
        // Looks from frames 0, 8 and 16: flight from +1, its loop from +2, the burst from +4.
        TypeBuilder(kFirework)
            .Box(26, 80)
            .Moving()
            .AnimFrames(24)
            .Sequences({{0, 1},
                        {1, 10},
                        {2, 11},
                        {4, 6},
                        {8, 12},
                        {9, 14},
                        {10, 15},
                        {12, 7},
                        {16, 16},
                        {17, 17},
                        {18, 18},
                        {20, 8}})
            .Build();
    }
    // Releases every sound played during the test before the base fixture's own teardown.
    void TearDown() override {
        GKSoundDestroyAll();
        SimTest::TearDown();
    }
    // The mover touching the part: its contact, as the collision left it.
    static Part* Touch(Part* mover, Part* part, uint16_t angle = 0, int32_t edge = 0) {
        // Returns the mover so the call can wrap Place and be passed straight to a collide
        // routine; a null part leaves the mover touching no part.
        mover->contact = part;
        mover->contactAngle = angle;
        mover->contactEdge = edge;
        return mover;
    }
    // Place leaves the part at frame 0; setting frame and startFrame, then refreshing the shape,
    // gives the outline of that frame, and UpdateBounds lets area searches find the part at once.
    Part* Shaped(int32_t type, int32_t x, int32_t y, int32_t frame = 0) {
        Part* p = Place(type, x, y);
        p->frame = p->startFrame = frame;
        PartType(Sim(), type).RefreshShape(Sim(), p);
        UpdateBounds(Sim(), p);
        return p;
    }
    // Keeps the recording device so tests can read and clear its call log.
    RecordingSoundDevice* sounds = nullptr;
};

// Only a creature mover that arrives at edge 2 with the corner flag set, moving toward the spike's
// point, sets it off. Every row still returns 1 from SpikeCollide.
TEST_F(SmallTypes, ASpikeSetsOffACreatureOnlyAtItsPointFromItsCorner) {
    struct Row {
        const char* name;
        int32_t mover, frame;
        uint16_t angle;
        int32_t edge;
        bool corner;
        int32_t activation;
    };
    // For orientation 0, angles 0x0000, 0x2000 and 0xE000 count and 0x8000 does not; orientation 1
    // takes 0x8000, orientation 2 takes 0x4000, and orientation 3 does not take 0x4000.
    const Row rows[] = {
        {"a walker into the point", kWalker, 0, 0x0000, 2, true, 1},
        {"a burst bag into the point", kBurstBag, 0, 0x2000, 2, true, 2},
        {"a bag into the point", kBag, 0, 0xE000, 2, true, 1},
        {"orientation 1 faces the other way", kWalker, 4, 0x8000, 2, true, 1},
        {"orientation 2", kWalker, 8, 0x4000, 2, true, 1},
        {"orientation 3", kWalker, 12, 0x4000, 2, true, 0},
        {"from behind the point", kWalker, 0, 0x8000, 2, true, 0},
        {"on the flat side", kWalker, 0, 0x0000, 0, true, 0},
        {"not from the corner", kWalker, 0, 0x0000, 2, false, 0},
        {"a ball is no creature", kRollingBallA, 0, 0x0000, 2, true, 0},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* spike = Shaped(kSpike, 200, 200, r.frame);
        Part* m = Touch(Place(r.mover, 180, 190), spike, r.angle, r.edge);
        // The corner flag is set by hand as a collision would leave it.
        if (r.corner) m->shapeFlags |= kShapeCornerContact;
        EXPECT_EQ(SpikeCollide(Sim(), m), 1) << r.name;
        EXPECT_EQ(m->activation, r.activation) << r.name;
    }
}

// Frame 1 lies in orientation 0's run, so the spike starts with outline 0.
TEST_F(SmallTypes, ASpikeTurnsThroughItsFourOrientationsAndTakesEachOutline) {
    Part* spike = Shaped(kSpike, 200, 200, 1);
    EXPECT_EQ(spike->outline, PartType(Sim(), kSpike).outlines->Frame(0));
    // 0 -> 3 -> 1 -> 2 -> 0, each at its run's first frame.
    for (auto [frame, orientation] : {std::pair{12, 3}, {4, 1}, {8, 2}, {0, 0}}) {
        // Each turn moves to the next orientation in the order 0, 3, 1, 2 and sets both frame and
        // startFrame to that run's first frame.
        SpikeFlip(Sim(), spike, kFlipTurn);
        EXPECT_EQ(spike->frame, frame);
        EXPECT_EQ(spike->startFrame, frame);
        EXPECT_EQ(SpikeOrientation(Sim(), spike->frame), orientation);
        EXPECT_EQ(spike->outline, PartType(Sim(), kSpike).outlines->Frame(orientation));
    }
    // Flipping in x leaves the frame as the last turn left it.
    SpikeFlip(Sim(), spike, kFlipX);
    EXPECT_EQ(spike->frame, 0) << "only a turn turns it";
}

// Contact at 0x0000 or 0x8000 shows frame 2, at 0x4000 or 0xC000 frame 1, and the diagonal 0x2000
// no squash.
TEST_F(SmallTypes, TheSquashingBallShowsItsSquashForOneFrameByTheContactAngle) {
    struct Row {
        uint16_t angle;
        int32_t frame;
    };
    for (Row r : {Row{0x0000, 2}, {0x8000, 2}, {0x4000, 1}, {0xC000, 1}, {0x2000, 0}}) {
        Part* ball = Shaped(kSquashBall, 100, 100);
        EXPECT_EQ(SquashCollide(Sim(), Touch(ball, nullptr, r.angle)), 1);
        EXPECT_EQ(ball->frame, r.frame) << r.angle;
        // The next tick returns the ball to frame 0.
        SquashTick(Sim(), ball);
        EXPECT_EQ(ball->frame, 0) << "the squash lasts one frame";
    }
    // A part that touches the ball does not squash it.
    Part* ball = Shaped(kSquashBall, 100, 100);
    // Here the ball is the part touched, not the mover, so its own frame stays 0.
    EXPECT_EQ(SquashCollide(Sim(), Touch(Place(kRollingBallA, 100, 84), ball, 0x0000)), 1);
    EXPECT_EQ(ball->frame, 0);
}

// While restarted every tick, pressure value2 rises by 2 per tick: after 20 ticks it is 40, which
// is kJetFullPressure. Left alone, it then falls by 1 per tick to 0.
TEST_F(SmallTypes, AJetStartedFor20FramesReachesFullPressureAndBlowsThenDecays) {
    Part* jet = Shaped(kJet, 300, 300);
    for (int32_t f = 1; f <= 20; ++f) {
        EXPECT_LT(jet->frame, 5) << "no blowing while it charges, frame " << f;
        // A trigger restarts it each frame; without this the pressure would not keep rising.
        jet->activation = 1;  // started again, as a trigger does
        JetTick(Sim(), jet);
        EXPECT_EQ(jet->value2, 2 * f);
    }
    EXPECT_EQ(jet->value2, kJetFullPressure);
    EXPECT_GE(jet->frame, 5) << "it blows";
    // The recoil vx of 32 is set when the jet starts to blow.
    EXPECT_EQ(jet->vx, 32) << "and drives itself the other way";
    for (int32_t f = 1; f < kJetFullPressure; ++f) {
        JetTick(Sim(), jet);
        EXPECT_EQ(jet->value2, kJetFullPressure - f);
        EXPECT_GE(jet->frame, 5) << "it keeps blowing while the pressure falls";
    }
    // The tick that takes the pressure to 0 returns the jet to frame 0.
    JetTick(Sim(), jet);
    EXPECT_EQ(jet->value2, 0);
    EXPECT_EQ(jet->frame, 0);
    Fix9 vx = jet->vx;
    // With no pressure, a further tick leaves the recoil speed as it was.
    JetTick(Sim(), jet);
    EXPECT_EQ(jet->vx, vx) << "stopped";
}

// A blowing jet at frame 5 with pressure 10 pushes a ball up and away. Mass 150 gets -1536 on both
// axes and mass 151 only -1024, so the heavier band starts above 150. Mirroring flips only the x
// sign.
TEST_F(SmallTypes, TheJetBlowsUpAndAwayByMassAndDirectionAndStartsWhatItReaches) {
    struct Row {
        bool mirrored;
        int32_t mass;
        Fix9 vx, vy;
    };
    for (Row r : {Row{false, 150, -1536, -1536}, {false, 151, -1024, -1024}, {true, 150, 1536, -1536}}) {
        FreeAllParts(Sim());
        Part* jet = Shaped(kJet, 300, 300, 5);
        if (r.mirrored) JetFlip(Sim(), jet, kFlipX);
        jet->value2 = 10;
        Part* ball = Place(kRollingBallA, r.mirrored ? 340 : 270, 280);
        ball->mass = r.mass;
        // A motor within the jet's reach is started with activation 1 and value2 20.
        Part* motor = Place(kTimedMotor, r.mirrored ? 350 : 240, 270);
        JetTick(Sim(), jet);
        EXPECT_EQ(std::pair(ball->vx, ball->vy), std::pair(r.vx, r.vy)) << r.mirrored << " " << r.mass;
        EXPECT_EQ(std::pair(motor->activation, motor->value2), std::pair(1, 20));
        EXPECT_EQ(jet->vx, r.mirrored ? -32 : 32);
    }
}

// The bumper ignores the ball's old speed and gives it a speed of about kBumperSpeed pointing from
// the bumper's centre to the ball's centre. It returns 0 so the ball does not bounce as well.
TEST_F(SmallTypes, ABumperSendsABallAt7168AwayFromItsCentreWhateverItsSpeed) {
    struct Row {
        int32_t x, y;  // the ball's centre from the bumper's centre
        Fix9 vx, vy;   // its speed before
        int32_t sx, sy;
    };
    for (Row r : {Row{30, 0, -4000, 0, 1, 0},
                  {-30, 0, 100, 2000, -1, 0},
                  {0, -30, 0, 9000, 0, -1},
                  {21, 21, 0, -50, 1, 1}}) {
        FreeAllParts(Sim());
        Part* bumper = Shaped(kBumper, 200, 200);
        // The bumper's centre is 216 (200 plus half its 32 width); the ball's 16-wide box puts its
        // corner 8 before its centre.
        Part* ball = Place(kRollingBallA, 216 + r.x - 8, 216 + r.y - 8);
        ball->vx = r.vx, ball->vy = r.vy;
        EXPECT_EQ(BumperCollide(Sim(), Touch(ball, bumper)), 0) << "no bounce of its own";
        // Speed components are integers, so the resulting length may be a few units off
        // kBumperSpeed.
        double speed = std::hypot(double(ball->vx), double(ball->vy));
        EXPECT_NEAR(speed, double(kBumperSpeed), 4.0) << r.x << " " << r.y;
        // Treats a component within 64 of zero as zero, so the row {21, 21} expects a diagonal
        // with both signs positive.
        auto sign = [](Fix9 v) { return v > 64 ? 1 : v < -64 ? -1 : 0; };
        EXPECT_EQ(std::pair(sign(ball->vx), sign(ball->vy)), std::pair(r.sx, r.sy)) << r.x << " " << r.y;
        EXPECT_EQ(bumper->activation, 1);
    }
}

// A bumped creature is set to frame 10. The bumper then shows frames 1, 2, 2 and rests at 0 with
// activation cleared.
TEST_F(SmallTypes, ABumperFlashesTwoFramesAndRaisesACreatureToItsFloor) {
    Part* bumper = Shaped(kBumper, 200, 200);
    Part* creature = Place(kCreature, 180, 200);
    BumperCollide(Sim(), Touch(creature, bumper));
    EXPECT_EQ(creature->frame, 10);
    std::vector<int32_t> frames;
    for (int32_t f = 0; f < 5; ++f) {
        BumperTick(Sim(), bumper);
        frames.push_back(bumper->frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 2, 0, 0}));
    EXPECT_EQ(bumper->activation, 0);
}

// A single touch gives four runs of three frames, twelve ticks in all, and then activation returns
// to 0.
TEST_F(SmallTypes, APartTouchedOncePlaysTheFourTimesAnimationExactlyFourTimes) {
    Part* animator = Shaped(kFourTimes, 200, 200);
    EXPECT_EQ(FourTimesCollide(Sim(), Touch(Place(kRollingBallA, 180, 200), animator)), 1);
    int32_t ticks = 0, cycles = 0;
    // The 100-tick cap ends the loop if activation were never cleared.
    while (animator->activation != 0 && ticks < 100) {
        FourTimesTick(Sim(), animator);
        ++ticks;
        if (animator->frame == 0) ++cycles;
    }
    EXPECT_EQ(cycles, 4);
    EXPECT_EQ(ticks, 4 * 3);
    FourTimesTick(Sim(), animator);
    EXPECT_EQ(animator->frame, 0) << "it rests afterwards";
}

// The column at x 200 is 32 wide, so its centre is 216. A 16-wide ball at x 208 is centred; at 222
// its centre is 14 off, within half the width of 16; at 229 it is 21 off and is not lifted. A
// lifted part gets reversed gravity, the column shows frame 1 and one play call is made.
TEST_F(SmallTypes, TheLiftColumnLiftsOnlyCentredPartsInItsReachAndSoundsOnlyWhileLifting) {
    struct Row {
        const char* name;
        int32_t x, y;
        bool lifted;
    };
    const Row rows[] = {
        {"centred, 200 above", 208, 200, true}, {"half over the edge, within its half width", 222, 300, true},
        {"off centre", 229, 300, false},        {"too high", 208, -20, false},
        {"beside it", 240, 300, false},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        sounds->calls.clear();
        Part* column = Shaped(kLiftColumn, 200, 400);
        Part* ball = Place(kRollingBallA, r.x, r.y);
        LiftColumnTick(Sim(), column);
        EXPECT_EQ(bool(ball->playFlags & kPlayGravityReversed), r.lifted) << r.name;
        EXPECT_EQ(sounds->Ops(),
                  r.lifted ? std::vector<std::string>{"play 3869"} : std::vector<std::string>{})
            << r.name;
        EXPECT_EQ(column->frame, r.lifted ? 1 : 0) << r.name;
        // Reversed gravity makes ApplyGravity give a negative vy.
        ApplyGravity(Sim(), ball);
        EXPECT_EQ(ball->vy < 0, r.lifted) << r.name;
        // The first sweep follows the frame that asked for the loop sound; the second finds it not
        // asked for again and stops it.
        for (int32_t f = 0; f < 2; ++f) StopStaleLoopSounds(Sim());  // the row's sound ends with it
    }
}

// A loop sound requested each lifting frame is played each time and kept alive by the sweep; once
// nothing is lifted, the next sweep stops it once.
TEST_F(SmallTypes, TheLiftColumnsLoopSoundStopsTheFrameAfterItLiftsNothing) {
    Part* column = Shaped(kLiftColumn, 200, 400);
    Part* ball = Place(kRollingBallA, 208, 300);
    for (int32_t f = 0; f < 3; ++f) {
        LiftColumnTick(Sim(), column);
        StopStaleLoopSounds(Sim());
    }
    const std::vector<std::string> lifting(3, "play 3869");  // asked for again each frame, kept alive
    EXPECT_EQ(sounds->Ops(), lifting);
    ball->x = 300;
    // Bounds are updated so the column's area search sees the ball's new position.
    UpdateBounds(Sim(), ball);
    for (int32_t f = 0; f < 3; ++f) {
        LiftColumnTick(Sim(), column);
        StopStaleLoopSounds(Sim());
    }
    std::vector<std::string> stopped = lifting;
    stopped.push_back("stop 3869");
    EXPECT_EQ(sounds->Ops(), stopped) << "stopped once nothing is lifted, not played again";
}

// With options 0x1 the lifting frames loop 1, 2, 3, 1, 2; with 0x0 they loop 1, 2, 3, 2, 3. With
// nothing to lift, a column at frame 2 drops to 0.
TEST_F(SmallTypes, TheLiftColumnLoopsItsLiftingFramesAndRestsWhenEmpty) {
    struct Row {
        uint32_t options;
        std::vector<int32_t> frames;
    };
    for (const Row& r : {Row{0x1, {1, 2, 3, 1, 2}}, {0x0, {1, 2, 3, 2, 3}}}) {
        FreeAllParts(Sim());
        // The game options decide which loop the column takes.
        Sim().context.SetGameOptions(r.options);
        Part* column = Shaped(kLiftColumn, 200, 400);
        Place(kRollingBallA, 208, 300);
        std::vector<int32_t> frames;
        for (size_t f = 0; f < r.frames.size(); ++f) {
            LiftColumnTick(Sim(), column);
            frames.push_back(column->frame);
        }
        EXPECT_EQ(frames, r.frames) << r.options;
        FreeAllParts(Sim());
        column = Shaped(kLiftColumn, 200, 400, 2);
        LiftColumnTick(Sim(), column);
        EXPECT_EQ(column->frame, 0);
    }
}

// The press is set off only by mass above 100, only through its plate edge, and only while at rest
// in frame 0. Mirroring moves the plate to edge 2.
TEST_F(SmallTypes, AWeightPressTakesOnlyAPartHeavierThan100OnItsPlate) {
    struct Row {
        const char* name;
        int32_t mass, edge, frame;
        bool mirrored;
        int32_t activation;
    };
    const Row rows[] = {
        {"mass 100", 100, 0, 0, false, 0},
        {"mass 101", 101, 0, 0, false, 1},
        {"another edge", 101, 1, 0, false, 0},
        {"already down", 101, 0, 1, false, 0},
        {"mirrored: edge 0 is its edge 2", 101, 2, 0, true, 1},
        {"mirrored: its own edge 0 is not the plate", 101, 0, 0, true, 0},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* press = Shaped(kWeightPress, 200, 200, r.frame);
        if (r.mirrored) PressFlip(Sim(), press, kFlipX);
        Part* ball = Place(kRollingBallA, 210, 184);
        ball->mass = r.mass;
        EXPECT_EQ(PressCollide(Sim(), Touch(ball, press, 0, r.edge)), 1) << r.name;
        EXPECT_EQ(press->activation, r.activation) << r.name;
    }
}

// The press box is 48 by 24 at y 200, so its bottom is 224. It pushes the ball 36 below from frame
// 2 onward with vy 2048 and starts the creature's value. The ball 56 below is out of reach.
TEST_F(SmallTypes, APressedPressPushesWhatIsBelowItAndStartsACreature) {
    Part* press = Shaped(kWeightPress, 200, 200);
    Part* below = Place(kRollingBallA, 210, 260);  // 36 below its box
    Part* creature = Place(kCreature, 230, 270);
    Part* farBelow = Place(kRollingBallA, 210, 280);  // 56 below
    press->activation = 1;
    std::vector<int32_t> frames;
    for (int32_t f = 0; f < 5; ++f) {
        PressTick(Sim(), press);
        frames.push_back(press->frame);
        if (press->frame == 1) {
            EXPECT_EQ(below->vy, 0) << "not before frame 2";
        }
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 4}));
    EXPECT_EQ(below->vy, 2048);
    EXPECT_EQ(creature->value, 1);
    EXPECT_EQ(farBelow->vy, 0);
    // A pressed press takes outline 1 and marks itself ticked.
    EXPECT_EQ(press->outline, PartType(Sim(), kWeightPress).outlines->Frame(1));
    EXPECT_TRUE(press->shapeFlags & kShapeTicked);
}

// A touch lights the striker only from edges 0 and 3.
TEST_F(SmallTypes, AStrikerLightsFromEdges0And3AndBurnsSettingOffWhatIsAbove) {
    for (auto [edge, lit] : {std::pair{0, true}, {3, true}, {1, false}, {2, false}}) {
        Part* striker = Shaped(kStriker, 200, 200);
        EXPECT_EQ(StrikerCollide(Sim(), Touch(Place(kRollingBallA, 190, 200), striker, 0, edge)), 1);
        EXPECT_EQ(striker->activation != 0, lit) << edge;
        // Freed at the end of each row, so the next striker is placed alone.
        FreeAllParts(Sim());
    }
    struct Row {
        uint32_t options;
        std::vector<int32_t> burning;  // the frames after it reaches its burning run
    };
    // Lit, the striker steps from frame 1 to 19 and reaches frame 20, which sets off the bag above
    // it. The burning frames then depend on the options: 28, 30 alternating with 0x0, and 21, 22
    // with 0x1.
    for (const Row& r : {Row{0x0, {28, 30, 28, 30}}, {0x1, {21, 22}}}) {
        FreeAllParts(Sim());
        Sim().context.SetGameOptions(r.options);
        Part* striker = Shaped(kStriker, 200, 200);
        Part* bag = Place(kBag, 216, 188);
        // Unlit, a tick leaves it at frame 0.
        StrikerTick(Sim(), striker);
        EXPECT_EQ(striker->frame, 0) << "unlit";
        striker->activation = 1;
        StrikerTick(Sim(), striker);
        EXPECT_EQ(striker->frame, 1);
        EXPECT_EQ(striker->outline, PartType(Sim(), kStriker).outlines->Frame(1));
        while (striker->frame < 19) StrikerTick(Sim(), striker);
        EXPECT_EQ(bag->activation, 0) << "nothing set off before it burns";
        StrikerTick(Sim(), striker);
        EXPECT_EQ(striker->frame, 20);
        EXPECT_EQ(bag->activation, 1) << "its flame sets off the bag above it";
        std::vector<int32_t> frames;
        for (size_t f = 0; f < r.burning.size(); ++f) {
            StrikerTick(Sim(), striker);
            frames.push_back(striker->frame);
        }
        EXPECT_EQ(frames, r.burning);
    }
}

// The three draughts put out what burns in their area by one rule: the striker, a fixed part, as
// well as a flame, a moving one.
TEST_F(SmallTypes, EveryDraughtPutsOutALitStrikerAndAFlame) {
    // Each draught is activated at full pressure, and the blower and the jet are put in their
    // blowing frames. A single tick of the draught must reset both burners' activation, frame and
    // value2 to 0.
    struct Row {
        const char* name;
        int32_t type, frame;
        int32_t strikerX, strikerY, flameX, flameY;  // in its area, the draught at (300, 200)
    };
    const Row rows[] = {
        {"the blower blows left", kBlower, 1, 260, 200, 230, 200},
        {"the puffer puffs right", kPuffer, 0, 360, 200, 400, 200},
        {"the jet blows up and left", kJet, 5, 270, 170, 280, 160},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* draught = Shaped(r.type, 300, 200, r.frame);
        draught->activation = 1;
        draught->value2 = kJetFullPressure;
        Part* striker = Shaped(kStriker, r.strikerX, r.strikerY, 21);
        Part* flame = Shaped(kFlame, r.flameX, r.flameY, 3);
        striker->activation = flame->activation = 1;
        striker->value2 = flame->value2 = 5;
        // Dispatches through the type table so each draught runs its own tick.
        PartType(Sim(), r.type).Tick(Sim(), draught);
        EXPECT_EQ(std::tuple(striker->activation, striker->frame, striker->value2), std::tuple(0, 0, 0))
            << r.name;
        EXPECT_EQ(std::tuple(flame->activation, flame->frame, flame->value2), std::tuple(0, 0, 0)) << r.name;
    }
}

// From y 300 the firework flies 20 ticks before reaching its burst frame 4. From y 30, above
// kFireworkTop, it bursts after one tick and is set to y 39. It rises at vy -2048 or faster, holds
// still while bursting, and is hidden at frame 7.
TEST_F(SmallTypes, AFireworkBurstsAfter20FramesOfFlightOrAtOnceAtTheTop) {
    struct Row {
        int32_t y;
        int32_t flightTicks;  // ticks until the burst frame
    };
    for (Row r : {Row{300, 20}, {30, 1}}) {
        FreeAllParts(Sim());
        Part* firework = Shaped(kFirework, 100, r.y, 1);
        firework->activation = 1;
        int32_t ticks = 0;
        // The 50-tick cap ends the loop if the burst never comes.
        while (firework->frame < 4 && ticks < 50) {
            FireworkTick(Sim(), firework);
            ++ticks;
            if (firework->frame < 4) {
                EXPECT_LE(firework->vy, -2048) << "it rises";
            }
        }
        EXPECT_EQ(ticks, r.flightTicks) << r.y;
        EXPECT_EQ(firework->frame, 4) << r.y;
        if (r.y < kFireworkTop) {
            EXPECT_EQ(firework->y, 39);
            // Both the pixel and the fixed-point position are set, so the next motion step starts
            // from y 39.
            EXPECT_EQ(firework->fixY, 39 << kFix9Shift) << "its fixed-point position moves with it";
        }
        FireworkTick(Sim(), firework);
        EXPECT_EQ(std::pair(firework->vx, firework->vy), std::pair(0, 0)) << "bursting holds it";
        while (!(firework->shapeFlags & kShapeHidden) && ticks < 50) {
            FireworkTick(Sim(), firework);
            ++ticks;
        }
        EXPECT_TRUE(firework->shapeFlags & kShapeHidden) << "hidden at its look's end";
        EXPECT_EQ(firework->frame, 7);
    }
}

// A creature wheel is a fixed part: the burst finds it there and starts it, within 10 pixels only.
TEST_F(SmallTypes, AFireworkBurstStartsTheCreatureWheelsWithin10Pixels) {
    struct Row {
        const char* name;
        int32_t wheelX;  // the firework's box spans x 100 .. 125
        // A wheel at 126 touches the box, one at 136 is 10 pixels off and one at 137 is 11 off.
        bool starts;
    };
    const Row rows[] = {
        {"beside it", 126, true},
        {"10 pixels off", 136, true},
        {"11 pixels off", 137, false},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* wheel = Shaped(kCreatureWheel, r.wheelX, 300);
        // The burst searches fixed parts, so the test stops if the wheel is not in that list.
        ASSERT_TRUE(InFixedList(wheel));
        // Frame 4 is the burst frame, so one tick bursts it.
        Part* firework = Shaped(kFirework, 100, 280, 4);
        firework->activation = 1;
        FireworkTick(Sim(), firework);
        EXPECT_EQ(wheel->activation != 0, r.starts) << r.name;
    }
}

TEST_F(SmallTypes, AFireworkIsLitByMoreThan20OfLightAndFliesInEachLook) {
    // Light in value2 must exceed 20: 20 leaves the firework unlit, and 21 lights it and moves it
    // to frame 1.
    for (auto [light, lit] : {std::pair{20, false}, {21, true}}) {
        Part* firework = Shaped(kFirework, 100, 300);
        firework->value2 = light;
        FireworkTick(Sim(), firework);
        EXPECT_EQ(firework->activation != 0, lit) << light;
        EXPECT_EQ(firework->frame, lit ? 1 : 0);
        FreeAllParts(Sim());
    }
    // The second look flies from frame 9 and loops frames 10-11 until its burst at 12.
    Part* firework = Shaped(kFirework, 100, 300, 9);
    firework->activation = 1;
    std::vector<int32_t> frames;
    for (int32_t f = 0; f < 4; ++f) {
        FireworkTick(Sim(), firework);
        frames.push_back(firework->frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{10, 11, 10, 11}));
    // The sensor sits at x 13, half the 26-wide box, and y 75.
    EXPECT_EQ(firework->sensorX, 13);
    EXPECT_EQ(firework->sensorY, 75);
}

}  // namespace

namespace {

using ShippedSmallTypes = ShippedPartSet;

// Type 1 serves as a 400 by 16 floor at y 300, and the squash ball falls onto it from y 200 during
// real machine steps. The loop stops at the first rest frame after the squash frame 2, or after 40
// steps.
TEST_F(ShippedSmallTypes, ASquashingBallLandingOnAFloorShowsItsSquashForOneFrameAndBounces) {
    Part* floor = Place(1, 0, 300);
    floor->width = 400, floor->height = 16;
    // Resized must follow the size change so the type rebuilds its shape before the bounds are
    // updated.
    PartType(Sim(), 1).Resized(Sim(), floor);
    UpdateBounds(Sim(), floor);
    Part* ball = Place(kSquashBall, 100, 200);
    BeginMachineRun(Sim(), MachineSettings{});
    std::vector<int32_t> frames;
    bool bounced = false;
    for (int32_t f = 0; f < 40; ++f) {
        StepMachine(Sim());
        frames.push_back(ball->frame);
        if (ball->frame == 2) bounced = true;
        // Stopping here makes the last recorded frame the one right after the squash.
        if (bounced && ball->frame == 0) break;
    }
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 2), 1) << "squashed once";
    EXPECT_EQ(frames.back(), 0) << "for one frame";
    EXPECT_LT(ball->vy, 0) << "it bounces off the floor";
}

}  // namespace
