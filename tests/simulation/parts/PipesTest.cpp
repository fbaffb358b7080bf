/*
 * Checks the pipe routines on a fixture that registers a ball, two boxes, a shot and the four pipe
 * pieces. Pipe and Straight place a piece, set its frame or size, and then recompute bounds and
 * outline, in that order, so the shape matches. Touch sets a mover's contact part and edge and
 * calls the piece type's Collide; most tests send a part into a mouth this way. PipeEnds, the
 * flips, the one-way tick and the straight pipe's resize are called directly, and one test runs
 * the whole stepper through MachineRun. Table-driven tests free all parts before each row so that
 * earlier pieces cannot join a walk.
 */
#include "simulation/parts/Pipes.h"

#include <gtest/gtest.h>

#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

constexpr int32_t kKey = 4;  // the one-way pipe's horizontal still frame in these tests
// Type ids for two moving boxes registered only here. The test on elbows shows that the 30-pixel
// box turns through an elbow and the 38-pixel box vanishes in it.
constexpr int32_t kBox30 = 103, kBox38 = 104;

class Pipes : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kBox30).Box(30, 30).Moving().Build();
        TypeBuilder(kBox38).Box(38, 38).Moving().Build();
        TypeBuilder(kShot).Box(16, 16).Moving().Build();
        // The size given here is replaced by Straight, which sets width and height per test.
        TypeBuilder(kStraightPipe).Image(48, 38).Fixed().Build();
        TypeBuilder(kElbowPipe).Box(64, 64).Frames(4).Fixed().Build();
        TypeBuilder(kCrossPipe).Box(80, 80).Fixed().Build();
        // Frames 0-3 vertical, 4-7 horizontal; sequence 21 starts the horizontal ones.
        std::vector<GKRect> boxes(4, GKRect{0, 0, 38, 64});
        // Eight per-frame boxes, one per frame index 0-7.
        boxes.insert(boxes.end(), 4, GKRect{0, 0, 64, 38});
        TypeBuilder(kOneWayPipe)
            .Box(38, 64)
            .Frames(2)
            .Boxes(boxes)
            .Sequences({{0, 1}, {kKey, 21}})
            .Fixed()
            .Build();
    }

    // Both frame and startFrame are set, and the flip bits are added to any the part already has.
    // UpdateBounds and RefreshShape then run after them, so the outline and box are taken from the
    // chosen frame and flips.
    Part* Pipe(int32_t type, int32_t x, int32_t y, int32_t frame = 0, uint32_t flips = 0) {
        Part* p = Place(type, x, y);
        p->frame = p->startFrame = frame;
        p->shapeFlags |= flips;
        UpdateBounds(Sim(), p);
        PartType(Sim(), type).RefreshShape(Sim(), p);
        return p;
    }
    // Straight pipes get their outline from StraightPipeShape instead of the type's RefreshShape,
    // after the new size has gone into the bounds.
    Part* Straight(int32_t x, int32_t y, int32_t w, int32_t h) {
        Part* p = Place(kStraightPipe, x, y);
        p->width = w, p->height = h;
        UpdateBounds(Sim(), p);
        StraightPipeShape(Sim(), p);
        return p;
    }
    // The mover touches the pipe's edge and the pipe's Collide answers.
    static int32_t Touch(Part* mover, Part* pipe, int32_t edge) {
        mover->contact = pipe;
        mover->contactEdge = edge;
        // The tests read a result of 0 as the pipe answering at a mouth: taken in, turned back or
        // swallowed. They read 1 as an ordinary contact such as a wall edge or a corner.
        return PartType(Sim(), pipe->type).Collide(Sim(), mover);
    }
};

TEST_F(Pipes, EndsOfEveryPieceByDirection) {
    struct Row {
        // w and h are used only for straight pipes, which have no fixed size. An entry offset of
        // -100 marks a direction the piece does not accept.
        int32_t type, frame, w, h, direction;
        IntPoint entry, exit;
        int32_t out;
    };
    // clang-format off
    const Row rows[] = {
        {kElbowPipe, 0, 0, 0, kPipeRight, {0, 0}, {32, 64}, kPipeDown},
        {kElbowPipe, 0, 0, 0, kPipeUp, {32, 64}, {0, 0}, kPipeLeft},
        {kElbowPipe, 1, 0, 0, kPipeLeft, {64, 0}, {0, 64}, kPipeDown},
        {kElbowPipe, 1, 0, 0, kPipeUp, {0, 64}, {64, 0}, kPipeRight},
        {kElbowPipe, 2, 0, 0, kPipeRight, {0, 32}, {32, 0}, kPipeUp},
        {kElbowPipe, 2, 0, 0, kPipeDown, {32, 0}, {0, 32}, kPipeLeft},
        {kElbowPipe, 3, 0, 0, kPipeLeft, {64, 32}, {0, 0}, kPipeUp},
        {kElbowPipe, 3, 0, 0, kPipeDown, {0, 0}, {64, 32}, kPipeRight},
        {kElbowPipe, 9, 0, 0, kPipeDown, {0, 0}, {64, 32}, kPipeRight},    // a level's frame 9 is frame 3
        {kElbowPipe, -2, 0, 0, kPipeRight, {0, 0}, {32, 64}, kPipeDown},   // and -2 is frame 0
        {kElbowPipe, 0, 0, 0, kPipeLeft, {-100, 0}, {-100, 0}, kPipeLeft}, // not its way: matches nothing
        {kStraightPipe, 0, 38, 70, kPipeDown, {0, 0}, {0, 64}, kPipeDown}, // length cut to 16s
        {kStraightPipe, 0, 38, 70, kPipeUp, {0, 64}, {0, 0}, kPipeUp},
        {kStraightPipe, 0, 38, 70, kPipeRight, {0, -100}, {0, -100}, kPipeRight},
        {kStraightPipe, 0, 96, 38, kPipeRight, {0, 0}, {96, 0}, kPipeRight},
        {kStraightPipe, 0, 96, 38, kPipeLeft, {96, 0}, {0, 0}, kPipeLeft},
        {kStraightPipe, 0, 96, 38, kPipeUp, {-100, 0}, {-100, 0}, kPipeUp},
        {kStraightPipe, 0, 38, 38, kPipeDown, {0, 0}, {0, 32}, kPipeDown}, // square: vertical
        {kCrossPipe, 0, 0, 0, kPipeRight, {0, 16}, {80, 16}, kPipeRight},
        {kCrossPipe, 0, 0, 0, kPipeLeft, {80, 16}, {0, 16}, kPipeLeft},
        {kCrossPipe, 0, 0, 0, kPipeDown, {16, 0}, {16, 80}, kPipeDown},
        {kCrossPipe, 0, 0, 0, kPipeUp, {16, 80}, {16, 0}, kPipeUp},
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        // Each row gets its own piece at (200, 300), so the expected points below are offsets from
        // that corner.
        Part* p = r.type == kStraightPipe ? Straight(200, 300, r.w, r.h) : Pipe(r.type, 200, 300);
        // The frame is set after placement, so out-of-range frames such as 9 and -2 reach PipeEnds
        // directly.
        p->frame = r.frame;
        IntPoint entry{}, exit{};
        SCOPED_TRACE(testing::Message() << r.type << " frame " << r.frame << " direction " << r.direction);
        EXPECT_EQ(PipeEnds(p, r.direction, entry, exit), r.out);
        EXPECT_EQ(entry.x, 200 + r.entry.x);
        EXPECT_EQ(entry.y, 300 + r.entry.y);
        // For rejected directions only the entry point is compared.
        if (r.entry.x != -100 && r.entry.y != -100) {
            EXPECT_EQ(exit.x, 200 + r.exit.x);
            EXPECT_EQ(exit.y, 300 + r.exit.y);
        }
    }
}

// Frame kKey (4) is the first horizontal frame, and unmirrored it points right.
TEST_F(Pipes, OneWayPointsByFrameAndMirroringAndTurnsClockwise) {
    Part* p = Pipe(kOneWayPipe, 100, 100, kKey);
    EXPECT_EQ(OneWayDirection(Sim(), p), kPipeRight);
    // Each turn: right -> down -> left -> up -> right, with the outline of its orientation.
    const int32_t expected[] = {kPipeDown, kPipeLeft, kPipeUp, kPipeRight};
    for (int32_t want : expected) {
        OneWayFlip(Sim(), p, kFlipTurn);
        EXPECT_EQ(OneWayDirection(Sim(), p), want);
        EXPECT_EQ(p->startFrame, p->frame);
        bool horizontal = want == kPipeRight || want == kPipeLeft;
        // The type has two outline frames: 1 for horizontal and 0 for vertical. boxW follows the
        // per-frame boxes, 64 lying and 38 upright.
        EXPECT_EQ(p->outline, PartType(Sim(), kOneWayPipe).outlines->Frame(horizontal ? 1 : 0));
        EXPECT_EQ(p->boxW, horizontal ? 64 : 38);
    }
    uint32_t flags = p->shapeFlags;
    int32_t frame = p->frame;
    // A horizontal mirror is passed to the one-way flip after the four turns.
    OneWayFlip(Sim(), p, kFlipX);
    EXPECT_EQ(p->shapeFlags, flags) << "only the quarter turn changes it";
    EXPECT_EQ(p->frame, frame);
}

TEST_F(Pipes, OneWayFlowsOnlyWithFullAnimations) {
    Part* vertical = Pipe(kOneWayPipe, 100, 100, 0);
    Part* horizontal = Pipe(kOneWayPipe, 300, 100, kKey);
    // Under the fixture's default options a tick leaves the still frame as it is.
    OneWayTick(Sim(), vertical);
    EXPECT_EQ(vertical->frame, 0);
    Sim().context.SetGameOptions(0x1);
    std::vector<int32_t> v, h;
    // The vertical pipe, still at 0, runs 1, 2, 3 and wraps back to 1. The horizontal one, still
    // at 4, runs 5, 6, 7 and wraps to 5, so the still frame is never shown while it flows.
    for (int32_t n = 0; n < 5; ++n) {
        OneWayTick(Sim(), vertical), OneWayTick(Sim(), horizontal);
        v.push_back(vertical->frame), h.push_back(horizontal->frame);
    }
    EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3, 1, 2})) << "the flow runs 1 .. K - 1";
    EXPECT_EQ(h, (std::vector<int32_t>{5, 6, 7, 5, 6})) << "and K + 1 .. N - 1";
}

TEST_F(Pipes, ElbowTurnsThroughItsFourFrames) {
    Part* p = Pipe(kElbowPipe, 100, 100, 0);
    std::vector<int32_t> frames;
    // Four quarter turns visit 2, 3, 1 and back to 0, each with the outline of its own frame.
    for (int32_t n = 0; n < 4; ++n) {
        ElbowFlip(Sim(), p, kFlipTurn);
        frames.push_back(p->frame);
        EXPECT_EQ(p->outline, PartType(Sim(), kElbowPipe).outlines->Frame(p->frame));
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 3, 1, 0}));
    // A horizontal mirror is passed to the elbow flip.
    ElbowFlip(Sim(), p, kFlipX);
    EXPECT_EQ(p->frame, 0);
    p->frame = 7;  // a frame outside the outline table has none
    ElbowShape(Sim(), p);
    EXPECT_EQ(p->outline, nullptr);
}

TEST_F(Pipes, ABallThroughA96PixelPipeIsOutEightFramesAndKeepsItsSpeed) {
    // A 96 x 38 pipe at x 100. The ball at x 90 touches edge 0, its left mouth.
    Part* pipe = Straight(100, 300, 96, 38);
    Part* ball = Place(kRollingBallA, 90, 320);
    ball->vx = 3000, ball->vy = 200;
    EXPECT_EQ(Touch(ball, pipe, 0), 0) << "no slide or bounce after a mouth";
    // The ball stays out of play for (96 + 38) / 16 = 8 frames.
    EXPECT_EQ(ball->value2, (96 + 38) / 16);
    EXPECT_TRUE(ball->playFlags & kPlayOutOfPlay);
    // The ball is put 16 pixels, its own width, inside the far end: 100 + 96 - 16 = 180.
    EXPECT_EQ(ball->x, 100 + 96 - 16);
    EXPECT_EQ(ball->y, 320) << "without an elbow the cross position is kept";
    EXPECT_EQ(ball->vx, 3000);
    EXPECT_EQ(ball->vy, 200);
    // The fixed-point and previous positions are rewritten to match the jump.
    EXPECT_EQ(ball->fixX, ball->x << kFix9Shift);
    EXPECT_EQ(ball->prevX, ball->x);
    EXPECT_EQ(Touch(ball, pipe, 2), 1) << "a wall edge is no mouth";
}

TEST_F(Pipes, ABallFallingIntoAVerticalPipeComesOutAtTheBottomEightFramesLater) {
    Straight(200, 200, 38, 96);
    Part* ball = Place(kRollingBallA, 211, 150);
    int32_t outFrames = 0, firstOut = -1, vyIn = 0;
    // The first out-of-play frame also records the falling speed, so the exit speed can be
    // compared with it.
    MachineRun(Sim(), MachineSettings{}, 60, [&](int32_t frame, int32_t) {
        if (!(ball->playFlags & kPlayOutOfPlay)) return;
        if (firstOut < 0) firstOut = frame, vyIn = ball->vy;
        ++outFrames;
    });
    // ASSERT stops the test here if the ball never entered, since the counts below would be
    // meaningless.
    ASSERT_GT(firstOut, 0) << "the ball reached the mouth";
    EXPECT_EQ(outFrames, 8);
    EXPECT_GT(ball->y, 200 + 96 - 32) << "it left at the bottom";
    EXPECT_GE(ball->vy, vyIn);
}

TEST_F(Pipes, ThroughAnElbowLargePartsVanishAndSmallOnesTurn) {
    Part* elbow = Pipe(kElbowPipe, 100, 100, 0);  // right in at the top left, down out at (132, 164)
    Part* large = Place(kBox38, 80, 100);
    // The 38-pixel box enters moving right with vx 2000.
    large->vx = 2000;
    EXPECT_EQ(Touch(large, elbow, 0), 0);
    EXPECT_TRUE(large->shapeFlags & kShapeHidden);
    EXPECT_FALSE(large->playFlags & kPlayOutOfPlay);

    Part* small = Place(kBox30, 80, 100);
    small->vx = 2000, small->vy = -600;
    // The small box leaves at the elbow's bottom mouth. vx becomes 0 and vy becomes (2000 + 600)
    // >> 2 = 650. It is placed at x 133, one right of 132, and y 134, so that its 30-pixel body
    // ends at 164. It is out for (64 + 64) / 16 = 8 frames.
    EXPECT_EQ(Touch(small, elbow, 0), 0);
    EXPECT_FALSE(small->shapeFlags & kShapeHidden);
    EXPECT_EQ(small->vx, 0);
    EXPECT_EQ(small->vy, (2000 + 600) >> 2);
    EXPECT_EQ(small->x, 132 + 1);
    EXPECT_EQ(small->y, 164 - 30);
    EXPECT_EQ(small->value2, (64 + 64) / 16);

    Part* corner = Place(kBox30, 80, 100);
    corner->shapeFlags |= kShapeCornerContact;
    EXPECT_EQ(Touch(corner, elbow, 0), 1) << "a contact from the elbow's corner is no entry";
    // Edge 3 of a frame-0 elbow is not a mouth, so Collide answers as a wall.
    EXPECT_EQ(Touch(small, elbow, 3), 1);
}

TEST_F(Pipes, AnOpposingOneWayTurnsThePartBackAndASecondSwallowsIt) {
    Part* straight = Straight(100, 300, 64, 38);
    // The one-way pipe is placed at x 164, the straight pipe's right end (100 + 64), and mirrored
    // so it points back at it.
    Pipe(kOneWayPipe, 164, 300, kKey, kShapeMirrorX);  // horizontal, pointing left
    Part* ball = Place(kRollingBallA, 90, 310);
    ball->vx = 1000;
    Touch(ball, straight, 0);
    EXPECT_FALSE(ball->shapeFlags & kShapeHidden);
    // The ball comes back at x 100 - 16 + 16 = 100 with speed 8192 leftward. The walk covers
    // straight, one-way and straight again, each (64 + 38) / 16 = 6 frames.
    EXPECT_EQ(ball->vx, -8192) << "back out of the mouth it came in by";
    EXPECT_EQ(ball->x, 100 - 16 + 16);
    EXPECT_EQ(ball->value2, 3 * ((64 + 38) / 16)) << "three pieces walked";

    // A second one-way now stands beyond the mouth the turned ball would leave by. The walk has no
    // way out, so the ball is hidden but not marked out of play.
    Pipe(kOneWayPipe, 100 - 64, 300, kKey);  // beyond the first mouth, pointing right
    Part* second = Place(kRollingBallA, 90, 310);
    Touch(second, straight, 0);
    EXPECT_TRUE(second->shapeFlags & kShapeHidden);
    EXPECT_FALSE(second->playFlags & kPlayOutOfPlay);
}

TEST_F(Pipes, ExitSpeedsByTypeAndPieces) {
    struct Row {
        const char* name;
        int32_t type;
        bool oneWay;  // else an elbow
        Fix9 speed;
    };
    // Exit speed is measured as |vx| + |vy|. Shots leave at 12288 through either piece. A ball
    // leaves a one-way at 8192 and an elbow at (1000 + 300) >> 2 = 325.
    const Row rows[] = {
        {"shot through an elbow", kShot, false, 12288},
        {"shot through a one-way", kShot, true, 12288},
        {"ball through a one-way", kRollingBallA, true, 8192},
        {"ball through an elbow", kRollingBallA, false, (1000 + 300) >> 2},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* pipe = r.oneWay ? Pipe(kOneWayPipe, 100, 100, kKey) : Pipe(kElbowPipe, 100, 100, 0);
        Part* p = Place(r.type, 80, 100);
        p->vx = 1000, p->vy = -300;
        Touch(p, pipe, 0);
        EXPECT_EQ(std::abs(p->vx) + std::abs(p->vy), r.speed) << r.name;
    }
}

TEST_F(Pipes, APartOnARopeIsNotTakenIn) {
    Part* pipe = Straight(100, 300, 96, 38);
    Part* ball = Place(kRollingBallA, 90, 310);
    RopeLink rope;
    // An anchored part with a rope is refused at the mouth. Collide still returns 0, so it does
    // not bounce, and it neither moves nor leaves play.
    ball->shapeFlags |= kShapeAnchor;
    ball->rope[0] = &rope;
    EXPECT_EQ(Touch(ball, pipe, 0), 0) << "the mouth still answers: no bounce";
    EXPECT_FALSE(ball->playFlags & kPlayOutOfPlay);
    EXPECT_EQ(ball->x, 90);
    // The rope is a local of this test, so the pointer to it is cleared before it goes out of
    // scope.
    ball->rope[0] = nullptr;
}

TEST_F(Pipes, AStraightPipeResizedBySideOrEndKeepsItsThicknessAndSixteens) {
    struct Row {
        int32_t action, w, h, outW, outH;
    };
    // Each resize gives a 70 x 50 or 50 x 70 box. The long side is cut down to a multiple of 16
    // (70 to 64), and the short side becomes the 38-pixel thickness.
    const Row rows[] = {{0x8004, 70, 50, 64, 38},
                        {0x8003, 70, 50, 64, 38},
                        {0x8006, 50, 70, 38, 64},
                        {0x8005, 50, 70, 38, 64}};
    for (const Row& r : rows) {
        Part* p = Straight(100, 100, 48, 38);
        Sim().editAction = r.action;
        p->width = r.w, p->height = r.h;
        // editAction is read by StraightPipeResized, so it is set before the call.
        StraightPipeResized(Sim(), p);
        EXPECT_EQ(p->width, r.outW) << r.action;
        EXPECT_EQ(p->height, r.outH) << r.action;
        EXPECT_EQ(p->boxW, r.outW);
        bool horizontal = r.outW > r.outH;
        // The mouths sit 32 pixels inside each end.
        EXPECT_EQ(horizontal ? p->outline[4].x : p->outline[4].y, (horizontal ? r.outW : r.outH) - 33);
    }
}

// The four elbows, at frames 0, 2, 3 and 1, lead each into the next. The walk never reaches an
// open mouth, and the part is hidden without being marked out of play.
TEST_F(Pipes, AClosedCircuitSwallowsThePartAtThe402ndPiece) {
    // Four elbows, each leading into the next.
    Part* first = Pipe(kElbowPipe, 200, 200, 0);
    Pipe(kElbowPipe, 200, 264, 2);
    Pipe(kElbowPipe, 136, 264, 3);
    Pipe(kElbowPipe, 136, 200, 1);
    Part* ball = Place(kRollingBallA, 190, 200);
    EXPECT_EQ(Touch(ball, first, 0), 0);
    EXPECT_TRUE(ball->shapeFlags & kShapeHidden);
    EXPECT_FALSE(ball->playFlags & kPlayOutOfPlay);
}

TEST_F(Pipes, TheCrossTakesEachMouthStraightThrough) {
    struct Row {
        int32_t edge;
        bool horizontal;
        int32_t at;  // where a 16-pixel ball comes out along its way, 16 pixels inside the far end
    };
    // Edges 0, 5, 10 and 14 are the cross's four mouths. A ball entering through one leaves 16
    // pixels inside the opposite end, at 200 + 80 - 16 = 264 or at 200. It keeps 150 on the other
    // axis and is out for (80 + 80) / 16 = 10 frames.
    const Row rows[] = {{0, false, 280 - 16}, {5, true, 200}, {10, false, 200}, {14, true, 280 - 16}};
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* cross = Pipe(kCrossPipe, 200, 200);
        Part* ball = Place(kRollingBallA, 150, 150);
        EXPECT_EQ(Touch(ball, cross, r.edge), 0) << r.edge;
        EXPECT_EQ(r.horizontal ? ball->x : ball->y, r.at) << r.edge;
        EXPECT_EQ(r.horizontal ? ball->y : ball->x, 150) << r.edge;
        EXPECT_EQ(ball->value2, (80 + 80) / 16);
    }
    Part* cross = Pipe(kCrossPipe, 200, 200);
    Part* ball = Place(kRollingBallA, 150, 150);
    // Edge 3 is not a mouth, so the cross answers as a wall.
    EXPECT_EQ(Touch(ball, cross, 3), 1);
}

}  // namespace
