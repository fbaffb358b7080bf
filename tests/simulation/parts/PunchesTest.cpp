/*
 * Checks the tick, collide, flip and draw routines of a heat lamp, spring pad, small walker,
 * spring punch, turnable block and trigger plate. BuildTypes registers every type used and is
 * shared by the simulation fixture and the drawing fixture. FuseAt and PlaceLampScene build the
 * lamp setups, placing a fuse so that its sensor lands at a chosen offset from the lamp. Most
 * tests set contact, edge or angle on a part by hand and call one routine directly, freeing all
 * parts between table rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "simulation/parts/FireParts.h"
#include "simulation/parts/Looks.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/Pushers.h"
#include "simulation/parts/SmallCreatures.h"
#include "simulation/parts/Triggers.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/DrawTestFixture.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Type id registered below as the fuse: a 54 x 16 moving box with an X variant.
constexpr int32_t kFuse = 19;

// The types on TypeBuilder fixtures, shared by the simulation and the drawing tests.
void BuildTypes() {
    TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
    TypeBuilder(kBag).Box(16, 16).Moving().Build();
    TypeBuilder(kBalloon).Box(16, 16).Moving().Build();
    TypeBuilder(kFuse).Box(54, 16).Variants(kPartVariantX).Moving().Build();
    TypeBuilder(kFlame).Box(16, 16).Fixed().AnimFrames(2).Build();
    TypeBuilder(kHeatLamp).Box(20, 22).Fixed().Build();
    // Five animation frames with sequences starting at 0 and 4. The pad tests start it at frame 4,
    // and an activated pad ticks up to 4.
    TypeBuilder(kSpringPad).Box(32, 8).Fixed().AnimFrames(5).Sequences({{0, 1}, {4, 4}}).Build();
    TypeBuilder(kSmallWalker).Box(24, 24).Variants(kPartVariantX).Moving().AnimFrames(4).Build();
    // Resting 0, striking 1-6, the end E at 7 (the first sequence start from 3).
    TypeBuilder(kSpringPunch)
        .Box(48, 32)
        .Frames(2)
        .Variants(kPartVariantX)
        .Fixed()
        .AnimFrames(8)
        .Sequences({{0, 1}, {1, 2}, {7, 3}})
        .Build();
    TypeBuilder(kTurnableBlock).Box(32, 32).Frames(4).Fixed().Build();
    TypeBuilder(kTriggerPlate).Box(32, 8).Variants(kPartVariantX).Fixed().AnimFrames(3).Build();
}

// A fuse whose sensor lies at (lamp's right + dx, lamp's axis + dy); a mirrored fuse has its sensor
// at its right end, so it reaches into the lamp's query while its sensor is up to 47 pixels ahead.
Part* FuseAt(const Part* lamp, int32_t dx, int32_t dy, bool mirrored) {
    // The shape is refreshed before placing because sensorX and sensorY depend on the mirror flag.
    // PlaceAtStart then subtracts them, which puts the sensor on the target point.
    Part* fuse = PlaceTestPart(kFuse, 0, 0);
    if (mirrored) fuse->shapeFlags |= kShapeMirrorX;
    PartType(Sim(), kFuse).RefreshShape(Sim(), fuse);
    fuse->playFlags |= kPlaySensorLive;
    // For the lamp at (100, 100) with dx 40 and dy -20, the sensor lands at (160, 91): 100 + 20 +
    // 40 and 100 + 11 - 20.
    PlaceAtStart(fuse, lamp->x + lamp->width + dx - fuse->sensorX, lamp->y + 11 + dy - fuse->sensorY);
    UpdateBounds(Sim(), fuse);
    return fuse;
}

// A lamp at (100, 100), 20 x 22, a lit flame at flameX and a mirrored fuse as FuseAt places it.
struct LampScene {
    Part* lamp;
    Part* flame;
    Part* fuse;
};
LampScene PlaceLampScene(int32_t flameX, int32_t dx, int32_t dy) {
    Part* lamp = PlaceTestPart(kHeatLamp, 100, 100);
    Part* flame = PlaceTestPart(kFlame, flameX, 100);
    // Frame 1 is the lit flame; the last check in the first lamp test shows frame 0 powers
    // nothing.
    flame->frame = 1;
    UpdateBounds(Sim(), flame);
    return {lamp, flame, FuseAt(lamp, dx, dy, true)};
}

class Punches : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        BuildTypes();
    }
};

TEST_F(Punches, TheHeatLampHeatsASensorInFrontOnlyWhileALitSourceStandsBehindIt) {
    // The flame at x 80 stands behind the lamp and one at x 125 stands in front. Heat grows by one
    // per tick, so three ticks give 3. The limits are 47 pixels ahead (48 is out) and a 45-degree
    // cone (21 ahead and 21 off is in; 20 ahead and 21 off is out).
    struct Row {
        const char* name;
        int32_t flameX, dx, dy;
        int32_t heat;  // the fuse's value2 after three frames
    };
    // The lamp is 100..120 wide; its axis is y + 11.
    const Row rows[] = {
        {"flame behind, fuse 40 ahead, 20 off-axis", 80, 40, -20, 3},
        {"flame in front", 125, 40, -20, 0},
        {"47 ahead", 80, 47, -20, 3},
        {"48 ahead is out of reach", 80, 48, -20, 0},
        {"45 degrees", 80, 21, -21, 3},
        {"past 45 degrees", 80, 20, -21, 0},
        {"on the axis", 80, 30, 0, 3},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        LampScene s = PlaceLampScene(r.flameX, r.dx, r.dy);
        for (int k = 0; k < 3; ++k) HeatLampTick(Sim(), s.lamp);
        EXPECT_EQ(s.fuse->value2, r.heat) << r.name;
        // seat[0] holds the lamp's current target, or null when nothing is heated.
        EXPECT_EQ(s.lamp->seat[0], r.heat ? s.fuse : nullptr) << r.name;
    }
    FreeAllParts(Sim());
    LampScene s = PlaceLampScene(80, 40, -20);
    s.flame->frame = 0;
    HeatLampTick(Sim(), s.lamp);
    EXPECT_EQ(s.fuse->value2, 0) << "an unlit flame powers nothing";
}

TEST_F(Punches, TheHeatLampKeepsLastFramesTargetWhileItStaysACandidate) {
    Part* lamp = PlaceTestPart(kHeatLamp, 100, 100);
    Part* flame = PlaceTestPart(kFlame, 80, 100);
    flame->frame = 1;
    Part* first = FuseAt(lamp, 6, 0, false);  // 5 pixels clear of the lamp
    HeatLampTick(Sim(), lamp);
    ASSERT_EQ(lamp->seat[0], first);
    Part* nearer = FuseAt(lamp, 3, 0, false);  // 2 pixels clear
    HeatLampTick(Sim(), lamp);
    EXPECT_EQ(lamp->seat[0], first) << "locked on its old target";
    // The first fuse has been heated twice by now, once for each tick.
    EXPECT_EQ(first->value2, 2);
    // A fuse with nonzero activation is no longer a candidate, so the lamp moves to the nearer
    // one.
    first->activation = 1;  // lit: no longer a candidate
    HeatLampTick(Sim(), lamp);
    EXPECT_EQ(lamp->seat[0], nearer);
    EXPECT_EQ(nearer->value2, 1);
    // With seat[0] cleared there is no previous target, so the choice falls to distance alone.
    lamp->seat[0] = nullptr;
    first->activation = 0;
    HeatLampTick(Sim(), lamp);
    EXPECT_EQ(lamp->seat[0], nearer) << "with no old target the nearest wins";
}

TEST_F(Punches, ABallLandingOnTheSpringPadsTopLeavesFasterThanItCame) {
    struct Row {
        const char* name;
        int32_t edge;
        bool corner;
        Fix9 vy;
        int32_t result;
        Fix9 leaves;
    };
    int32_t terminal = PartType(Sim(), kRollingBallA).terminalSpeed;
    // A top landing reverses vy and adds 2048 to its size, capped at the ball's terminal speed:
    // 3000 leaves at -5048 and -1000 leaves at -3048. Corner and side contacts return 1 and keep
    // vy.
    const Row rows[] = {
        {"top", 0, false, 3000, 0, std::max(-5048, -terminal)},
        {"top, rising", 0, false, -1000, 0, -3048},
        {"top, terminal", 0, false, terminal, 0, -terminal},
        {"by its corner", 0, true, 3000, 1, 3000},
        {"its side", 1, false, 3000, 1, 3000},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* pad = PlaceTestPart(kSpringPad, 100, 100);
        pad->frame = 4;
        // At y 84 the 16-pixel ball sits on the pad's top at y 100.
        Part* ball = PlaceTestPart(kRollingBallA, 108, 84);
        ball->contact = pad;
        ball->contactEdge = r.edge;
        ball->vy = r.vy;
        ball->runFlags |= kRunResting;
        if (r.corner) ball->shapeFlags |= kShapeCornerContact;
        EXPECT_EQ(SpringPadCollide(Sim(), ball), r.result) << r.name;
        EXPECT_EQ(ball->vy, r.leaves) << r.name;
        // An accepted landing drops the pad to frame 0, from which its tick plays back up.
        EXPECT_EQ(pad->frame, r.result ? 4 : 0) << r.name;
        if (r.result == 0) {
            EXPECT_EQ(ball->contact, nullptr);
            EXPECT_FALSE(ball->runFlags & kRunResting);
        }
    }
    Part* pad = PlaceTestPart(kSpringPad, 100, 200);
    pad->activation = 1;
    std::vector<int32_t> frames;
    // An activated pad ticks 1, 2, 3, 4 and then holds at 4 with its activation cleared.
    for (int k = 0; k < 5; ++k) {
        SpringPadTick(Sim(), pad);
        frames.push_back(pad->frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 4}));
    EXPECT_EQ(pad->activation, 0);
}

TEST_F(Punches, TheWalkerTurnsAtEveryContactAndSetsOffWhatItMeetsHeadOn) {
    struct Row {
        const char* name;
        bool own, mirrored;
        int32_t otherType;
        uint16_t angle;
        bool turns;
        int32_t otherActivation;
    };
    // Its own touch measures the angle from the walker; another's from the part that touched it.
    const Row rows[] = {
        {"walks left into a balloon", true, false, kBalloon, 0x4000, true, 2},
        {"walks right into a balloon", true, true, kBalloon, 0xC000, true, 2},
        {"backs into a balloon", true, false, kBalloon, 0xC000, true, 0},
        {"walks into a bag", true, false, kBag, 0x4000, true, 1},
        {"walks into a ball", true, false, kRollingBallA, 0x4000, true, 0},
        {"a balloon runs into its front", false, false, kBalloon, 0xC000, false, 2},
        {"a balloon runs into its back", false, false, kBalloon, 0x4000, false, 0},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* walker = PlaceTestPart(kSmallWalker, 100, 100);
        if (r.mirrored) walker->shapeFlags |= kShapeMirrorX;
        Part* other = PlaceTestPart(r.otherType, 80, 100);
        Part* mover = r.own ? walker : other;
        mover->contact = r.own ? other : walker;
        mover->contactAngle = r.angle;
        EXPECT_EQ(SmallWalkerCollide(Sim(), mover), 1);
        EXPECT_EQ(bool(walker->shapeFlags & kShapeMirrorX), r.mirrored != r.turns) << r.name;
        EXPECT_EQ(other->activation, r.otherActivation) << r.name;
    }
    Part* walker = PlaceTestPart(kSmallWalker, 100, 200);
    SmallWalkerTick(Sim(), walker);
    // Unmirrored, the walker moves at -512 and mirrored at +512. Its four animation frames wrap to
    // 0 after four ticks.
    EXPECT_EQ(walker->vx, -512);
    walker->shapeFlags |= kShapeMirrorX;
    for (int k = 0; k < 3; ++k) SmallWalkerTick(Sim(), walker);
    EXPECT_EQ(walker->vx, 512);
    EXPECT_EQ(walker->frame, 0) << "the walk loop wraps";
}

TEST_F(Punches, TheSpringPunchFiresOnlyAtExactlyItsAngleAndStrikesByMass) {
    struct Row {
        bool mirrored;
        uint16_t angle;
        int32_t activation;
    };
    // Unmirrored, the punch fires only at exactly 0xC000, and mirrored only at exactly 0x4000.
    // Neighbours one step off and the opposite angle leave activation at 0.
    const Row rows[] = {{false, 0xC000, 1}, {false, 0xC001, 0}, {false, 0xBFFF, 0},
                        {false, 0x4000, 0}, {true, 0x4000, 1},  {true, 0xC000, 0}};
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* punch = PlaceTestPart(kSpringPunch, 200, 100);
        if (r.mirrored) punch->shapeFlags |= kShapeMirrorX;
        Part* ball = PlaceTestPart(kRollingBallA, 180, 100);
        ball->contact = punch;
        ball->contactAngle = r.angle;
        EXPECT_EQ(SpringPunchCollide(Sim(), ball), 1);
        EXPECT_EQ(punch->activation, r.activation) << std::hex << r.angle << " " << r.mirrored;
    }
    struct Strike {
        int32_t mass;
        Fix9 vx;
    };
    // Heavier balls get a slower strike: mass 5 or less gives -6656 and mass 1801 gives -3072,
    // with steps in between.
    const Strike strikes[] = {{5, -6656},   {6, -6144},    {20, -5632},
                              {120, -5120}, {1800, -3584}, {1801, -3072}};
    for (const Strike& s : strikes) {
        FreeAllParts(Sim());
        Part* punch = PlaceTestPart(kSpringPunch, 200, 100);
        Part* nearBall = PlaceTestPart(kRollingBallA, 180, 108);
        Part* farBall = PlaceTestPart(kRollingBallA, 130, 108);
        nearBall->mass = farBall->mass = s.mass;
        punch->activation = 1;
        // From frame 3, one tick reaches frame 4 and strikes the ball 20 pixels away. The ball 70
        // pixels away is reached only on the next tick, at frame 5.
        punch->frame = 3;
        SpringPunchTick(Sim(), punch);
        EXPECT_EQ(nearBall->vx, s.vx) << s.mass << " at frame 4";
        EXPECT_EQ(farBall->vx, 0) << "frame 4 reaches 32 pixels";
        SpringPunchTick(Sim(), punch);
        EXPECT_EQ(farBall->vx, s.vx) << s.mass << " at frame 5";
    }
}

TEST_F(Punches, TheTurnableBlockTurnsThroughItsFourFramesAndTheTriggerPlateRunsToTwo) {
    Part* block = PlaceTestPart(kTurnableBlock, 100, 100);
    std::vector<int32_t> frames;
    for (int k = 0; k < 4; ++k) {
        // The block turns 0, 2, 3, 1 and back to 0, with startFrame and the outline following each
        // turn.
        TurnableBlockFlip(Sim(), block, kFlipTurn);
        frames.push_back(block->frame);
        EXPECT_EQ(block->startFrame, block->frame);
        EXPECT_EQ(block->outline, PartType(Sim(), kTurnableBlock).outlines->Frame(block->frame));
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 3, 1, 0}));
    block->frame = 9;  // from a hostile file: no outline, no turn
    TurnableBlockFlip(Sim(), block, kFlipTurn);
    EXPECT_EQ(block->frame, 9);
    EXPECT_EQ(block->outline, nullptr);

    Part* plate = PlaceTestPart(kTriggerPlate, 100, 200);
    Part* ball = PlaceTestPart(kRollingBallA, 100, 180);
    ball->contact = plate;
    ball->contactEdge = 1;
    // Contact edge 1 is a side, and only edge 0, the top, activates the plate.
    TriggerPlateCollide(Sim(), ball);
    EXPECT_EQ(plate->activation, 0) << "only its top";
    ball->contactEdge = 0;
    TriggerPlateCollide(Sim(), ball);
    EXPECT_EQ(plate->activation, 1);
    // After four ticks the plate's frame is 2, its last animation frame.
    for (int k = 0; k < 4; ++k) TriggerPlateTick(Sim(), plate);
    EXPECT_EQ(plate->frame, 2);
}

class HeatLampDrawing : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        BuildTypes();
    }
    // PixelAt reads the screen relative to the play field's origin, so tests use simulation
    // coordinates.
    uint32_t PixelAt(int32_t x, int32_t y) const { return screen->At(field.x + x, field.y + y); }
};

TEST_F(HeatLampDrawing, ItsTriangleReachesTheTargetOnlyWhileTheMachineRuns) {
    LampScene s = PlaceLampScene(80, 40, -20);
    HeatLampTick(Sim(), s.lamp);
    ASSERT_EQ(s.lamp->seat[0], s.fuse);
    // The triangle (118, 106), (160, 91), (118, 116) covers (125, 108); (125, 100) lies above it.
    const uint32_t before = PixelAt(125, 108);
    // While stopped, HeatLampDraw leaves (125, 108) as it was; while running, it colours it.
    Sim().runState = kRunStateStopped;
    HeatLampDraw(Sim(), s.lamp, 3);
    EXPECT_EQ(PixelAt(125, 108), before) << "stopped: no triangle";
    Sim().runState = kRunStateRunning;
    HeatLampDraw(Sim(), s.lamp, 3);
    EXPECT_NE(PixelAt(125, 108), before);
    // (140, 100) lies inside the triangle along its way to the sensor at (160, 91), so it gets the
    // same colour.
    EXPECT_EQ(PixelAt(140, 100), PixelAt(125, 108)) << "towards the sensor";
    EXPECT_EQ(PixelAt(125, 100), before);
}

}  // namespace
