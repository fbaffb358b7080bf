#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

struct StackCase {
    const char* name;
    int32_t gap;                  // of the lower ball above the floor
    int32_t apart;                // of the upper ball above the lower
    Fix9 lowerSpeed, upperSpeed;  // given after the run began (0: left as the frames left them)
    int32_t frames;               // run before the move pass
    // The upper ball stands still on its pixel, no longer resting, so that its first collision
    // asks the grid nothing, and a part placed before the pass changes the grid's walk.
    bool still;
    bool taken;
};

// What one move pass leaves in the two balls.
struct PassResult {
    Part upper, lower;
    int64_t kept = 0;
};

class KeptCollisionTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        ASSERT_TRUE(AllocPushQueue(Sim(), kPushQueueNodes));
    }
    void TearDown() override {
        EndCollisionGrid(Sim());
        SimTest::TearDown();
    }

    // The frame step's move pass over the two balls, the upper first or the lower: gravity, then
    // each moves unless it was moved already, out of another's way.
    static PassResult MovePass(Part* upper, Part* lower, bool topDown) {
        Part* first = topDown ? upper : lower;
        Part* second = topDown ? lower : upper;
        SnapshotParts(Sim());
        for (Part* p : {first, second}) {
            ApplyGravity(Sim(), p);
            p->runFlags &= ~(kRunContactResolved | kRunMoved);
        }
        InvalidateCollisionGrid(Sim());
        BeginCollisionGrid(Sim());
        Sim().keptCollisions = 0;
        for (Part* p : {first, second})
            if (!(p->runFlags & kRunMoved)) MovePart(Sim(), p);
        EndCollisionGrid(Sim());
        return {*upper, *lower, Sim().keptCollisions};
    }
};

// Two square balls one on the other above a floor. Walked top-down, the upper ball meets the lower
// one, which has still to move, and is put back; it takes its first collision again when the
// lower ball's move left it where it was read (it rests on the floor), keeping the place in the
// grid's walk that the lower ball's query gave it, and collides again when the lower ball fell on. Either way
// both end byte for byte as the same pass walked bottom-up, where no ball is put back.
TEST_F(KeptCollisionTest, APutBackBallEndsAsWalkedBottomUp) {
    const StackCase cases[] = {
        {"resting on a ball resting on the floor", 0, 0, 0, 0, 40, false, true},
        {"standing still on a ball resting on the floor", 0, 0, 0, 0, 40, true, true},
        {"falling onto a ball falling free", 200, 4, 1 << kFix9Shift, 8 << kFix9Shift, 0, false, false},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSimWorld(Sim());
        ASSERT_TRUE(AllocPartPool(Sim(), 175));
        ASSERT_TRUE(AllocPushQueue(Sim(), kPushQueueNodes));
        const int32_t floorType = TypeBuilder(103).Box(200, 10).Fixed().Build();
        const int32_t ballType = TypeBuilder(9).Box(12, 12).Moving().Build();
        Place(floorType, 0, 100);
        Part* lower = Place(ballType, 90, 100 - 12 - c.gap);
        Part* upper = Place(ballType, 90, 100 - 24 - c.gap - c.apart);
        BeginMachineRun(Sim(), MachineSettings{});
        for (int32_t f = 0; f < c.frames; ++f) StepMachine(Sim());
        if (c.lowerSpeed) lower->vy = c.lowerSpeed;
        if (c.upperSpeed) upper->vy = c.upperSpeed;
        if (c.still) {
            upper->runFlags &= ~kRunResting;
            upper->vx = upper->vy = 0;
            upper->fixX = upper->x << kFix9Shift;
            upper->fixY = upper->y << kFix9Shift;
            Place(floorType, 300, 300);
        }
        const Part upperBefore = *upper, lowerBefore = *lower;

        const PassResult bottomUp = MovePass(upper, lower, false);
        *upper = upperBefore;
        *lower = lowerBefore;
        const PassResult topDown = MovePass(upper, lower, true);

        EXPECT_EQ(bottomUp.kept, 0);
        EXPECT_EQ(topDown.kept, c.taken ? 1 : 0);
        EXPECT_EQ(topDown.upper.contact, lower) << "the upper ball meets the lower one";
        EXPECT_EQ(topDown.upper.y, bottomUp.upper.y);
        ASSERT_GE(upper->gridSlot, 0);
        EXPECT_EQ(CollisionGridOf(Sim()).slots[size_t(upper->gridSlot)].part, upper)
            << "its place in the grid's walk";
        EXPECT_EQ(std::memcmp(&topDown.upper, &bottomUp.upper, sizeof(Part)), 0) << "upper ball";
        EXPECT_EQ(std::memcmp(&topDown.lower, &bottomUp.lower, sizeof(Part)), 0) << "lower ball";
    }
}

}  // namespace
