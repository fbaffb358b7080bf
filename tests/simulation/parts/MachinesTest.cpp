// Whole machines of the gear, wheel and pipe types, run through the stepper.
#include <gtest/gtest.h>

#include <cstdlib>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/Pipes.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Registers only the types these machines use. The one-way pipe gets eight per-frame boxes:
// upright 38 x 96 for frames 0-3 and lying 96 x 38 for frames 4-7. It also gets two sequences,
// starting at frames 0 and 4.
class Machines : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kLargeGear).Round(32, 8).Fixed().Build();
        TypeBuilder(kCreatureWheel).Box(50, 30).AnimFrames(8).Sequences({{0, 1}, {4, 6}}).Build();
        TypeBuilder(kConveyor)
            .Box(96, 16)
            .Frames(5)
            .AnimFrames(16)
            .Sequences({{0, 1}, {3, 2}, {6, 3}, {9, 4}, {12, 5}, {15, 6}})
            .Build();
        TypeBuilder(kStraightPipe).Image(38, 96).Build();
        TypeBuilder(kElbowPipe).Box(64, 64).Frames(4).Build();
        std::vector<GKRect> boxes(4, GKRect{0, 0, 38, 96});
        boxes.insert(boxes.end(), 4, GKRect{0, 0, 96, 38});
        TypeBuilder(kOneWayPipe).Box(96, 96).Frames(2).Boxes(boxes).Sequences({{0, 1}, {4, 21}}).Build();
    }
    // ASSERT_TRUE inside a void helper ends only the helper on failure, so the calling test goes
    // on with an unbelted pair. JoinBelt's first argument is a fresh belt part at the origin.
    void Belt(Part* a, Part* b) { ASSERT_TRUE(JoinBelt(Place(kBelt, 0, 0), a, b)); }

    // A creature wheel, two meshed gears and a conveyor, belted in that order; a ball on the
    // conveyor; with `knock`, a ball falls onto the creature wheel.
    int32_t CarriedDistance(bool knock) {
        // CarriedDistance runs twice in one test, so each call empties the world first. Without
        // this, the second run would also hold the first run's parts.
        FreeAllParts(Sim());
        Part* wheel = Place(kCreatureWheel, 100, 300);
        Part* g1 = Place(kLargeGear, 200, 280);
        Part* g2 = Place(kLargeGear, 232, 280);
        Part* conveyor = Place(kConveyor, 230, 360);
        // The conveyor's size is set by hand, and UpdateBounds follows so its bounds are 96 x 16
        // before the belts and the ball are placed.
        conveyor->width = 96, conveyor->height = 16;
        UpdateBounds(Sim(), conveyor);
        Belt(wheel, g1);
        Belt(g2, conveyor);
        if (knock) Place(kRollingBallA, 120, 240);
        // The 16-pixel ball starts at x 280 with y 344, which is 360 - 16, on the conveyor's top.
        Part* carried = Place(kRollingBallA, 280, 344);
        MachineRun(Sim(), MachineSettings{}, 90);
        // A negative result means the ball was carried left. For example, a ball ending at x 235
        // gives -45, which passes the second check below.
        return carried->x - 280;
    }
};

TEST_F(Machines, ABallKnocksACreatureWheelWhoseBeltTurnsGearsRunningAConveyor) {
    EXPECT_EQ(CarriedDistance(false), 0) << "nothing turns by itself";
    EXPECT_LT(CarriedDistance(true), -40) << "the wheel turns the first gear, the second turns the other "
                                             "way and carries the ball left";
}

TEST_F(Machines, ABallFallsThroughAStraightPipeAnElbowAndAOneWayPipe) {
    Part* straight = Place(kStraightPipe, 200, 100);
    straight->width = 38, straight->height = 96;
    UpdateBounds(Sim(), straight);
    StraightPipeShape(Sim(), straight);
    Part* elbow = Place(kElbowPipe, 200, 196);
    elbow->frame = elbow->startFrame = 3;  // in going down at its top left, out going right
    Part* oneWay = Place(kOneWayPipe, 264, 228);
    oneWay->frame = oneWay->startFrame = 4;  // horizontal, pointing right
    Part* ball = Place(kRollingBallA, 211, 40);
    int32_t outFrames = 0;
    // The per-frame callback counts each frame in which the ball is marked out of play.
    MachineRun(Sim(), MachineSettings{}, 80,
               [&](int32_t, int32_t) { outFrames += (ball->playFlags & kPlayOutOfPlay) != 0; });
    // Each piece holds the ball out for its width plus height over 16, rounded down: 134 / 16 = 8,
    // 128 / 16 = 8 and 134 / 16 = 8, so 24 frames in all.
    EXPECT_EQ(outFrames, (38 + 96) / 16 + (64 + 64) / 16 + (96 + 38) / 16) << "each piece's length in frames";
    // The bound is 264 + 96 - 32 = 328, inside the one-way pipe's last 32 pixels.
    EXPECT_GT(ball->x, 264 + 96 - 32) << "it left the one-way pipe's far end";
    EXPECT_GT(ball->vx, 0) << "moving right";
}

}  // namespace
