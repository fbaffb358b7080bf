/*
 * Checks host parts that carry guests in seats, along with the blower, suction head and timed
 * launcher. A touch turns the lever and its tick powers the guest. The watcher powers its guests
 * after seeing an explosion. The blower pushes movers, starts a timed motor and puts out a flame.
 * The suction head draws movers up and swallows them at its nozzle, and the launcher waits and
 * then throws. Seat links host and guest both ways before the host's shape is refreshed. Many
 * tests record a sound device's calls, or step a tick in a loop and compare the frames or speeds
 * it gave.
 */
#include "simulation/parts/HostParts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

class HostParts : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kBag).Box(16, 16).Moving().Build();
        TypeBuilder(kFlame).Box(16, 16).Moving().Build();
        TypeBuilder(kTimedMotor).Box(40, 40).Fixed().AnimFrames(4).Build();
        TypeBuilder(kSwitchedMotor).Box(66, 40).AnimFrames(6).Build();
        TypeBuilder(kExplosion).Image(72, 66).AnimFrames(4).Build();
        // Two outlines: the test of the flipped lever expects its outline to be the second.
        TypeBuilder(kLeverHost).Box(16, 32).Frames(2).AnimFrames(8).Build();
        TypeBuilder(kAlwaysOnHost).Image(40, 20).AnimFrames(8).Build();
        // Still frames 0-3, then a run of four frames for each seat state.
        TypeBuilder(kWatcherHost)
            .Image(32, 32)
            .AnimFrames(20)
            .Sequences({{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, 5}})
            .Build();
        TypeBuilder(kLoopGuest).Box(20, 20).AnimFrames(4).Build();
        TypeBuilder(kBlower)
            .Box(40, 30)
            .Variants(kPartVariantX)
            .AnimFrames(6)
            .Sequences({{0, 1}, {1, 2}, {5, 3}})
            .Build();
        // The nozzle the tests aim at is at x + 16, and a swallow happens 32 pixels below the
        // head's y.
        TypeBuilder(kSuctionHead)
            .Points(60, 40, {{0, 0}, {59, 0}, {59, 20}, {44, 39}, {30, 39}, {16, 39}, {0, 20}})
            .Variants(kPartVariantX)
            .AnimFrames(4)
            .Build();
        // Ranges from frames 0, 10 and 20, each: rest, loaded, two waits, three throws, rest.
        TypeBuilder(kTimedLauncher)
            .Points(46, 20, {{0, 0}, {45, 0}, {45, 19}, {0, 19}})
            .Variants(kPartVariantX)
            .AnimFrames(30)
            .Sequences({{0, 1}, {10, 6}, {20, 7}})
            .Build();
    }
    // Links both ways: the host's seat slot points to the guest, the guest's seat 0 points back,
    // and seatIndex records which slot. RefreshShape then sees the guest, which is why a seated
    // lever shows frame 1. startFrame is copied from that refreshed frame.
    static void Seat(Part* host, Part* guest, int32_t seat = 0) {
        host->seat[seat] = guest;
        guest->seat[0] = host;
        guest->seatIndex = static_cast<uint8_t>(seat);
        PartType(Sim(), host->type).RefreshShape(Sim(), host);
        host->startFrame = host->frame;
    }
};

TEST_F(HostParts, ALeverTouchedFromTheMovingSideClicksAndPowersItsGuestWithoutABounce) {
    auto* device = new RecordingSoundDevice(3000, 100);
    struct Row {
        uint16_t angle;
        bool moves;
    };
    // A touch at angle 0xC000 turns the lever and one at 0x4000 does not. A turn adds 4 to the
    // frame (1 to 5) and plays sound 3021 once.
    for (Row r : {Row{0xC000, true}, {0x4000, false}}) {
        FreeAllParts(Sim());
        device->calls.clear();
        Part* lever = Place(kLeverHost, 100, 100);
        Part* motor = Place(kSwitchedMotor, 140, 100);
        Seat(lever, motor);
        EXPECT_EQ(lever->frame, 1) << "a seated guest shows in the frame";
        Part* ball = Place(kRollingBallA, 80, 110);
        ball->contact = lever;
        ball->contactAngle = r.angle;
        EXPECT_EQ(LeverCollide(Sim(), ball), 0) << "the ball is neither slid nor bounced";
        EXPECT_EQ(lever->frame, r.moves ? 5 : 1);
        EXPECT_EQ(device->calls.size(), r.moves ? 1u : 0u);
        if (r.moves) {
            EXPECT_EQ(device->calls[0].id, 3021u);
        }
        // The touch only turns the lever; the guest's activation is set by the next LeverTick.
        EXPECT_EQ(motor->activation, 0) << "the touch moves the lever; its tick powers the motor";
        LeverTick(Sim(), lever);
        EXPECT_EQ(motor->activation, r.moves ? 1 : 0);
        EXPECT_TRUE(lever->shapeFlags & kShapeTicked);
    }
    GKSoundDestroyAll();
}

TEST_F(HostParts, ALeverWithNoGuestsStillTurnsAndClicks) {
    auto* device = new RecordingSoundDevice(3000, 100);
    Part* lever = Place(kLeverHost, 100, 100);
    PartType(Sim(), kLeverHost).RefreshShape(Sim(), lever);
    Part* ball = Place(kRollingBallA, 80, 110);
    ball->contact = lever;
    ball->contactAngle = 0xC000;
    EXPECT_EQ(LeverCollide(Sim(), ball), 0);
    // Without a guest the frame starts at 0, so a turn shows frame 4.
    EXPECT_EQ(lever->frame, 4);
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].id, 3021u);
    GKSoundDestroyAll();
}

TEST_F(HostParts, ALeverFlippedInTheEditorStartsThereWithItsGuestUnpowered) {
    Part* lever = Place(kLeverHost, 100, 100);
    Part* motor = Place(kSwitchedMotor, 140, 100);
    Seat(lever, motor);
    // Flipping sets both frame and startFrame to 5 and selects the second outline, which collides
    // as a single point.
    LeverFlip(Sim(), lever, kFlipX);
    EXPECT_EQ(std::pair(lever->frame, lever->startFrame), std::pair(5, 5));
    EXPECT_EQ(lever->outline, PartType(Sim(), kLeverHost).outlines->Frame(1));
    EXPECT_EQ(lever->pointsPerFrame, 1) << "it collides as one point";
    motor->activation = 1;
    // In its flipped start the lever's tick clears the motor's activation.
    LeverTick(Sim(), lever);
    EXPECT_EQ(motor->activation, 0);
    Part* shot = Place(kShot, 80, 110);
    shot->vx = kShotSpeed;
    shot->contact = lever;
    // A shot turns the lever back to frame 1 and powers it. Its vx drops by one below kShotSpeed,
    // so it bursts instead of flying on.
    shot->contactAngle = 0x4000;  // from below: back to the other position
    LeverCollide(Sim(), shot);
    EXPECT_EQ(lever->frame, 1);
    EXPECT_EQ(lever->activation, 1);
    EXPECT_EQ(shot->vx, kShotSpeed - 1) << "a shot is slowed, so that it bursts";
}

TEST_F(HostParts, TheWatcherPowersItsGuestsFromItsNextEighthFrameForEightFrames) {
    struct Row {
        int32_t gap;  // pixels between the watcher's box and the explosion's
        bool sees;
    };
    // The watcher's 32-wide image ends at x 232. It sees an explosion up to 26 pixels from that
    // edge, but not at 27.
    for (Row r : {Row{20, true}, {26, true}, {27, false}}) {
        FreeAllParts(Sim());
        Part* watcher = Place(kWatcherHost, 200, 200);
        Part* guest = Place(kLoopGuest, 200, 240);
        Seat(watcher, guest);
        Part* blast = Place(kExplosion, 232 + r.gap, 200);
        blast->activation = 1;
        std::vector<int32_t> powered;
        for (int32_t k = 1; k <= 14; ++k) {
            // Each tick reads runFrameCount, so it is set to the count the step of frame k would
            // see.
            Sim().context.runFrameCount = k - 1;  // frame k's step sees k - 1
            if (k == 7) blast->shapeFlags |= kShapeHidden;
            WatcherTick(Sim(), watcher);
            powered.push_back(guest->activation);
        }
        std::vector<int32_t> want(14, 0);
        // Power runs from k = 5 to 12 (counts 4 to 11), eight ticks in a row. It holds even after
        // the blast is hidden at k = 7.
        if (r.sees)
            for (int32_t k = 5; k <= 12; ++k) want[size_t(k - 1)] = 1;
        EXPECT_EQ(powered, want) << r.gap;
        if (r.sees) {
            // Once the eight ticks end, the watcher is back on still frame 1.
            EXPECT_EQ(watcher->frame, 1) << "dark again, its still frame (seat bits 1)";
        }
    }
}

TEST_F(HostParts, TheWatcherLoopsThroughTheRunOfItsSeatState) {
    Part* watcher = Place(kWatcherHost, 200, 200);
    // Seat slot 1 sets seat bit 2. The run for that state starts at frame 12 and loops through its
    // four frames.
    Seat(watcher, Place(kLoopGuest, 200, 240), 1);
    watcher->activation = 1;
    Sim().context.runFrameCount = 0;
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 6; ++n) WatcherTick(Sim(), watcher), frames.push_back(watcher->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{12, 13, 14, 15, 12, 13})) << "seat bits 2: entries 3 to 4";
}

TEST_F(HostParts, TheBlowerPushesStartsATimedMotorAndPutsOutAFlame) {
    Part* blower = Place(kBlower, 300, 200);
    blower->activation = 1;
    Part* ball = Place(kRollingBallA, 200, 205);
    Part* motor = Place(kTimedMotor, 100, 195);
    Part* flame = Place(kFlame, 260, 205);
    flame->activation = 1, flame->frame = 3, flame->value2 = 9;
    ball->mass = 100;
    BlowerTick(Sim(), blower);
    // 16 x (256 - |overlapX|) / mass, to the left.
    EXPECT_EQ(ball->vx, -(16 * (256 - std::abs(ball->overlapX))) / 100);
    EXPECT_LT(ball->vx, 0);
    // The motor is started for 20 frames. After 20 ticks, the twentieth recorded frame is 0 again.
    EXPECT_EQ(std::pair(motor->activation, motor->value2), std::pair(1, 20));
    std::vector<int32_t> motorFrames;
    for (int32_t n = 0; n < 21; ++n) TimedMotorTick(Sim(), motor), motorFrames.push_back(motor->frame);
    EXPECT_NE(motorFrames[18], 0);
    EXPECT_EQ(motorFrames[19], 0) << "it runs for the 20 frames it was given";
    // The flame's activation, frame and value2 are all cleared by the blow.
    EXPECT_EQ(flame->activation + flame->frame + flame->value2, 0);
    ball->vx = 0;
    // With mass 0 the push is computed as for mass 1, so there is no division by zero.
    ball->mass = 0;  // a hostile level file
    BlowerTick(Sim(), blower);
    EXPECT_EQ(ball->vx, -16 * (256 - std::abs(ball->overlapX))) << "mass 0 pushes as mass 1";
}

TEST_F(HostParts, TheBlowerShowsOnlyFramesOneAndTwoWithoutFullAnimations) {
    Part* blower = Place(kBlower, 300, 200);
    blower->activation = 1;
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 4; ++n) BlowerTick(Sim(), blower), frames.push_back(blower->frame);
    // Without full animations the blower swaps between frames 2 and 1. With option 1 it cycles 1
    // to 4. Unpowered, it drops to 0.
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 1, 2, 1}));
    Sim().context.SetGameOptions(1);
    frames.clear();
    for (int32_t n = 0; n < 5; ++n) BlowerTick(Sim(), blower), frames.push_back(blower->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 3, 4, 1, 2}));
    blower->activation = 0;
    BlowerTick(Sim(), blower);
    EXPECT_EQ(blower->frame, 0);
}

TEST_F(HostParts, TheSuctionHeadDrawsUpAtMost1024AndSwallowsAtItsNozzle) {
    Part* head = Place(kSuctionHead, 200, 100);
    head->activation = 1;
    Part* ball = Place(kRollingBallA, 208, 160);  // centre 216, under the nozzle
    ball->mass = 1;
    std::vector<Fix9> vy;
    // The loop moves the ball itself by vy after each tick, as no physics step runs here. It stops
    // once the ball is hidden, with 40 ticks as a limit.
    for (int32_t n = 0; n < 40 && !(ball->shapeFlags & kShapeHidden); ++n) {
        ball->prevY = ball->y;
        SuctionTick(Sim(), head);
        vy.push_back(ball->vy);
        ball->y += ball->vy >> kFix9Shift;
    }
    ASSERT_TRUE(ball->shapeFlags & kShapeHidden) << "swallowed";
    // The upward draw never passes -1024, and the swallow happens at y 132 or above, the head's
    // 100 + 32.
    for (Fix9 v : vy) EXPECT_GE(v, -1024);
    EXPECT_LE(ball->y, 132);
    // A bag at the swallow point is powered instead of hidden.
    Part* bag = Place(kBag, 208, 132);
    SuctionTick(Sim(), head);
    EXPECT_EQ(bag->activation, 1);
    EXPECT_FALSE(bag->shapeFlags & kShapeHidden) << "a bag is set off, not swallowed";
    // A ball whose centre is 32 pixels from the nozzle's 216 is out of the 16-pixel window.
    Part* aside = Place(kRollingBallA, 240, 132);  // centre 248, 32 pixels off the nozzle
    SuctionTick(Sim(), head);
    EXPECT_FALSE(aside->shapeFlags & kShapeHidden);
}

TEST_F(HostParts, TheSuctionHeadSwallowsOnlyAtItsYPlus32Within16PixelsOfTheNozzle) {
    struct Row {
        int32_t dx;  // of the ball's centre from the nozzle (x + 16)
        int32_t dy;  // of the ball's top below the head's y
        bool swallowed;
    };
    // clang-format off
    const Row rows[] = {
        {0, 32, true}, {-16, 32, true}, {16, 32, true},
        {-17, 32, false}, {17, 32, false}, {0, 31, false}, {0, 33, false},
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* head = Place(kSuctionHead, 200, 100);
        head->activation = 1;
        // The ball is 16 wide, so x = 216 + dx - 8 puts its centre dx from the nozzle. A swallow
        // needs |dx| ≤ 16 and a top exactly 32 below the head.
        Part* ball = Place(kRollingBallA, 216 + r.dx - 8, 100 + r.dy);
        SuctionTick(Sim(), head);
        EXPECT_EQ(bool(ball->shapeFlags & kShapeHidden), r.swallowed) << r.dx << " " << r.dy;
    }
}

TEST_F(HostParts, TheSuctionHeadDrawsEveryMovingPartTowardsItsNozzleEvenOneRisingAtFullSpeed) {
    struct Row {
        const char* name;
        int32_t dx;  // of the ball's centre from the nozzle (x + 16)
        Fix9 vx, vy;
        bool moved;  // y differs from prevY
        int32_t wantSign;
    };
    // clang-format off
    const Row rows[] = {
        {"left of the nozzle",      -20, 0,   0,     true,  1},
        {"right of the nozzle",      20, 0,   0,     true,  -1},
        {"under it, slowed to 0",     0, 100, 0,     true,  0},
        {"rising at 1024",          -20, 0,   -1024, true,  1},
        {"at rest",                 -20, 0,   0,     false, 0},
    };
    // clang-format on
    Fix9 drawn = 0;
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* head = Place(kSuctionHead, 200, 100);
        head->activation = 1;
        Part* ball = Place(kRollingBallA, 216 + r.dx - 8, 150);
        ball->mass = 1;
        ball->vx = r.vx, ball->vy = r.vy;
        // The ball sits at y 150, so prevY 151 marks it as moving.
        ball->prevY = r.moved ? 151 : 150;
        SuctionTick(Sim(), head);
        EXPECT_EQ((ball->vx > 0) - (ball->vx < 0), r.wantSign) << r.name;
        EXPECT_LE(std::abs(ball->vx), 512) << r.name;
        EXPECT_GE(ball->vy, -1024) << r.name;
        // The first row's vx is kept so the fourth row, the same spot rising at -1024, can check
        // it gets the same pull. The rows' order matters here.
        if (r.dx == -20 && r.moved && r.vy == 0) drawn = ball->vx;
        if (r.vy == -1024) {
            EXPECT_EQ(ball->vx, drawn) << r.name << ": drawn with the pull it would have had";
        }
    }
    Part* head = Place(kSuctionHead, 300, 100);
    head->activation = 1;
    // The ball's centre is 296, 20 left of this head's nozzle at 316. A vx of 500 plus the pull
    // stops at 512.
    Part* fast = Place(kRollingBallA, 300 + 16 - 28, 150);
    fast->mass = 1, fast->vx = 500, fast->prevY = 151;
    SuctionTick(Sim(), head);
    EXPECT_EQ(fast->vx, 512) << "the draw stops at 512";
    // The creature type is built here, after SetUp, just for this check.
    TypeBuilder(kCreature).Box(24, 26).Moving().AnimFrames(10).Build();
    Part* creature = Place(kCreature, 300, 150);
    creature->prevY = 151;
    SuctionTick(Sim(), head);
    EXPECT_EQ(creature->frame, 6) << "a drawn creature shows its dangling frame";
}

TEST_F(HostParts, TheSuctionHeadSwallowsAtItsMouthOnlyWhilePowered) {
    Part* head = Place(kSuctionHead, 200, 100);
    MirrorFlip(Sim(), head, kFlipX);
    Part* ball = Place(kRollingBallA, 230, 140);
    ball->contact = head;
    // The contact edge is the mouth edge as mapped for the mirrored outline.
    ball->contactEdge = MirrorMappedEdge(5, 7);
    // Unpowered, the mouth returns 1 like a plain solid. Powered, it returns 0 and hides the ball.
    EXPECT_EQ(SuctionCollide(Sim(), ball), 1) << "unpowered";
    head->activation = 1;
    EXPECT_EQ(SuctionCollide(Sim(), ball), 0);
    EXPECT_TRUE(ball->shapeFlags & kShapeHidden);
}

TEST_F(HostParts, ALauncherInItsSecondRangeWaitsFortyFramesThenThrowsOverThree) {
    Part* launcher = Place(kTimedLauncher, 200, 300);
    // Starting at frame 10 puts the launcher in its second range, so loading moves it to frame 11.
    launcher->frame = launcher->startFrame = 10;
    launcher->activation = 1;
    Part* ball = Place(kRollingBallA, 215, 284);
    ball->mass = 5;
    ball->contact = launcher;
    ball->contactEdge = 2;
    LauncherCollide(Sim(), ball);
    EXPECT_EQ(launcher->frame, 11) << "loaded";
    int32_t waited = 0;
    while (launcher->frame == 11 && waited < 100) LauncherTick(Sim(), launcher), ++waited;
    EXPECT_EQ(waited, 40);
    std::vector<Fix9> vy;
    for (int32_t n = 0; n < 6; ++n) {
        // vy is zeroed before each tick, so each entry shows only what that tick set: three throws
        // of -4608 after one still tick.
        ball->vy = 0;
        LauncherTick(Sim(), launcher);
        vy.push_back(ball->vy);
    }
    EXPECT_EQ(vy, (std::vector<Fix9>{0, -4608, -4608, -4608, 0, 0}));
    for (int32_t n = 0; n < 3; ++n) LauncherTick(Sim(), launcher);
    // Three more ticks leave it on frame 19, the last of the range 10 to 19.
    EXPECT_EQ(launcher->frame, 19) << "it rests on its range's last frame";
}

}  // namespace
