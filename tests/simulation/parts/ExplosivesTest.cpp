/*
 * Tests for the explosion, shot, charge, rocket and walking-creature handlers. The fixture builds
 * each type with its boxes, frames and sequences; the tests then call the handlers directly
 * (ExplosionTick, ShotTick, the burst functions, RocketTick, WalkerTick and the collide handlers)
 * and check velocities, activations, the hidden flag, frames and the explosions they spawn.
 * ExplosionsFrom lists those explosions relative to a given point, sorted, and checks that each
 * one is in the fixed list and marked as made in the run. Walls hit by a blast are split, trimmed
 * or hidden, and ResetMachine restores them, even when the pool is used up. A last test checks the
 * type records' run and play flags.
 */
#include "simulation/parts/Explosives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

// A fixed wall type; WallAt resizes it to any box.
constexpr int32_t kWall = 1;

class Explosives : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kBag).Box(16, 16).Moving().Build();
        TypeBuilder(kBalloon).Box(16, 16).Moving().Build();
        TypeBuilder(kWall).Image(16, 16).Fixed().Build();
        TypeBuilder(kCreatureWheel).Box(48, 32).Fixed().AnimFrames(8).Sequences({{0, 1}, {4, 6}}).Build();
        // Frame 0 the reach box, frame 1 the full blast round the same centre (x + 36, y + 33).
        TypeBuilder(kExplosion)
            .Image(72, 66)
            .Boxes({{0, 0, 72, 66}, {-30, -27, 133, 121}, {0, 0, 72, 66}, {0, 0, 72, 66}})
            .Build();
        // Sequence 2 starts at frame 1, the burst a grazed shot plays before it hides.
        TypeBuilder(kShot)
            .Box(24, 12)
            .Variants(kPartVariantX)
            .AnimFrames(4)
            .Sequences({{0, 1}, {1, 2}})
            .Build();
        TypeBuilder(kFusedCharge).Box(54, 10).Variants(kPartVariantX).AnimFrames(5).Build();
        TypeBuilder(kDoubleCharge).Box(20, 40).AnimFrames(4).Build();
        TypeBuilder(kImpactCharge).Box(16, 16).AnimFrames(6).Sequences({{0, 1}, {1, 2}, {4, 3}}).Build();
        // Orientation d: base 10 d, ignition 10 d + 3, loop 10 d + 5, end 10 d + 8.
        std::vector<GKAnimSequence> entries;
        // Each orientation gets five entries numbered in order, e.g. d = 1 gives frames 10, 11,
        // 13, 15 and 18 with sequences 6 to 10.
        for (uint16_t d = 0; d < 3; ++d)
            for (uint16_t at : {0, 1, 3, 5, 8})
                entries.push_back({uint16_t(10 * d + at), uint16_t(entries.size() + 1)});
        TypeBuilder(kRocket).Box(96, 96).Frames(3).AnimFrames(30).Sequences(entries).Build();
        // Walking 0-3, turning 4-5 and 6-7, dying 8-9, falling 10-11, falling loop 12-13.
        TypeBuilder(kWalker)
            .Box(24, 24)
            .Variants(kPartVariantX)
            .AnimFrames(14)
            .Sequences({{0, 1}, {4, 3}, {6, 4}, {8, 2}, {10, 5}, {12, 6}})
            .Build();
    }

    // Resized, RefreshShape and UpdateBounds follow the size change in this order, so the outline
    // and bounds match the new box; the wall tests rely on this when they check outline[2].y
    // against the height.
    Part* WallAt(int32_t x, int32_t y, int32_t w, int32_t h) {
        Part* p = Place(kWall, x, y);
        p->width = w;
        p->height = h;
        PartType(Sim(), kWall).Resized(Sim(), p);
        PartType(Sim(), kWall).RefreshShape(Sim(), p);
        UpdateBounds(Sim(), p);
        return p;
    }

    // The explosions' positions, relative to (x, y).
    static std::vector<std::pair<int32_t, int32_t>> ExplosionsFrom(int32_t x, int32_t y) {
        // Sorting makes the result independent of the order in which the explosions were made.
        std::vector<std::pair<int32_t, int32_t>> at;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving))
            if (p->type == kExplosion) {
                EXPECT_TRUE(p->runFlags & kRunInFixed) << "explosions live in the fixed list";
                EXPECT_TRUE(p->runFlags & kRunMadeInRun);
                at.push_back({p->x - x, p->y - y});
            }
        std::sort(at.begin(), at.end());
        return at;
    }
    // Hidden and visible parts of a type are counted separately, so spent explosions can be told
    // apart from live ones.
    static int32_t CountOf(int32_t type, bool hidden) {
        int32_t n = 0;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving))
            n += p->type == type && bool(p->shapeFlags & kShapeHidden) == hidden;
        return n;
    }
};

using Spots = std::vector<std::pair<int32_t, int32_t>>;

// The blast's centre is (236, 233); one ball lies to its right and one to its left, and the
// expected speed drops by 512 for each heavier row, from 6144 at mass 1 to 2048 at mass 2000,
// within 1 percent.
TEST_F(Explosives, MovingPartsAreThrownAwayFromTheCentreAtTheirMassesSpeed) {
    struct Row {
        int32_t mass;
        int32_t speed;
    };
    const Row rows[] = {{1, 6144},   {5, 5632},   {9, 5120},    {20, 4608},  {120, 4096},
                        {150, 3584}, {200, 3072}, {1800, 2560}, {2000, 2048}};
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* blast = Place(kExplosion, 200, 200);
        Part* right = Place(kRollingBallA, 250, 226);
        Part* left = Place(kRollingBallA, 160, 226);
        right->mass = left->mass = r.mass;
        ExplosionTick(Sim(), blast);
        EXPECT_EQ(blast->frame, 1);
        for (Part* p : {right, left}) {
            double speed = std::hypot(double(p->vx), double(p->vy));
            EXPECT_NEAR(speed, r.speed, r.speed / 100.0) << r.mass;
        }
        EXPECT_GT(right->vx, 0) << r.mass;
        EXPECT_LT(left->vx, 0) << r.mass;
    }
}

// Parts that can be set off are triggered and keep zero velocity, while each charge is hidden and
// bursts into explosions of its own.
TEST_F(Explosives, TheBlastSetsOffChargesAndTriggersInsteadOfThrowingThem) {
    Part* blast = Place(kExplosion, 200, 200);
    Part* bag = Place(kBag, 210, 210);
    Part* balloon = Place(kBalloon, 230, 210);
    Part* walker = Place(kWalker, 190, 200);
    Part* fuse = Place(kFusedCharge, 200, 230);
    Part* impact = Place(kImpactCharge, 250, 200);
    Part* dynamite = Place(kDoubleCharge, 180, 220);
    Part* wheel = Place(kCreatureWheel, 220, 180);
    ExplosionTick(Sim(), blast);
    EXPECT_EQ(bag->activation, 1);
    EXPECT_EQ(balloon->activation, 2);
    EXPECT_EQ(walker->activation, 2);
    EXPECT_EQ(wheel->activation, 1) << "the creature wheel starts";
    for (Part* p : {bag, balloon, walker, wheel})
        EXPECT_EQ(std::pair(p->vx, p->vy), std::pair(0, 0)) << p->type;
    for (Part* p : {fuse, impact, dynamite}) EXPECT_TRUE(p->shapeFlags & kShapeHidden) << p->type;
    // Five live explosions: the blast itself, one from the fused charge, one from the impact
    // charge and two from the double charge.
    EXPECT_EQ(CountOf(kExplosion, false), 5)
        << "the first one, the fuse's, the impact's, two of the dynamite";
}

TEST_F(Explosives, EachChargeBurstsIntoItsOwnExplosions) {
    struct Row {
        int32_t type;
        void (*burst)(SimWorld&, Part*);
        Spots at;
        int32_t frame;  // where the charge is left, hidden
    };
    const Row rows[] = {
        {kFusedCharge, Explode, {{-15, -19}}, 4},
        {kDoubleCharge, BurstDoubleCharge, {{0, -10}, {0, 20}}, 3},
        {kImpactCharge, TriggerType74, {{-36, -14}}, 4},
        {kRocket, BurstRocket, {{-15, -10}, {0, -30}, {0, 10}, {15, -10}}, 8},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* charge = Place(r.type, 300, 200);
        r.burst(Sim(), charge);
        // The second call adds no explosions and leaves the frame unchanged, which the checks
        // below prove.
        r.burst(Sim(), charge);  // a hidden charge does not go off again
        EXPECT_EQ(ExplosionsFrom(300, 200), r.at) << r.type;
        EXPECT_TRUE(charge->shapeFlags & kShapeHidden);
        EXPECT_EQ(charge->frame, r.frame) << r.type;
    }
}

TEST_F(Explosives, ATallWallIsSplitAroundTheBlastAndWholeAgainAfterTheReset) {
    // The wall stands at x 300 from y 100 to 300, and the blast at y 167 has its centre at 167 +
    // 33 = 200.
    Part* wall = WallAt(300, 100, 16, 200);
    Part* blast = Place(kExplosion, 280, 167);  // the blast's centre y is 200
    ExplosionTick(Sim(), blast);
    std::vector<std::pair<int32_t, int32_t>> pieces;
    for (Part* p : Parts(Sim(), kListFixed))
        if (p->type == kWall) pieces.push_back({p->y, p->y + p->height});
    // The hole runs from snap(200 - 64) = 136 to snap(200 + 8) = 216: 80 pixels, never 72.
    EXPECT_EQ(pieces, (Spots{{100, 136}, {216, 300}}));
    // The reset removes the split-off piece and gives the first piece back its full height, box
    // and outline.
    ResetMachine(Sim());
    pieces.clear();
    for (Part* p : Parts(Sim(), kListFixed))
        if (p->type == kWall) pieces.push_back({p->y, p->y + p->height});
    EXPECT_EQ(pieces, (Spots{{100, 300}}));
    EXPECT_EQ(std::pair(wall->boxW, wall->boxH), std::pair(16, 200));
    EXPECT_EQ(wall->outline[2].y, 199) << "the outline follows the size";
}

TEST_F(Explosives, WithThePoolUsedUpASplitWallKeepsItsNearPieceAndTheResetMakesItWhole) {
    WallAt(300, 100, 16, 200);
    Part* blast = Place(kExplosion, 280, 167);
    // Rolling balls are placed until Place returns null, so the split that follows finds no free
    // part for the far piece.
    while (Place(kRollingBallA, 0, 380)) {
    }
    ExplosionTick(Sim(), blast);
    Spots pieces;
    for (Part* p : Parts(Sim(), kListFixed))
        if (p->type == kWall && p->x == 300) pieces.push_back({p->y, p->y + p->height});
    EXPECT_EQ(pieces, (Spots{{100, 136}})) << "no record for the far piece";
    // The reset makes the wall whole even though the far piece was never made.
    ResetMachine(Sim());
    pieces.clear();
    for (Part* p : Parts(Sim(), kListFixed))
        if (p->type == kWall && p->x == 300) pieces.push_back({p->y, p->y + p->height});
    EXPECT_EQ(pieces, (Spots{{100, 300}}));
}

TEST_F(Explosives, TheHoleRuleCutsEitherWayOnTheSixteenPixelGrid) {
    struct Row {
        int32_t centre;  // of the blast, along the wall
        int32_t a, b;
    };
    // Along y the hole is snap(c - 64) .. snap(c + 8), 64 or 80 long; along x snap(c - 64) .. snap(c + 24).
    for (Row r : {Row{200, 136, 216}, {190, 120, 200}, {207, 136, 216}, {208, 152, 216}}) {
        FreeAllParts(Sim());
        WallAt(300, 0, 16, 400);
        Part* blast = Place(kExplosion, 280, r.centre - 33);
        ExplosionTick(Sim(), blast);
        Spots pieces;
        for (Part* p : Parts(Sim(), kListFixed))
            if (p->type == kWall) pieces.push_back({p->y, p->y + p->height});
        EXPECT_EQ(pieces, (Spots{{0, r.a}, {r.b, 400}})) << r.centre;
        EXPECT_TRUE(r.b - r.a == 64 || r.b - r.a == 80);
    }
}

TEST_F(Explosives, AWallIsTrimmedOrHiddenAndBothAreRestored) {
    // The trimmed wall runs from x 240 to 400 and the covered one from 180 to 250.
    Part* trimmed = WallAt(240, 220, 160, 16);
    Part* covered = WallAt(180, 236, 70, 16);
    Part* blast = Place(kExplosion, 200, 200);  // the blast's centre x is 236
    ExplosionTick(Sim(), blast);
    // Along x the hole is snap(172) = 168 .. snap(260) = 264.
    EXPECT_EQ(std::pair(trimmed->x, trimmed->width), std::pair(264, 136));
    EXPECT_EQ(trimmed->boxX, 264);
    EXPECT_TRUE(covered->shapeFlags & kShapeHidden);
    EXPECT_EQ(CountOf(kWall, false), 1) << "no piece was split off";
    ResetMachine(Sim());
    // The reset restores the trimmed wall's position, width and box, and shows the hidden wall
    // again at its old width.
    EXPECT_EQ(std::pair(trimmed->x, trimmed->width), std::pair(240, 160));
    EXPECT_EQ(trimmed->boxW, 160);
    EXPECT_FALSE(covered->shapeFlags & kShapeHidden);
    EXPECT_EQ(covered->width, 70);
}

TEST_F(Explosives, AGrazedShotBurstsAtItsNextStepSettingOffTheAreaAhead) {
    Part* shot = Place(kShot, 100, 100);
    Part* walker = Place(kWalker, 110, 96);
    Part* fuse = Place(kFusedCharge, 110, 100);  // its sensor (111, 105) lies in front
    // A speed one below kShotSpeed is handled as a graze: the shot stops and bursts at once rather
    // than flying on.
    shot->vx = kShotSpeed - 1;
    ShotTick(Sim(), shot);
    EXPECT_EQ(shot->frame, 1);
    EXPECT_EQ(std::pair(shot->vx, shot->vy), std::pair(0, 0));
    EXPECT_EQ(shot->pointsPerFrame, 0) << "it no longer collides";
    EXPECT_EQ(walker->activation, 2);
    EXPECT_EQ(fuse->activation, 1);
    std::vector<int32_t> frames;
    // The shot plays its burst frames and stays on its last frame for one more tick before it
    // hides; the loop cap of 10 ticks stops a shot that never hides.
    while (!(shot->shapeFlags & kShapeHidden) && frames.size() < 10)
        ShotTick(Sim(), shot), frames.push_back(shot->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 3, 3})) << "it plays its burst, then hides";
}

TEST_F(Explosives, AFlyingShotFacesItsWayAndSetsOffWhatItHits) {
    Part* shot = Place(kShot, 100, 100);
    // A shot flying left is mirrored in X and stays on its flying frame 0.
    shot->vx = -kShotSpeed;
    ShotTick(Sim(), shot);
    EXPECT_TRUE(shot->shapeFlags & kShapeMirrorX);
    EXPECT_EQ(shot->frame, 0);
    struct Row {
        int32_t type;
        int32_t activation;
        bool hidden;
    };
    // Each part is hit by the shot through its contact: the bag and balloon are activated, and the
    // fused charge bursts and hides instead.
    for (Row r : {Row{kBag, 1, false}, {kBalloon, 2, false}, {kFusedCharge, 0, true}}) {
        Part* hit = Place(r.type, 150, 150);
        hit->contact = shot;
        EXPECT_EQ(ShotCollide(Sim(), hit), 1);
        EXPECT_EQ(hit->activation, r.activation) << r.type;
        EXPECT_EQ(bool(hit->shapeFlags & kShapeHidden), r.hidden) << r.type;
    }
}

TEST_F(Explosives, AFuseLitForTwentyOneFramesBurnsDownAndExplodes) {
    Part* fuse = Place(kFusedCharge, 100, 100);
    // A value2 of 20 does not light the fuse; 21, set below, does.
    fuse->value2 = 20;
    FusedChargeTick(Sim(), fuse);
    EXPECT_EQ(fuse->activation, 0);
    fuse->value2 = 21;
    std::vector<int32_t> frames;
    while (!(fuse->shapeFlags & kShapeHidden) && frames.size() < 10)
        FusedChargeTick(Sim(), fuse), frames.push_back(fuse->frame);
    // Frames 1 to 4 play, and the fuse hides on the fifth tick while staying on frame 4.
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 4}));
    EXPECT_EQ(ExplosionsFrom(100, 100), (Spots{{-15, -19}}));
    Part* flipped = Place(kFusedCharge, 100, 300);
    MirrorFlip(Sim(), flipped, kFlipX);
    // The sensor, at (1, 5) from the unflipped fuse's corner in the shot test, moves to x 52 near
    // the right edge of the 54-wide box after the X flip, with y unchanged.
    EXPECT_EQ((std::pair<int, int>(flipped->sensorX, flipped->sensorY)), std::pair(52, 5));
}

TEST_F(Explosives, ARocketTurnedTwicePointsLeftAndAcceleratesAfterItsIgnition) {
    auto* device = new RecordingSoundDevice(3000, 100);
    Part* rocket = Place(kRocket, 300, 200);
    // Each turn moves the rocket one orientation on; after two turns it is at orientation 2, whose
    // base frame is 10 x 2 = 20.
    RocketFlip(Sim(), rocket, kFlipTurn);
    EXPECT_EQ(RocketDirection(Sim(), rocket), 1);
    RocketFlip(Sim(), rocket, kFlipTurn);
    EXPECT_EQ(RocketDirection(Sim(), rocket), 2);
    EXPECT_EQ(std::pair(rocket->frame, rocket->startFrame), std::pair(20, 20));
    EXPECT_EQ((std::pair<int, int>(rocket->sensorX, rocket->sensorY)), std::pair(94, 47));
    // Lighting it through value2 starts the ignition frames first; velocity stays 0 for two ticks
    // and then falls by 1024 each tick.
    rocket->value2 = 21;  // lit by a beam
    std::vector<int32_t> vx;
    for (int32_t n = 0; n < 5; ++n) RocketTick(Sim(), rocket), vx.push_back(rocket->vx);
    EXPECT_EQ(vx, (std::vector<int32_t>{0, 0, -1024, -2048, -3072}));
    // Two sounds are recorded over these five ticks.
    ASSERT_EQ(device->calls.size(), 2u);
    EXPECT_EQ(device->calls[0].id, 3019u);
    EXPECT_EQ(device->calls[1].id, 3070u);
    for (int32_t n = 0; n < 4; ++n) RocketTick(Sim(), rocket);
    // Orientation 2 loops from 25 (10 x 2 + 5) through 27 and only reaches 28, its end frame, when
    // it bursts.
    EXPECT_EQ(rocket->frame, 26) << "the loop 25-27 wraps before the end frame";
    rocket->contact = rocket;
    RocketTick(Sim(), rocket);
    EXPECT_TRUE(rocket->shapeFlags & kShapeHidden);
    EXPECT_EQ(rocket->frame, 28);
    // The four explosions are placed round the rocket's burst point, one per direction.
    EXPECT_EQ(ExplosionsFrom(300, 200), (Spots{{-10, 19}, {10, -1}, {10, 39}, {20, 19}}));
    GKSoundDestroyAll();
}

TEST_F(Explosives, ARocketOutOfAPipeFliesThreeStepsBeforeAContactCounts) {
    Part* rocket = Place(kRocket, 300, 200);
    rocket->activation = 1;
    rocket->frame = 5;
    // Leaving the pipe sets activation to 4, which counts down the steps during which a contact
    // does not burst the rocket.
    ExplosivePipeExit(Sim(), rocket, 0);
    EXPECT_EQ(rocket->activation, 4);
    for (int32_t n = 0; n < 3; ++n) {
        rocket->contact = rocket;
        RocketTick(Sim(), rocket);
        EXPECT_FALSE(rocket->shapeFlags & kShapeHidden) << n;
    }
    rocket->contact = rocket;
    RocketTick(Sim(), rocket);
    EXPECT_TRUE(rocket->shapeFlags & kShapeHidden);
}

TEST_F(Explosives, AWalkingCreatureTurnsAtAWallAndDiesWhenShot) {
    Part* walker = Place(kWalker, 200, 300);
    std::vector<int32_t> frames;
    // The walking loop 0..3 repeats while vx grows by 0x40 each step, to -0x140 after five steps.
    for (int32_t n = 0; n < 5; ++n) WalkerTick(Sim(), walker), frames.push_back(walker->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    EXPECT_EQ(walker->vx, -0x140) << "it speeds up to the left by 0x40 a step";
    walker->contact = walker;
    // A touch of its own turns it: frames 4 and 5 play, then walking resumes mirrored, with vx
    // 0x40 to the right.
    WalkerCollide(Sim(), walker);  // it ran into something
    frames.clear();
    for (int32_t n = 0; n < 4; ++n) WalkerTick(Sim(), walker), frames.push_back(walker->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{4, 5, 0, 1}));
    EXPECT_TRUE(walker->shapeFlags & kShapeMirrorX) << "it walks back";
    EXPECT_EQ(walker->vx, 0x40);

    Part* shot = Place(kShot, 230, 300);
    shot->contact = walker;
    // A shot touching the walker kills it, and the walker's own collide call afterwards must leave
    // activation at 2.
    WalkerCollide(Sim(), shot);
    WalkerCollide(Sim(), walker);  // its own touch later that frame does not undo the hit
    EXPECT_EQ(walker->activation, 2);
    WalkerTick(Sim(), walker);
    // Dying drops the outline, so the falling walker no longer collides, and leaves one explosion
    // at (-10, -12).
    EXPECT_EQ(walker->frame, 10);
    EXPECT_EQ(walker->outline, nullptr);
    EXPECT_EQ(ExplosionsFrom(200, 300), (Spots{{-10, -12}}));
    std::vector<int32_t> vy;
    for (int32_t n = 0; n < 10; ++n) WalkerTick(Sim(), walker), vy.push_back(walker->vy);
    EXPECT_EQ(vy.back(), 0x1000);
    EXPECT_GE(walker->frame, 12) << "it falls in its falling loop";
    // Below y 400 the falling walker is hidden.
    walker->y = 401;
    WalkerTick(Sim(), walker);
    EXPECT_TRUE(walker->shapeFlags & kShapeHidden);
    ResetMachine(Sim());
    EXPECT_NE(walker->outline, nullptr) << "the reset gives its outline back";
}

// With 60 rockets placed, 115 parts are free, fewer than the 240 that four explosions per rocket
// would need, so the pool runs out.
TEST_F(Explosives, SixtyRocketsBurstWithThePoolUsedUpAndSpentExplosionsAreReused) {
    std::vector<Part*> rockets;
    for (int32_t n = 0; n < 60; ++n) rockets.push_back(Place(kRocket, 10 * n, 200));
    for (Part* r : rockets) BurstRocket(Sim(), r);
    EXPECT_EQ(FreePartCount(Sim()), 0);
    EXPECT_EQ(CountOf(kExplosion, false), 175 - 60);
    // Each explosion is ticked until it hides, so every one of them is spent before the spawn
    // below.
    for (Part* p : Parts(Sim(), kListFixed))
        if (p->type == kExplosion)
            while (!(p->shapeFlags & kShapeHidden)) ExplosionTick(Sim(), p);
    // With no free part left, SpawnPartAt reuses a spent explosion, reset to frame 0 at the new
    // place and shown again.
    Part* again = SpawnPartAt(Sim(), kExplosion, 50, 50);
    ASSERT_NE(again, nullptr) << "a spent explosion is made again";
    EXPECT_EQ(std::pair(again->frame, again->x), std::pair(0, 50));
    EXPECT_FALSE(again->shapeFlags & kShapeHidden);
    // The reset frees every explosion made in the run, returning the pool to its 115 free parts.
    ResetMachine(Sim());
    EXPECT_EQ(CountOf(kExplosion, false) + CountOf(kExplosion, true), 0);
    EXPECT_EQ(FreePartCount(Sim()), 175 - 60);
}

TEST_F(Explosives, TheirFlagsFitWhatTheirHandlersAskOfThem) {
    struct Row {
        int32_t type;
        bool fixed;        // the explosion sets it off from the fixed list; else from the moving one
        uint32_t mirrors;  // the mirrors its Flip turns
        uint32_t play;
    };
    // clang-format off
    for (Row r : {Row{kExplosion, true, 0, 0}, {kShot, false, 0, 0},
                  {kFusedCharge, false, kRunMayMirrorX, 0x800C}, {kDoubleCharge, true, 0, 0},
                  {kImpactCharge, false, 0, 0}, {kRocket, false, kRunMayMirrorX | kRunMayMirrorY, 0x800C},
                  {kWalker, false, 0, 0}}) {
        // clang-format on
        const PartTypeRecord& rec = PartType(Sim(), r.type);
        // Explosion and double charge belong in the fixed list; the other types here in the moving
        // one.
        EXPECT_EQ(bool(rec.initRunFlags & kRunBelongsFixed), r.fixed) << r.type;
        EXPECT_EQ(rec.initRunFlags & (kRunMayMirrorX | kRunMayMirrorY), r.mirrors) << r.type;
        EXPECT_EQ(rec.initPlayFlags, r.play) << r.type;
    }
    // The two a light beam sets off are lit through their sensors.
    for (int32_t type : {kFusedCharge, kRocket})
        EXPECT_TRUE(Place(type, 100, 100)->playFlags & kPlaySensorLive) << type;
}

}  // namespace
