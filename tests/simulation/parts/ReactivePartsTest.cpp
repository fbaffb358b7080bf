/*
 * Exercises the parts that react to touches, pokes, triggers and their own ticks: the springboard,
 * eight-way pusher and catcher, hopping creature, letter block, countdown ram, flame, puffer and
 * popper. The ReactiveParts fixture builds every type these tests use in SetUp. Its Touch, Mirror
 * and Tick helpers call straight into a type record's Collide, RefreshShape and Tick handlers, so
 * each test drives one handler at a time without a full machine step. Table-driven tests call
 * FreeAllParts at the top of each row, so no part outlives its row. A DrawTest fixture then checks
 * the rendered pixels of the letter block and of a falling creature.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/GKAnim.h"
#include "graphics/GKAnimWriter.h"
#include "graphics/GKColor.h"
#include "graphics/GKFont.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/FireParts.h"
#include "simulation/parts/Pushers.h"
#include "simulation/parts/SmallCreatures.h"
#include "simulation/parts/Triggers.h"
#include "simulation/world/KogAnim.h"

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/graphics/GKTextTestFonts.h"
#include "tests/simulation/DrawTestFixture.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/Png.h"
#include "tests/support/RecordingSoundDevice.h"
#include "tests/support/TestEnv.h"

namespace {

// Type ids this file builds itself: a moving 32x16 carrier that a creature ignores, a fixed 32x64
// wall block for the hop tests, and a moving 16x16 box whose sensor the flame test lights.
constexpr int32_t kLiftCarrierType = 11, kBlock = 103, kSensorPart = 19;

using Points = std::vector<std::pair<int32_t, int32_t>>;

// An octagon round (cx, cy) whose edge 0 is its top, wound clockwise.
Points Octagon(int32_t cx, int32_t cy, int32_t r) {
    Points p;
    for (int32_t k = 0; k < 8; ++k) {
        // Angles start at -22.5 degrees and step by 45. Since x uses sin and y uses minus cos,
        // angle 0 points straight up on a y-down screen and angles grow clockwise. For k 0 and 1
        // the angles are -22.5 and 22.5, so both points share one y and edge 0 is the flat top.
        // With Octagon(39, 38, 32) those two points are (27, 8) and (51, 8).
        double a = (-22.5 + 45.0 * k) * M_PI / 180.0;
        p.push_back({static_cast<int32_t>(std::lround(cx + r * std::sin(a))),
                     static_cast<int32_t>(std::lround(cy - r * std::cos(a)))});
    }
    return p;
}

// Builds the part types before each test and wraps their handlers. Each builder call sets a type's
// shape (round, box or polygon), its motion, outline frames, mirror variants and animation
// sequences, and the frame numbers the tests expect depend on these.
class ReactiveParts : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // Mass 100 matters: the ram test expects a throw speed of 4096 for this mass, and the
        // puffer test divides its push by a changed mass.
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Mass(100).Build();
        TypeBuilder(kLiftCarrierType).Box(32, 16).Moving().Build();
        TypeBuilder(kBlock).Box(32, 64).Fixed().Build();
        TypeBuilder(kSensorPart).Box(16, 16).Moving().Build();
        // The five points make edge 0 the flat lip from (0, 12) to (36, 12) and edge 1 the slope
        // down to (44, 20). The tests throw from edge 0 and get an ordinary bounce from edge 1.
        TypeBuilder(kSpringboard)
            .Points(45, 34, {{0, 12}, {36, 12}, {44, 20}, {44, 33}, {0, 33}})
            .Variants(kPartVariantX)
            .AnimFrames(3)
            .Build();
        // Eight outline frames give one outline per orientation, and 56 animation frames give
        // seven per orientation, which is why the tests select orientation o with frame 7 * o.
        TypeBuilder(kEightWayPusher).Points(80, 76, Octagon(39, 38, 32)).Frames(8).AnimFrames(56).Build();
        // Frames 0-7 are the empty catcher in each orientation and 8-15 the full one: catching
        // moves frame 3 to 11, and frame 12 uses outline 4.
        TypeBuilder(kEightWayCatcher).Points(48, 48, Octagon(24, 24, 24)).Frames(8).AnimFrames(16).Build();
        // Plain: rest 0, idles 1, 3, 5, startle 7-9, hop 10-13; fed from 14 the same.
        TypeBuilder(kHoppingCreature)
            .Points(32, 28, {{4, 6}, {26, 6}, {31, 14}, {28, 27}, {4, 27}, {0, 14}})
            .Variants(kPartVariantX)
            .AnimFrames(28)
            .Sequences({{0, 1},
                        {1, 8},
                        {3, 7},
                        {5, 6},
                        {7, 4},
                        {10, 5},
                        {14, 9},
                        {15, 11},
                        {17, 12},
                        {19, 13},
                        {21, 14},
                        {24, 10}})
            .Build();
        // Frame 0 is the unlit block and frame 1 the lit one.
        TypeBuilder(kLetterBlock).Box(48, 28).AnimFrames(2).Build();
        // Idle 0, the display to 10, the stroke from 11: the first strike at 13, the end at 16.
        TypeBuilder(kCountdownRam)
            .Points(48, 40,
                    {{6, 0}, {42, 0}, {45, 1}, {47, 4}, {47, 39}, {0, 39}, {0, 6}, {1, 3}, {3, 1}, {5, 0}})
            .Frames(2)
            .Variants(kPartVariantX)
            .AnimFrames(17)
            .Sequences({{0, 1}, {11, 35}, {12, 19}, {16, 20}})
            .Build();
        TypeBuilder(kFlame).Box(24, 32).Moving().AnimFrames(8).Sequences({{0, 1}, {2, 2}}).Build();
        // With full animations the idle run loops over 0-3; the pop runs 4-8 and rests on 8, as
        // the popper test shows.
        TypeBuilder(kPopper).Box(32, 32).AnimFrames(9).Sequences({{0, 1}, {4, 2}, {8, 3}}).Build();
        // Three outline frames: the rest, the puff at frame 1, and frame 2 that the puffer ends on
        // after two puffs.
        TypeBuilder(kPuffer)
            .Points(48, 32, {{0, 8}, {26, 8}, {47, 16}, {47, 24}, {0, 31}})
            .Frames(3)
            .Variants(kPartVariantX)
            .AnimFrames(3)
            .Build();
        // A fixed box that the puffer's push starts as a timed motor.
        TypeBuilder(kTimedMotor).Box(40, 40).Fixed().AnimFrames(4).Build();
        // The wheel that the ram's strike starts.
        TypeBuilder(kCreatureWheel).Box(48, 32).Fixed().AnimFrames(8).Sequences({{0, 1}, {4, 6}}).Build();
    }
    // The mover touches the part on its edge (as the mover's contact edge) at the angle.
    static int32_t Touch(Part* mover, Part* part, int32_t edge, uint16_t angle = 0) {
        // Collide reads the contact part, edge and angle from the mover, so these are set first.
        // The helper returns the handler's result unchanged, and tests check it: 0 for a
        // springboard throw or a popper set off, 1 for an ordinary contact.
        mover->contact = part;
        mover->contactEdge = edge;
        mover->contactAngle = angle;
        return PartType(Sim(), part->type).Collide(Sim(), mover);
    }
    static void Mirror(Part* part) {
        // The flag is set before RefreshShape and UpdateBounds run, so the shape and the bounds
        // are both rebuilt for the mirrored part.
        part->shapeFlags |= kShapeMirrorX;
        PartType(Sim(), part->type).RefreshShape(Sim(), part);
        UpdateBounds(Sim(), part);
    }
    static void Tick(Part* part) {
        // Saving prevFrame first lets a handler compare the new frame with the one the step
        // started on; the picture test does the same by hand before HopperTick.
        part->prevFrame = part->frame;
        PartType(Sim(), part->type).Tick(Sim(), part);
    }
};

TEST_F(ReactiveParts, ASpringboardThrowsByWhereABallLandsOnItsLip) {
    // Each row puts the ball at a horizontal offset on the lip of a plain or mirrored board and
    // gives the velocity the throw must produce. Nearer the spring the throw is more nearly
    // vertical: vx goes -6144, -3584, -1024, -512 for dx 0, 10, 20, 28.
    struct Row {
        int32_t dx;  // the ball's x from the board's
        bool mirrored;
        Fix9 vx, vy;
    };
    // clang-format off
    const Row rows[] = {
        {-20, false, -8192, -6144},  // past the far end: the throw is limited
        {0,   false, -6144, -8192},
        {10,  false, -3584, -9728},
        {20,  false, -1024, -7168},
        {28,  false, -512,  -6656},  // beside the spring: nearly straight up
        {20,  true,  4096,  -10240},  // held to the terminal speed
        {0,   true,  512,   -6656},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Emptying the pool means each row starts with only its own board and ball.
        FreeAllParts(Sim());
        Part* board = Place(kSpringboard, 200, 200);
        if (r.mirrored) Mirror(board);
        Part* ball = Place(kRollingBallA, 200 + r.dx, 184);
        // On a mirrored board the lip has another edge number; MirrorMappedEdge(0, 5) gives the
        // number that edge 0 takes on a mirrored five-point outline. A throw returns 0.
        EXPECT_EQ(Touch(ball, board, r.mirrored ? MirrorMappedEdge(0, 5) : 0), 0) << r.dx;
        // The steepest throws are held to the ball's terminal speed.
        Fix9 top = PartType(Sim(), kRollingBallA).terminalSpeed;
        // std::max keeps the less negative of the row's vy and minus the terminal speed. So the
        // mirrored dx 20 row's -10240 holds only if the ball's terminal speed allows it.
        EXPECT_EQ(std::pair(ball->vx, ball->vy), std::pair(r.vx, std::max(r.vy, -top)))
            << r.dx << (r.mirrored ? " mirrored" : "");
        // Every row, clamped or not, lands between these two vertical speeds.
        EXPECT_GE(ball->vy, -10240);
        EXPECT_LE(ball->vy, -6144);
        // A throw sets the board's activation to 1, which starts the flex that the next test ticks
        // through.
        EXPECT_EQ(board->activation, 1);
    }
    FreeAllParts(Sim());
    Part* board = Place(kSpringboard, 200, 200);
    // At x 236 the 16-wide ball lies over the slope right of the lip (36 to 52 of the board), not
    // over the lip.
    Part* ball = Place(kRollingBallA, 236, 190);
    EXPECT_EQ(Touch(ball, board, 1), 1) << "off the lip it is an ordinary bounce";
    // An ordinary bounce leaves the ball's velocity as the touch found it, here zero.
    EXPECT_EQ(std::pair(ball->vx, ball->vy), std::pair(0, 0));
    // Mirroring the board while the ball stays put: only the mapped edge number decides, and the
    // touch throws again.
    Mirror(board);
    EXPECT_EQ(Touch(ball, board, MirrorMappedEdge(0, 5)), 0) << "the mirrored lip's edge is mapped";
}

TEST_F(ReactiveParts, ASpringboardThrowsWhatLiesAboveItsDiagonalAndPokesTheRest) {
    Part* board = Place(kSpringboard, 200, 200);
    Part* lander = Place(kRollingBallA, 210, 184);
    Part* above = Place(kRollingBallA, 205, 210);  // dy 10, dx 28: above the diagonal
    Part* high = Place(kRollingBallA, 225, 195);   // dy -5
    Part* below = Place(kRollingBallA, 222, 215);  // dy 15, dx 11: below it, poked (a ball ignores pokes)
    Part* popper = Place(kPopper, 195, 205);       // a fixed part on the board is poked
    // Only the lander touches the board, yet the throw reaches every part over the board: those
    // above its diagonal are thrown and the rest are poked.
    Touch(lander, board, 0);
    EXPECT_LT(above->vy, 0);
    EXPECT_LT(high->vy, 0);
    EXPECT_EQ(std::pair(below->vx, below->vy), std::pair(0, 0));
    // Frame 4 starts the popper's pop sequence.
    EXPECT_EQ(popper->frame, 4) << "poked: set off";
    std::vector<int32_t> frames;
    // Ticks the board five times after the throw; the comma operator ticks first and then records
    // the frame.
    for (int32_t n = 0; n < 5; ++n) Tick(board), frames.push_back(board->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 2, 0, 0})) << "it flexes for three steps";
    // Once the flex is back at frame 0, the activation has dropped to 0.
    EXPECT_EQ(board->activation, 0);
}

// In each of the eight orientations, only a touch from the front starts the pusher, and it then
// strikes a ball on its ray at the third frame of its stroke.
TEST_F(ReactiveParts, APusherStartsFromTheFrontOnlyAndStrikesAlongItsRayInEachOrientation) {
    struct Ray {
        int32_t mx, my, fx, fy;
    };
    // Muzzle (mx, my) and far point (fx, fy) of the ray, relative to the pusher's origin, one per
    // orientation, going clockwise from the right.
    const Ray rays[8] = {{69, 38, 97, 38},  {60, 58, 81, 79}, {39, 60, 39, 96},  {19, 58, -2, 79},
                         {10, 38, -20, 38}, {19, 18, -2, -3}, {39, 10, 39, -20}, {60, 18, 81, -3}};
    for (int32_t o = 0; o < 8; ++o) {
        FreeAllParts(Sim());
        Part* pusher = Place(kEightWayPusher, 300, 300);
        // Setting both frame and startFrame to 7 * o selects orientation o, and PusherShape then
        // sets the outline for it.
        pusher->frame = pusher->startFrame = 7 * o;
        PusherShape(Sim(), pusher);
        const Ray& r = rays[o];
        // A ball on the ray, beyond the muzzle, and one behind the pusher.
        int32_t bx = 300 + (r.mx + r.fx) / 2 + (r.fx - r.mx) / 4 - 8,
                by = 300 + (r.my + r.fy) / 2 + (r.fy - r.my) / 4 - 8;
        // The expressions above put the ball's centre three quarters of the way from muzzle to far
        // point, and the -8 turns that centre into the 16-wide ball's corner. For o 0: 300 + 83 +
        // 7 - 8 = 382 and 300 + 38 + 0 - 8 = 330, so the centre is (390, 338), on the ray from 369
        // to 397.
        Part* ball = Place(kRollingBallA, bx, by);
        // Angles are 16-bit turns, so 0x2000 is an eighth. The front angle turns back one eighth
        // per orientation, and the back angle is half a turn from it: for o 1, front is 0xE000 and
        // back 0x6000.
        uint16_t front = u16(-o * 0x2000), back = u16(0x8000 - o * 0x2000);
        // Touch returns 1 from either side; only the activation shows whether the pusher started.
        EXPECT_EQ(Touch(ball, pusher, 0, back), 1);
        EXPECT_EQ(pusher->activation, 0) << "from behind: " << o;
        EXPECT_EQ(Touch(ball, pusher, 0, front), 1);
        // Starting moves the frame one step into the orientation's stroke.
        EXPECT_EQ(std::pair(pusher->activation, pusher->frame), std::pair(1, 7 * o + 1)) << o;
        Tick(pusher);
        EXPECT_EQ(std::pair(ball->vx, ball->vy), std::pair(0, 0)) << "no strike before the third frame";
        Tick(pusher);
        EXPECT_EQ(pusher->frame, 7 * o + 3);
        // The struck speed must be within 8 of 7168. Its direction is checked by the cosine with
        // the ray, which must exceed 0.7, that is within about 45 degrees.
        double speed = std::hypot(ball->vx, ball->vy);
        EXPECT_NEAR(speed, 7168, 8) << o;
        double along = (ball->vx * (r.fx - r.mx) + ball->vy * (r.fy - r.my)) /
                       (speed * std::hypot(r.fx - r.mx, r.fy - r.my));
        EXPECT_GT(along, 0.7) << "struck away along the ray: " << o;
        // Four ticks are one more than the stroke needs to go from 7o+3 to 7o+6, so the check also
        // shows that the pusher stays there.
        for (int32_t n = 0; n < 4; ++n) Tick(pusher);
        EXPECT_EQ(std::pair(pusher->activation, pusher->frame), std::pair(0, 7 * o + 6))
            << "rests at the stroke's end";
    }
}

TEST_F(ReactiveParts, ThePusherStrikesOnlyAPartWhoseFacingEdgeItsRayCrosses) {
    Part* pusher = Place(kEightWayPusher, 300, 300);
    PusherShape(Sim(), pusher);
    // The ray (369, 338) to (397, 338) starts inside this ball: it crosses only its far side.
    Part* astride = Place(kRollingBallA, 361, 330);
    // This ball starts at 400, past the ray's far point at 397.
    Part* beyond = Place(kRollingBallA, 400, 330);
    Part* hidden = Place(kRollingBallA, 380, 330);
    // A hidden part lies on the ray as well.
    hidden->shapeFlags |= kShapeHidden;
    // PusherStrike is called directly with the pusher in its placed orientation, so the ray runs
    // right along y 338.
    PusherStrike(Sim(), pusher);
    EXPECT_EQ(std::pair(astride->vx, astride->vy), std::pair(0, 0));
    EXPECT_EQ(std::pair(beyond->vx, beyond->vy), std::pair(0, 0)) << "past the far point";
    EXPECT_EQ(std::pair(hidden->vx, hidden->vy), std::pair(0, 0));
    // The ray crosses the left, facing edge of a ball whose box starts at 376.
    Part* near = Place(kRollingBallA, 376, 330);
    Part* far = Place(kRollingBallA, 388, 330);  // behind the near one on the ray
    PusherStrike(Sim(), pusher);
    EXPECT_GT(near->vx, 7000);
    EXPECT_GT(far->vx, 7000) << "each part has the whole ray to itself";
    // kFlipTurn steps to the next orientation, seven frames on, and moves startFrame with it.
    PusherFlip(Sim(), pusher, kFlipTurn);
    EXPECT_EQ(std::pair(pusher->frame, pusher->startFrame), std::pair(7, 7));
    // Frame 49 is orientation 7, the last.
    pusher->frame = 49;
    PusherFlip(Sim(), pusher, kFlipTurn);
    EXPECT_EQ(pusher->frame, 0) << "the last orientation turns back to the first";
}

TEST_F(ReactiveParts, ACatcherSwallowsWhatEntersItsMouthAndShowsItselfFull) {
    Part* catcher = Place(kEightWayCatcher, 300, 300);
    // Frame 3 is the empty catcher in orientation 3; CatcherShape sets its outline.
    catcher->frame = 3;
    CatcherShape(Sim(), catcher);
    // Two balls share one spot so that the second arrives at a catcher that is already full; the
    // third is off to the side.
    Part* first = Place(kRollingBallA, 310, 280);
    Part* second = Place(kRollingBallA, 310, 280);
    Part* side = Place(kRollingBallA, 350, 310);
    // A part touching edge 0 here is swallowed: it is hidden, and the catcher moves 8 frames on to
    // its full look, 3 to 11.
    EXPECT_EQ(Touch(first, catcher, 0), 1);
    EXPECT_TRUE(first->shapeFlags & kShapeHidden);
    EXPECT_EQ(catcher->frame, 11);
    EXPECT_EQ(Touch(second, catcher, 0), 1);
    EXPECT_TRUE(second->shapeFlags & kShapeHidden);
    EXPECT_EQ(catcher->frame, 11) << "full stays full";
    // Edge 2 is not the mouth: the part stays visible, though Touch still returns 1.
    EXPECT_EQ(Touch(side, catcher, 2), 1);
    EXPECT_FALSE(side->shapeFlags & kShapeHidden);
    // Turning keeps the full look and moves to the next orientation: 11 becomes 12, whose outline
    // is that of orientation 12 - 8 = 4.
    CatcherFlip(Sim(), catcher, kFlipTurn);
    EXPECT_EQ(catcher->frame, 12);
    EXPECT_EQ(catcher->outline, PartType(Sim(), kEightWayCatcher).outlines->Frame(4));
    // From orientation 7 a turn wraps round to 0.
    catcher->frame = 7;
    CatcherFlip(Sim(), catcher, kFlipTurn);
    EXPECT_EQ(catcher->frame, 0);
}

class HoppingCreature : public ReactiveParts {
protected:
    // prevY is set to y so the first tick sees no fall; tests that want a fall set prevY above y
    // before each tick.
    Part* Creature(int32_t x) {
        Part* c = Place(kHoppingCreature, x, 300);
        c->prevY = c->y;
        return c;
    }
};

TEST_F(HoppingCreature, IsStartledByATouchOrATriggerButNotByALiftCarrier) {
    Part* c = Creature(200);
    Part* carrier = Place(kLiftCarrierType, 100, 100);
    // The carrier type's touch returns 1 but leaves the creature at rest frame 0.
    EXPECT_EQ(Touch(carrier, c, 0), 1);
    EXPECT_EQ(c->frame, 0);
    Part* ball = Place(kRollingBallA, 180, 300);
    // A ball's touch moves the creature to frame 7, the plain variant's startle, and leaves value
    // at 0.
    EXPECT_EQ(Touch(ball, c, 0), 1);
    EXPECT_EQ(std::pair(c->frame, c->value), std::pair(7, 0));
    c->frame = 17;  // a fed creature idling
    Part* flame = Place(kFlame, 200, 330);
    // A trigger from the flame startles the creature just as a touch does; in the fed variant the
    // startle lies 14 frames on, so frame 7 becomes 21.
    TriggerPartsInArea(Sim(), flame, -10, 40, -40, 0);
    EXPECT_EQ(c->frame, 21) << "the fed variant's startle";
}

// Each row startles a creature at x 200 and ticks it 13 times. It hops 44 px the way it faces; it
// turns round if a wall is ahead and stays put if both sides are blocked.
TEST_F(HoppingCreature, HopsFortyFourPixelsAwayAfterItsFright) {
    struct Row {
        const char* what;
        std::vector<int32_t> walls;  // x of 32-wide blocks
        bool mirrored;
        int32_t x, frame;
        bool turned;
    };
    // clang-format off
    const Row rows[] = {
        {"free",          {},         false, 244, 10, false},
        {"mirrored",      {},         true,  156, 10, false},
        {"wall ahead",    {250},      false, 156, 10, true},
        {"boxed in",      {250, 130}, false, 200, 0,  false},
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        // Blocks at y 280 are 64 tall, so they span the creature's 28 rows at y 300.
        for (int32_t wx : r.walls) Place(kBlock, wx, 280);
        Part* c = Creature(200);
        if (r.mirrored) Mirror(c);
        // StartleHopper starts the fright without a touch.
        StartleHopper(Sim(), c);
        std::vector<int32_t> frames;
        for (int32_t n = 0; n < 13; ++n) Tick(c), frames.push_back(c->frame);
        // The first four ticks alternate between 8 and 9 inside the startle run, before the hop.
        EXPECT_EQ(std::vector<int32_t>(frames.begin(), frames.begin() + 4),
                  (std::vector<int32_t>{8, 9, 8, 9}))
            << r.what << ": the startle loops";
        // Free: 200 + 44 = 244. Mirrored, or turned by the wall at 250: 200 - 44 = 156. Boxed in
        // by the block at 130 too: it stays at 200 and ends on rest frame 0 instead of the hop's
        // 10.
        EXPECT_EQ(std::pair(c->x, c->frame), std::pair(r.x, r.frame)) << r.what;
        // The fixed-point x must equal x shifted by kFix9Shift, so the hop leaves no fraction
        // behind.
        EXPECT_EQ(c->fixX, c->x << kFix9Shift) << r.what;
        // The mirror bit ends up flipped exactly when the creature turned.
        EXPECT_EQ(bool(c->shapeFlags & kShapeMirrorX), r.mirrored != r.turned) << r.what;
    }
}

TEST_F(HoppingCreature, AfterFallingForMoreThanFiveFramesShowsItsStartleUntilItLands) {
    Part* c = Creature(200);
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 8; ++n) {
        // A prevY four above y tells the tick that the creature moved down 4 px since the last
        // step.
        c->prevY = c->y - 4;
        Tick(c);
        frames.push_back(c->frame);
    }
    // Five falling frames show nothing; the sixth shows the startle 7, and then it holds 8.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, 0, 0, 7, 8, 8}));
    EXPECT_TRUE(c->shapeFlags & kShapeMirrorY) << "the falling mark";
    // Setting the touch run flags by hand gives the tick the contact it reads.
    c->runFlags |= kRunTouchingMoving;
    Tick(c);
    EXPECT_EQ(c->frame, 8) << "only a fixed part ends the fall";
    c->runFlags |= kRunTouchingFixed;
    Tick(c);
    // Landing returns the creature to rest frame 0 and clears the falling mark.
    EXPECT_EQ(c->frame, 0);
    EXPECT_FALSE(c->shapeFlags & kShapeMirrorY);
}

TEST_F(HoppingCreature, RestingItHopsAwayFromAPopperAheadAndEatsAFleeingCreatureAtItsMouth) {
    // Type 42 is built here as a small moving box for the creature to eat.
    TypeBuilder(42).Box(24, 16).Moving().Build();
    Part* c = Creature(200);
    // While resting, its tick looks ahead for a popper and for prey.
    c->runFlags |= kRunResting;
    Part* popper = Place(kPopper, 320, 300);  // 88 px ahead: within 96
    Tick(c);
    // The hop takes it from 200 to 244 and to frame 10.
    EXPECT_EQ(std::pair(c->x, c->frame), std::pair(244, 10));
    FreeAllParts(Sim());
    c = Creature(200);
    c->runFlags |= kRunResting;
    popper = Place(kPopper, 330, 300);  // 98 px ahead
    Tick(c);
    // At 98 px the idle popper is out of range, so it does not hop.
    EXPECT_EQ(c->x, 200);
    // Set off, the same popper now makes the creature hop on its next tick.
    PopperSetOff(Sim(), popper);
    Tick(c);
    EXPECT_EQ(c->x, 244) << "a popped popper reaches 292";
    FreeAllParts(Sim());
    c = Creature(200);
    c->runFlags |= kRunResting;
    Part* food = Place(42, 230, 320);  // dx 46, dy 20: at its mouth
    Tick(c);
    // Eaten prey is hidden, and frame 14 is the fed variant's rest.
    EXPECT_TRUE(food->shapeFlags & kShapeHidden);
    EXPECT_EQ(c->frame, 14) << "fed";
}

TEST_F(ReactiveParts, ALetterBlockLightsOnlyWhenTouchedOnTop) {
    // The device records the id of each sound call; GKSoundDestroyAll at the end tears the sound
    // down.
    auto* device = new RecordingSoundDevice(3000, 300);
    Part* block = Place(kLetterBlock, 100, 100);
    // A newly placed letter block holds 'A' in its value.
    EXPECT_EQ(block->value, 'A');
    Part* ball = Place(kRollingBallA, 110, 84);
    // Edge 1 is not its top: it does not light and no sound plays.
    EXPECT_EQ(Touch(ball, block, 1), 1);
    EXPECT_EQ(std::pair(block->activation, block->frame), std::pair(0, 0));
    EXPECT_TRUE(device->calls.empty());
    // Edge 0 lights it: activation 1, the lit frame 1, redraw code 2 and one sound.
    EXPECT_EQ(Touch(ball, block, 0), 1);
    EXPECT_EQ(std::pair(block->activation, block->frame), std::pair(1, 1));
    EXPECT_EQ(block->redrawCode, 2);
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].id, 3136u);
    // A second touch on top plays no further sound.
    Touch(ball, block, 0);
    EXPECT_EQ(device->calls.size(), 1u) << "once";
    GKSoundDestroyAll();
}

TEST_F(ReactiveParts, ARamCountsDownByThreeFramesEveryTwentyAndStrikesThreeTimesFurther) {
    auto* device = new RecordingSoundDevice(3000, 300);
    Part* ram = Place(kCountdownRam, 100, 200);
    Part* ball = Place(kRollingBallA, 100, 100);
    EXPECT_EQ(Touch(ball, ram, 3), 1);
    EXPECT_EQ(ram->activation, 0) << "only edge 0, or edge 8 from above";
    // On edge 8 the angle decides: 0x2000, an eighth of a turn, is refused, and 0 starts the ram.
    Touch(ball, ram, 8, 0x2000);
    EXPECT_EQ(ram->activation, 0);
    Touch(ball, ram, 8, 0);
    EXPECT_EQ(ram->activation, 1);
    EXPECT_EQ(ram->outline, PartType(Sim(), kCountdownRam).outlines->Frame(1)) << "the active outline";
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].id, 3237u);
    // Balls at the three reaches (the strike area starts 48 px right of the ram), a popper and a
    // creature wheel.
    Part* near = Place(kRollingBallA, 150, 220);
    Part* middle = Place(kRollingBallA, 166, 220);
    Part* far = Place(kRollingBallA, 188, 220);
    Part* popper = Place(kPopper, 190, 210);
    Part* wheel = Place(kCreatureWheel, 140, 216);
    std::vector<std::pair<int32_t, int32_t>> counts;  // (tick, frame) at each count sound
    std::vector<std::vector<bool>> struck;
    // Over 80 ticks, any tick that adds a sound must add the count sound, and its tick and frame
    // are kept. Ticks 63-67 record which of the three balls has been struck.
    for (int32_t n = 1; n <= 80; ++n) {
        size_t before = device->calls.size();
        Tick(ram);
        if (device->calls.size() > before) {
            EXPECT_EQ(device->calls.back().id, 3137u);
            counts.push_back({n, ram->frame});
        }
        if (n >= 63 && n <= 67) struck.push_back({near->vx != 0, middle->vx != 0, far->vx != 0});
    }
    // The counts fall at ticks 22, 42 and 62, each one three frames on from the last.
    EXPECT_EQ(counts, (std::vector<std::pair<int32_t, int32_t>>{{22, 5}, {42, 8}, {62, 11}}));
    // Tick 63 moves to 12, 64 to 13 (the first strike), then 14, 15 and the end 16.
    EXPECT_EQ(struck, (std::vector<std::vector<bool>>{{false, false, false},
                                                      {true, false, false},
                                                      {true, true, false},
                                                      {true, true, true},
                                                      {true, true, true}}));
    // After the stroke the ram stays on its end frame 16.
    EXPECT_EQ(ram->frame, 16);
    EXPECT_EQ(near->vx, 4096) << "the throw speed of mass 100";
    // Besides throwing the balls, the strike pokes the popper into its pop and starts the creature
    // wheel.
    EXPECT_EQ(popper->frame, 4) << "set off";
    EXPECT_NE(wheel->activation, 0) << "started";
    GKSoundDestroyAll();
}

TEST_F(ReactiveParts, TheRamsStrikesReach13Then34Then55PixelsPastItsFront) {
    struct Row {
        bool mirrored;
        int32_t left;    // of a 16-wide ball beside the ram at x 100 (its front at 148, mirrored at 100)
        int32_t strike;  // the first strike that reaches it, -1 none
    };
    // clang-format off
    const Row rows[] = {
        {false, 160, 0}, {false, 161, 1}, {false, 181, 1}, {false, 182, 2}, {false, 202, 2}, {false, 203, -1},
        {true,  72,  0}, {true,  71,  1}, {true,  51,  1}, {true,  50,  2}, {true,  30,  2}, {true,  29,  -1},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Each row places one ball and ticks an already active ram until the ball moves, and frame
        // - 13 turns the striking frame into the strike index. Strike 0 reaches a ball whose left
        // edge is at most 160, 12 px past the front at 148. Strike 1 reaches to 181 and strike 2
        // to 202, 21 px more each time, and 203 is out of reach. Mirrored rows repeat this
        // leftward from the front at 100, using the ball's right edge: 72 + 16 = 88.
        FreeAllParts(Sim());
        Part* ram = Place(kCountdownRam, 100, 200);
        if (r.mirrored) Mirror(ram);
        // Activation 1 starts the countdown without a touch.
        ram->activation = 1;
        Part* ball = Place(kRollingBallA, r.left, 220);
        int32_t first = -1;
        // The 80-tick cap ends the loop for a ball that no strike reaches.
        for (int32_t n = 0; n < 80 && first < 0; ++n) {
            Tick(ram);
            if (ball->vx != 0) first = ram->frame - 13;
        }
        EXPECT_EQ(first, r.strike) << r.mirrored << " " << r.left;
        // The throw is 4096 away from the ram: rightward, or leftward when it is mirrored.
        if (first >= 0) {
            EXPECT_EQ(ball->vx, r.mirrored ? -4096 : 4096) << r.left;
        }
    }
}

TEST_F(ReactiveParts, AFlameLitLongEnoughBurnsSetsOffWhatIsAboveAndAPufferPutsItOut) {
    Part* flame = Place(kFlame, 200, 200);
    FlameShape(Sim(), flame);
    EXPECT_EQ(std::pair(int(flame->sensorX), int(flame->sensorY)), std::pair(12, 1));
    Part* fuse = Place(kSensorPart, 200, 180);
    // The fuse's sensor is marked live; the flame sets off a live sensor inside its area.
    fuse->playFlags |= kPlaySensorLive;
    fuse->sensorX = 10, fuse->sensorY = 10;  // (210, 190): in (206..217, 184..204)
    // value2 counts frames of light: 20 is one too few, and 21 lights the flame.
    flame->value2 = 20;
    Tick(flame);
    EXPECT_EQ(flame->activation, 0) << "20 frames of light are not enough";
    flame->value2 = 21;
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 3; ++n) Tick(flame), frames.push_back(flame->frame);
    // Without full animations the flame alternates between two frames, 3 and 5.
    EXPECT_EQ(frames, (std::vector<int32_t>{3, 5, 3})) << "two frames alternate without full animations";
    EXPECT_EQ(fuse->activation, 1);
    // Game option 1 turns full animations on, and the flame runs its full loop, 4 to 7, then 2 and
    // 3.
    Sim().context.SetGameOptions(1);
    frames.clear();
    for (int32_t n = 0; n < 6; ++n) Tick(flame), frames.push_back(flame->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{4, 5, 6, 7, 2, 3}));
    // The puffer at x 140 is 48 wide and faces right, toward the flame at 200. Activated directly,
    // one tick of it puts the flame out, zeroing its activation, frame and light count.
    Part* puffer = Place(kPuffer, 140, 194);
    puffer->activation = 1;
    Tick(puffer);
    EXPECT_EQ(flame->activation + flame->frame + flame->value2, 0) << "put out";
}

TEST_F(ReactiveParts, APufferStartsOnItsEdgesPushesTwiceAndStartsATimedMotor) {
    Part* puffer = Place(kPuffer, 100, 200);
    Part* ball = Place(kRollingBallA, 100, 180);
    // Edge 1 does not start the puffer; edge 2 does.
    EXPECT_EQ(Touch(ball, puffer, 1), 1);
    EXPECT_EQ(puffer->activation, 0);
    EXPECT_EQ(Touch(ball, puffer, 2), 1);
    EXPECT_EQ(puffer->activation, 1);
    FreeAllParts(Sim());
    puffer = Place(kPuffer, 100, 200);
    Mirror(puffer);
    ball = Place(kRollingBallA, 100, 180);
    // Mirrored, edge 2 becomes MirrorMappedEdge(2, 5).
    Touch(ball, puffer, MirrorMappedEdge(2, 5));
    EXPECT_EQ(puffer->activation, 1) << "edges of a mirrored puffer are mapped";
    FreeAllParts(Sim());
    puffer = Place(kPuffer, 100, 200);
    puffer->activation = 1;
    // In front of an already active puffer: a heavy ball, a massless one already moving left, and
    // a timed motor.
    Part* heavy = Place(kRollingBallA, 170, 204);
    heavy->mass = 200;
    Part* weightless = Place(kRollingBallA, 200, 204);
    weightless->mass = 0;  // a hostile level file
    weightless->vx = -9000;
    Part* motor = Place(kTimedMotor, 220, 190);
    Tick(puffer);
    EXPECT_EQ(puffer->frame, 1);
    EXPECT_EQ(puffer->outline, PartType(Sim(), kPuffer).outlines->Frame(1));
    // The push is FixMul(5120, 256 - |overlapX|) >> 7 divided by the mass. So it shrinks as the
    // overlap grows, and the mass-200 ball gets half what mass 100 would.
    EXPECT_EQ(heavy->vx, (FixMul(5120, 256 - std::abs(heavy->overlapX)) >> 7) / 200);
    // A massless ball is pushed as if its mass were 1, and the push is added to its existing
    // velocity.
    EXPECT_EQ(weightless->vx, -9000 + (FixMul(5120, 256 - std::abs(weightless->overlapX)) >> 7))
        << "mass 0 pushes as 1";
    // The push starts the motor with a value2 of 20.
    EXPECT_EQ(std::pair(motor->activation, motor->value2), std::pair(1, 20));
    // Two more ticks end the puffer on frame 2 with kShapeTicked set.
    Tick(puffer);
    Tick(puffer);
    EXPECT_EQ(puffer->frame, 2) << "two puffs, then it rests";
    EXPECT_TRUE(puffer->shapeFlags & kShapeTicked);
}

TEST_F(ReactiveParts, APopperIsSetOffOnceByATouchOrAPokeAndThenPlaysItsPop) {
    Part* popper = Place(kPopper, 100, 100);
    // Full animations are on, so the idle loop runs.
    Sim().context.SetGameOptions(1);
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 5; ++n) Tick(popper), frames.push_back(popper->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 0, 1})) << "its idle loop";
    Part* ball = Place(kRollingBallA, 100, 80);
    // A touch sets the popper off: Touch returns 0, the frame jumps to 4 and the outline is
    // cleared.
    EXPECT_EQ(Touch(ball, popper, 0), 0);
    EXPECT_EQ(popper->frame, 4);
    EXPECT_EQ(popper->outline, nullptr) << "it no longer collides";
    // With no outline, a further touch returns 1.
    EXPECT_EQ(Touch(ball, popper, 0), 1);
    frames.clear();
    // The first tick after setting off stays at 4; then the pop runs 5 to 8 and rests on 8.
    for (int32_t n = 0; n < 7; ++n) Tick(popper), frames.push_back(popper->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{4, 5, 6, 7, 8, 8, 8})) << "the first step waits";
    Part* other = Place(kPopper, 200, 100);
    // A poke sets a popper off just as a touch does.
    PokePart(Sim(), other, 0);
    EXPECT_EQ(other->frame, 4);
}

}  // namespace

namespace {

// Pictures of the letter block and the hopping creature, compared with tests/golden/.
class ReactivePartPictures : public DrawTest {
protected:
    // Redefines two types for drawing. The letter block gets a painted 48x28 image. The creature
    // gets a 14-frame animation that is written to a temporary .gka file and loaded in place of
    // the type's current one.
    void SetUp() override {
        DrawTest::SetUp();
        TypeBuilder(kLetterBlock).Box(48, 28).AnimFrames(2).Build();
        Paint(kLetterBlock, {{0, 0, 48, 28}, {0, 0, 48, 28}}, 40);
        TypeBuilder(kHoppingCreature).Box(32, 28).Variants(kPartVariantX).AnimFrames(14).Build();
        // A body with an ear at its top left, so that a picture shows which way up it is.
        GKAnimSource anim;
        anim.width = 32, anim.height = 28;
        // Every frame holds the same two filled rectangles, so only mirroring changes the picture.
        for (uint16_t f = 0; f < 14; ++f) {
            GKAnimSource::Frame frame;
            frame.w = 32, frame.h = 28;
            frame.commands = {GKAnimRectangle, 0, 10, 32, 18, 60, uint16_t(kAnimFillBit | 60),
                              GKAnimRectangle, 2, 0,  8,  10, 90, uint16_t(kAnimFillBit | 90)};
            anim.frames.push_back(frame);
        }
        anim.sequences = {{0, 1}, {1, 8}, {3, 7}, {5, 6}, {7, 4}, {10, 5}, {13, 9}};
        std::string name = testenv::MakeTempDir("creature") + "/PART12.gka";
        ASSERT_TRUE(GKWriteAnim(name.c_str(), anim));
        // slot is a reference into partAnims: any animation already there is removed, and the new
        // one is stored in its place.
        KogAnim*& slot = Sim().partAnims[kHoppingCreature];
        if (slot) slot->Remove();
        slot = LoadKogAnim(name.c_str());
        ASSERT_NE(slot, nullptr);
        PartTypeState::Invalidate(Sim(), kHoppingCreature);
    }
    // Draws with the type's first layer only.
    void Draw(Part* part) {
        PartType(Sim(), part->type).Draw(Sim(), part, PartType(Sim(), part->type).layer[0]);
    }
};

// A touched block with the letter Q in a test font of 9 x 6 blocks in a 12-pixel cell, beside an
// untouched one: the letter in white, centred on (24, 14) of its block.
TEST_F(ReactivePartPictures, TheLetterShowsCentredInWhiteOnlyOnceTouched) {
    // A 120x40 screen with the whole playfield drawn before any part.
    MakeScreen(120, 40, {0, 0, 120, 40});
    DrawPlayfieldWhole(Sim());
    // The fixture font has a 9-wide glyph in a 12-pixel cell.
    Sim().letterFont = texttest::MakeFixtureFont("letter", 9, 12);
    ASSERT_NE(Sim().letterFont, nullptr);
    Part* lit = Place(kLetterBlock, 6, 6);
    Part* dark = Place(kLetterBlock, 64, 6);
    lit->value = 'Q';
    // The ball only carries the contact for LetterCollide; it is freed before drawing, so only the
    // two blocks appear.
    Part* ball = Place(kRollingBallA, 10, -10);
    ball->contact = lit, ball->contactEdge = 0;
    LetterCollide(Sim(), ball);
    FreePart(Sim(), ball);
    Draw(lit);
    Draw(dark);
    const uint16_t white = GKPackPixel(255, 255, 255, GKPixelFormat565);
    // The extent of white pixels starts out empty (left 999, right -1) and grows with each white
    // pixel found.
    int32_t left = 999, right = -1, top = 999, bottom = -1;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 120; ++x)
            if (screen->At(x, y) == white) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // x = 6 - 9 / 2 + 24 = 26, y = 6 - 12 / 2 + 14 = 14; the glyph fills rows 1-6 of its cell.
    EXPECT_EQ(std::tuple(left, right, top, bottom), std::tuple(26, 34, 15, 20))
        << "only the lit block's letter";
    EXPECT_EQ(png::CompareWithGolden(*screen, "letter_block"), "");
}

// A creature at rest beside one that has fallen for six frames: the falling mark is the
// top-bottom mirror bit, so it is drawn upside down.
TEST_F(ReactivePartPictures, AFallingHoppingCreatureIsDrawnUpsideDown) {
    // A 90x40 screen for two 32x28 creatures side by side.
    MakeScreen(90, 40, {0, 0, 90, 40});
    DrawPlayfieldWhole(Sim());
    Part* resting = Place(kHoppingCreature, 6, 6);
    Part* falling = Place(kHoppingCreature, 50, 6);
    // Six ticks of a 4 px fall, one more than the five that show nothing; prevFrame is saved by
    // hand, as the Tick helper does.
    for (int32_t n = 0; n < 6; ++n) {
        falling->prevY = falling->y - 4;
        falling->prevFrame = falling->frame;
        HopperTick(Sim(), falling);
    }
    ASSERT_TRUE(falling->shapeFlags & kShapeMirrorY);
    Draw(resting);
    Draw(falling);
    // The ear pixel at (3, 2) of the resting creature, screen (9, 8), must match (3, 25) of the
    // falling one, screen (53, 31): row 2 mirrored within 28 rows is row 25.
    EXPECT_EQ(screen->At(9, 8), screen->At(53, 31)) << "the ear is at the bottom";
    EXPECT_EQ(png::CompareWithGolden(*screen, "hopping_creature_falling"), "");
}

}  // namespace
