// Whole machines of balls, walls and ramps from the shipped data, run through the stepper.
#include <gtest/gtest.h>

#include "core/GKFileSource.h"
#include "platform/Files.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Fixture for whole machines. Sized builds a part in the same order as WallAt in the wall tests,
// and also stores the flips as the part's start shape.
class BallWallMachines : public ShippedPartSet {
protected:
    Part* Sized(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flips = 0) {
        Part* p = Place(type, x, y);
        p->width = w;
        p->height = h;
        p->shapeFlags |= flips;
        // Sets the starting shape flags to include the flips, as well as the current ones.
        p->startShapeFlags = p->shapeFlags;
        PartType(Sim(), type).Resized(Sim(), p);
        PartType(Sim(), type).RefreshShape(Sim(), p);
        UpdateBounds(Sim(), p);
        return p;
    }
};

// The ramp at x 40 is 64 wide, so its right edge is x 104. The pocket wall starts at x 400 and the
// floor's top is y 300. After 400 steps each ball must be past the ramp, inside the pocket and
// resting on the floor, with a one-pixel tolerance.
TEST_F(BallWallMachines, BallsOfThreeMaterialsRollDownARampIntoThePocket) {
    Sized(1, 0, 300, 560, 16);                 // the floor
    Sized(1, 400, 236, 16, 64);                // the pocket's far wall
    Sized(2, 40, 268, 64, 32, kShapeMirrorX);  // a ramp falling to the right
    // Ball types 0, 9 and 68 are dropped from heights 200, 150 and 100 over the ramp.
    Part* balls[] = {Place(0, 44, 200), Place(9, 48, 150), Place(68, 46, 100)};
    // Joined before the run so that the walls' corner codes are in place.
    JoinWalls(Sim(), nullptr);
    MachineRun(Sim(), MachineSettings{}, 400);
    for (Part* b : balls) {
        EXPECT_GT(b->x, 104) << "type " << b->type << " rolled off the ramp";
        EXPECT_LT(b->x + b->boxW, 401) << "type " << b->type << " stayed in the pocket";
        EXPECT_LE(b->y + b->boxH, 301) << "type " << b->type << " lies on the floor";
    }
    EXPECT_NE(balls[0]->frame, 0) << "the rolling ball turned its roll frames";
}

// Thick sides leave an inner span from x 72 (40 + 32) to x 327 (328 - 1), above the floor at y
// 300. The mirrored ramp at x 72 and the unmirrored one ending at x 328 (264 + 64) fill the two
// corners. The launch gives the ball a sideways speed, and it must stay within the inner span.
TEST_F(BallWallMachines, ABallStaysInABoxOfThickWallsAndRamps) {
    Sized(118, 40, 300, 320, 32);   // floor
    Sized(118, 40, 140, 32, 160);   // left side
    Sized(118, 328, 140, 32, 160);  // right side
    Sized(2, 72, 268, 64, 32, kShapeMirrorX);
    Sized(2, 264, 268, 64, 32);
    Part* ball = Place(0, 200, 150);
    ball->startX = 200;
    JoinWalls(Sim(), nullptr);
    // Keeps the level's air value and sets the second physics value to 272.
    Sim().context.SetLevelPhysics(Sim().context.levelHeader.air, 272);
    MachineSettings settings;
    settings.launch = [ball] { ball->vx = 3 << 9; };
    MachineRun(Sim(), settings, 400);
    EXPECT_GT(ball->x, 72);
    EXPECT_LT(ball->x + ball->boxW, 329);
    EXPECT_LE(ball->y + ball->boxH, 301);
}

}  // namespace
