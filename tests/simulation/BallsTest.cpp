/*
 * Tests the ball part types and the dispenser that fires them. Most ball tests tick a Part built
 * on the stack through PartType(Sim(), type).Tick and check how its frame, speeds and stored
 * values change: the frame follows distance rolled, with rates and frame counts that differ by
 * type; touching a fixed part rolls by speed; gravity slows a drifting ball; an idle ball animates
 * on a random countdown. The dispenser tests instead place parts in the pool, because the fired
 * ball must appear in the moving list and leave it again when the machine resets. The fixture's
 * TypeBuilder defines each part type before use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GKRandom.h"
#include "simulation/parts/Balls.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

using Balls = SimTest;

// Counts parts of one type in the given lists; the dispenser tests use it to count the balls
// fired.
int32_t CountOfType(uint32_t list, int32_t type) {
    int32_t n = 0;
    for (Part* p : Parts(Sim(), list))
        if (p->type == type) ++n;
    return n;
}

TEST_F(Balls, DistanceRolledTurnsIntoFrames) {
    struct Case {
        const char* name;
        int32_t type;
        std::vector<int32_t> steps;  // pixels moved while resting, one per frame
        int32_t frame;
    };
    // For type 0 six pixels make one frame of eight, so -6 wraps to 7 and 48 pixels back to 0;
    // type 9 also counts six pixels a frame but has 16 frames, so 48 gives 8 and 96 wraps; types
    // 28 and 44 count three pixels a frame.
    const Case cases[] = {
        {"six pixels on", 0, {6}, 1},
        {"six pixels back", 0, {-6}, 7},
        {"five pixels on: still frame 0", 0, {5}, 0},
        {"five pixels back: truncated toward zero", 0, {-5}, 0},
        {"twelve pixels", 68, {6, 6}, 2},
        {"48 pixels wrap at 8", 0, {6, 6, 6, 6, 6, 6, 6, 6}, 0},
        {"type 9 counts 16 frames", 9, {24, 24}, 8},
        {"type 9 wraps at 16", 9, {48, 48}, 0},
        {"double rate: three pixels", 28, {3}, 1},
        {"double rate: three back", 44, {-3}, 7},
    };
    for (const Case& c : cases) {
        Part ball;
        ball.type = c.type;
        ball.runFlags = kRunResting;
        for (int32_t d : c.steps) {
            // prevX is set before each step so every Tick sees only that step's distance d.
            ball.prevX = ball.x;
            ball.x += d;
            PartType(Sim(), c.type).Tick(Sim(), &ball);
        }
        EXPECT_EQ(ball.frame, c.frame) << c.name;
    }
}

TEST_F(Balls, TouchingAFixedPartRollsBySpeedAndTheAirKeepsTheLastStep) {
    struct Case {
        int32_t type, step, frameAfterTwo;
    };
    // vx of 12 pixels: the single-rate step keeps half for the frames in the air.
    const Case cases[] = {{0, 6, 3}, {28, 12, 4}};
    for (const Case& c : cases) {
        Part ball;
        ball.type = c.type;
        ball.runFlags = kRunTouchingFixed;
        // 12 << 9 is 12 pixels in Fix9, nine fraction bits, as fixX == x << 9 below also shows.
        ball.vx = 12 << 9;
        PartType(Sim(), c.type).Tick(Sim(), &ball);
        EXPECT_EQ(ball.value2, c.step) << c.type;
        // With no flags set the ball is in the air and rolls on by the step it kept in value2; for
        // type 0, 12 + 6 = 18 pixels make frame 3.
        ball.runFlags = 0;
        PartType(Sim(), c.type).Tick(Sim(), &ball);
        EXPECT_EQ(ball.value, 12 + c.step) << c.type;
        EXPECT_EQ(ball.frame, c.frameAfterTwo) << c.type;
    }
}

TEST_F(Balls, TheProgrammableBallRollsOnlyInItsRollingLooks) {
    TypeBuilder(87)
        .Round(16, 8)
        .AnimFrames(24)
        .Sequences({{0, 1}, {5, 5}, {13, 6}, {21, 7}})
        .Moving()
        .Build();
    Part* ball = Place(87, 100, 100);
    ASSERT_NE(ball, nullptr);
    // Placing the part starts it on the frame of its sequence 5, one of its rolling looks.
    EXPECT_EQ(ball->frame, 5) << "its default look is sequence 5";
    EXPECT_EQ(BallClass(ball), 3);
    ball->runFlags = kRunResting;
    ball->x += 3;
    PartType(Sim(), 87).Tick(Sim(), ball);
    EXPECT_EQ(ball->frame, 6) << "three pixels count double";
    // Frames 0, 4 and 21 lie in other sequences than the one starting at 5, so rolling changes
    // neither frame nor value there.
    for (int32_t look : {0, 4, 21}) {
        ball->frame = ball->startFrame = look;
        ball->value = 0;
        ball->prevX = ball->x;
        ball->x += 6;
        PartType(Sim(), 87).Tick(Sim(), ball);
        EXPECT_EQ(ball->frame, look) << look;
        EXPECT_EQ(ball->value, 0) << look;
        EXPECT_EQ(BallClass(ball), 0) << look;
    }
}

TEST_F(Balls, TheDriftingBallComesToRestUnlessTheLevelHasNoGravity) {
    TypeBuilder(63).Round(16, 8).Moving().Build();
    struct Case {
        int32_t gravity, frames, vx;
    };
    // With gravity 272, vx 100 falls to 4 after 12 frames and to 0 after 13, eight a frame; with
    // no gravity it stays at 100.
    const Case cases[] = {{272, 12, 4}, {272, 13, 0}, {0, 40, 100}};
    for (const Case& c : cases) {
        Sim().context.SetLevelPhysics(Sim().context.levelHeader.air, c.gravity);
        Part ball;
        ball.type = 63;
        ball.vx = 100;
        for (int32_t i = 0; i < c.frames; ++i) PartType(Sim(), 63).Tick(Sim(), &ball);
        EXPECT_EQ(ball.vx, c.vx) << c.gravity << " after " << c.frames;
        EXPECT_EQ(ball.vy, 0);
    }
    Part down;
    down.type = 63;
    down.vy = -3;
    Sim().context.SetLevelPhysics(Sim().context.levelHeader.air, 272);
    PartType(Sim(), 63).Tick(Sim(), &down);
    // From -3 the speed stops at 0 rather than passing it.
    EXPECT_EQ(down.vy, 0) << "a speed moves to 0 without crossing it";
}

TEST_F(Balls, TheIdleBallIdlesAtTick120OnlyWithAnimationsOn) {
    TypeBuilder(43).Round(16, 8).AnimFrames(4).Moving().Build();
    for (uint32_t options : {0u, 1u}) {
        // Type state and the random source are reset so both passes draw the same countdown.
        PartTypeState::ResetAll(Sim());
        GKGlobalRandom.Reset();
        Sim().context.SetGameOptions(options);
        Part ball;
        ball.type = 43;
        std::vector<int32_t> frames;
        for (int32_t tick = 1; tick <= 124; ++tick) {
            PartType(Sim(), 43).Tick(Sim(), &ball);
            frames.push_back(ball.frame);
        }
        if (options == 0) {
            EXPECT_EQ(frames, std::vector<int32_t>(124, 0));
            continue;
        }
        EXPECT_EQ(frames[118], 0);
        // With animations on, tick 120 starts the four-frame idle, which plays 1, 2, 3 and returns
        // to frame 0.
        EXPECT_EQ((std::vector<int32_t>(frames.begin() + 119, frames.end())),
                  (std::vector<int32_t>{1, 2, 3, 0, 0}));
        GKGlobalRandom.Reset();
        // Restarted from the draw, then counted once at frame 0 again.
        EXPECT_EQ(IdleCountdown(Sim(), 43, 120), int32_t(GKGlobalRandom.Raw() % 200) + 40 - 1);
    }
}

// The dispenser type has 36 animation frames, six per orientation: orientation k uses frames 6k to
// 6k + 5, with sequences starting at 6k, 6k + 3 and 6k + 5; the ids table gives each orientation's
// three sequence ids.
class Dispenser : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // Six frames per orientation: start, two, launch, one, end.
        std::vector<GKAnimSequence> sequences;
        const int32_t ids[6][3] = {{1, 29, 3},   {4, 30, 6},   {7, 31, 9},
                                   {34, 39, 40}, {41, 44, 46}, {47, 51, 52}};
        for (int32_t k = 0; k < 6; ++k) {
            sequences.push_back({uint16_t(6 * k), uint16_t(ids[k][0])});
            sequences.push_back({uint16_t(6 * k + 3), uint16_t(ids[k][1])});
            sequences.push_back({uint16_t(6 * k + 5), uint16_t(ids[k][2])});
        }
        TypeBuilder(18).Box(100, 64).Frames(6).AnimFrames(36).Sequences(sequences).Fixed().Build();
        TypeBuilder(43).Round(16, 8).Moving().Build();
    }
};

TEST_F(Dispenser, EachOrientationFiresOneBallFromItsMuzzle) {
    struct Case {
        int32_t orientation;
        int32_t x, y;
        Fix9 vx, vy;
        int32_t prevX, prevY;
        int8_t sensorX, sensorY;
    };
    const Case cases[] = {
        {0, 298, 108, 9216, -4096, 280, 116, 36, 18},   {1, 314, 134, 12288, -1024, 290, 136, 43, 14},
        {2, 281, 75, 3072, -8192, 275, 91, 12, 47},     {3, 182, 108, -9216, -4096, 200, 116, 64, 18},
        {4, 174, 134, -12288, -1024, 198, 136, 58, 14}, {5, 206, 75, -3072, -8192, 212, 91, 83, 48},
    };
    for (const Case& c : cases) {
        Part* d = Place(18, 200, 100);
        ASSERT_NE(d, nullptr);
        // Setting frame and startFrame to 6k picks orientation k; RefreshShape then takes outline
        // frame k and that orientation's sensor point.
        d->frame = d->startFrame = 6 * c.orientation;
        PartType(Sim(), 18).RefreshShape(Sim(), d);
        EXPECT_EQ(d->outline, PartType(Sim(), 18).outlines->Frame(c.orientation));
        EXPECT_EQ(d->sensorX, c.sensorX);
        EXPECT_EQ(d->sensorY, c.sensorY);
        // value2 of 20 does not fire; 21 does, and ten ticks run the animation to its end frame.
        d->value2 = 20;
        PartType(Sim(), 18).Tick(Sim(), d);
        EXPECT_EQ(d->activation, 0) << "lit for 20 frames is not enough";
        d->value2 = 21;
        for (int32_t i = 0; i < 10; ++i) PartType(Sim(), 18).Tick(Sim(), d);
        EXPECT_EQ(d->frame, 6 * c.orientation + 5) << "it rests on its end frame";
        ASSERT_EQ(CountOfType(kListMoving, 43), 1) << c.orientation;
        // The dispenser is fixed, so the only moving part is the ball.
        Part* ball = MovingPartList(Sim()).next;
        EXPECT_EQ(ball->x, c.x);
        EXPECT_EQ(ball->y, c.y);
        EXPECT_EQ(ball->vx, c.vx);
        EXPECT_EQ(ball->vy, c.vy);
        EXPECT_EQ(ball->prevX, c.prevX);
        EXPECT_EQ(ball->prevY, c.prevY);
        EXPECT_EQ(ball->fixX, c.x << 9);
        EXPECT_TRUE(ball->runFlags & kRunMadeInRun);
        // A reset removes the ball, which is marked kRunMadeInRun, and returns the dispenser to
        // its start frame.
        ResetMachine(Sim());
        EXPECT_EQ(CountOfType(kListMoving, 43), 0) << "the ball goes with the reset";
        EXPECT_EQ(d->frame, 6 * c.orientation);
        // The dispenser is freed so the next case places a fresh one at the same spot.
        UnlinkPart(Sim(), d);
        FreePart(Sim(), d);
    }
}

TEST_F(Dispenser, WithThePoolUsedUpItFiresNothing) {
    Part* d = Place(18, 200, 100);
    // Parts are made until CreatePart returns null, so no part is left for a ball.
    while (CreatePart(Sim(), 0)) {
    }
    d->value2 = 21;
    for (int32_t i = 0; i < 10; ++i) PartType(Sim(), 18).Tick(Sim(), d);
    EXPECT_EQ(d->frame, 5);
    EXPECT_EQ(CountOfType(kListMoving, 43), 0);
}

TEST_F(Dispenser, SixQuarterTurnsBringItBack) {
    Part* d = Place(18, 200, 100);
    d->frame = d->startFrame = 12;  // orientation 2
    PartType(Sim(), 18).RefreshShape(Sim(), d);
    std::vector<int32_t> frames;
    for (int32_t i = 0; i < 6; ++i) {
        PartType(Sim(), 18).Flip(Sim(), d, kFlipTurn);
        frames.push_back(d->frame);
        EXPECT_EQ(d->startFrame, d->frame);
    }
    // Starting at orientation 2, each turn moves to the next of 0, 1, 4, 3, 5, 2 (frames divided
    // by six), and six turns return to the start, with startFrame following each time.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 6, 24, 18, 30, 12}));
    PartType(Sim(), 18).Flip(Sim(), d, kFlipX);
    EXPECT_EQ(d->frame, 12) << "only code 15 turns it";
}

}  // namespace
