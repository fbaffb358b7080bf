/*
 * Tests for the seesaw: how landings, rope pulls and its tick turn activation into a one-frame
 * tilt. Before moving, a tilt is probed down the ropes with kPullProbe. A refusal sets
 * kSeesawBlocked and keeps activation for the next frame, while kSeesawPulled marks a pull already
 * taken, so the tick moves without asking. The recorder type logs each pull's bits into
 * seesawPulls and answers with refuse; SetUp resets both and installs a recording sound device and
 * a push queue. A tilt also throws parts on the plank, plays a sound on leaving an end and pokes
 * fixed parts near its ends. The last test checks the geometry of the shipped plank outline.
 */
#include "simulation/parts/Seesaw.h"

#include <gtest/gtest.h>

#include <vector>

#include "simulation/parts/RopePulled.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/Ropes.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "sound/GKSoundDevice.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

// Type ids for a fixed recorder and a moving weight; SetUp gives both an anchor so ropes can be
// joined to them.
constexpr int32_t kRecorder = 104, kWeight = 105;

std::vector<uint32_t> seesawPulls;  // the bits of each pull the recorder got
int32_t refuse = 0;                 // what the recorder answers
// Has the Pulled signature; any nonzero refuse makes the recorder's rope end refuse the tilt.
int32_t RecordSeesawPull(SimWorld&, Part*, Part*, int32_t, uint32_t bits, int32_t, int32_t) {
    seesawPulls.push_back(bits);
    return refuse;
}

class Seesaws : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The raw pointer lets LeavingAnEndPlaysItsSound read the recorded calls through Ops;
        // TearDown calls GKSoundDestroyAll before the base teardown.
        sounds = new RecordingSoundDevice(3000, 999);
        // Landings queue the seesaw on this queue, and the first test reads its head.
        ASSERT_TRUE(AllocPushQueue(Sim(), kPushQueueNodes));
        seesawPulls.clear();
        refuse = 0;
        TypeBuilder(kSeesaw).Box(80, 36).Frames(4).Build();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        TypeBuilder(kPlunger).Box(36, 10).Frames(2).AnimFrames(4).Fixed().Build();
        TypeBuilder(kRecorder).Box(16, 16).Fixed().Build();
        PartType(Sim(), kRecorder).Pulled = RecordSeesawPull;
        PartType(Sim(), kRecorder).initShapeFlags |= kShapeAnchor;
        TypeBuilder(kWeight).Box(16, 16).Moving().Build();
        PartType(Sim(), kWeight).initShapeFlags |= kShapeAnchor;
    }
    void TearDown() override {
        GKSoundDestroyAll();
        SimTest::TearDown();
    }
    Part* PlaceSeesaw(int32_t frame) {
        Part* s = Place(kSeesaw, 100, 200);
        // frame, startFrame and prevFrame are all set to the same value. SeesawShape and
        // UpdateBounds then bring the outline and bounds in line with that frame before any test
        // reads them.
        s->frame = s->startFrame = s->prevFrame = frame;
        SeesawShape(Sim(), s);
        UpdateBounds(Sim(), s);
        return s;
    }
    // A recorder hanging from the seesaw's anchor, 100 pixels below it.
    Part* TieRecorder(Part* seesaw, int32_t anchor) {
        IntPoint at = AnchorPoint(seesaw, anchor);
        Part* r = Place(kRecorder, at.x, at.y + 100);
        // The seesaw is end A of the rope at the given anchor, and the recorder's anchor 0 is end
        // B.
        EXPECT_TRUE(JoinRope(Sim(), Place(10, 0, 0), seesaw, anchor, {}, r, 0));
        return r;
    }
    RecordingSoundDevice* sounds = nullptr;
};

TEST_F(Seesaws, ALandingTiltsItByTheEndItHitsButNotOnItsMiddleOrPastAnEnd) {
    struct Row {
        const char* name;
        int32_t frame, edge, centre;  // centre: the lander's centre from the seesaw's left edge
        int32_t result, activation;
    };
    // clang-format off
    const Row rows[] = {
        {"top, left end",      1, 0, 36, 0, -1},
        {"top, middle 37",     1, 0, 37, 1, 0},
        {"top, middle 43",     1, 0, 43, 1, 0},
        {"top, right end",     1, 0, 44, 0, 1},
        {"left end",           2, 2, 10, 0, -1},
        {"left end at 0",      0, 2, 10, 1, 0},
        {"right end at 2",     2, 6, 70, 1, 0},
        {"right end at 0",     0, 6, 70, 0, 1},
        {"another edge",       1, 3, 70, 1, 0},
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        ClearPushQueue(Sim());
        Part* s = PlaceSeesaw(r.frame);
        // The ball is 16 wide, so x = 100 + centre - 8 puts its centre at the row's offset; for
        // centre 36, x is 128 and its centre is 136.
        Part* ball = Place(kRollingBallA, 100 + r.centre - 8, 180);
        ball->momentum = 777;
        ball->contact = s;
        ball->contactEdge = r.edge;
        // On the top edge at frame 1, centres up to 36 tilt -1, 37 to 43 are the middle and return
        // 1, and 44 on tilts +1. Edge 2 at frame 0 and edge 6 at frame 2 are already at their
        // ends.
        EXPECT_EQ(SeesawCollide(Sim(), ball), r.result) << r.name;
        EXPECT_EQ(s->activation, r.activation) << r.name;
        // A tilting landing returns 0. It copies the lander's momentum to the seesaw, clears the
        // lander's contact and puts the seesaw at the head of the push queue.
        if (r.result == 0) {
            EXPECT_EQ(s->momentum, 777) << r.name;
            EXPECT_EQ(ball->contact, nullptr) << r.name << ": the seesaw moves the lander itself";
            ASSERT_NE(Sim().pushHead, nullptr) << r.name;
            EXPECT_EQ(Sim().pushHead->part, s) << r.name;
        }
    }
}

TEST_F(Seesaws, ABlockedSeesawGivesTheStandardResponse) {
    Part* s = PlaceSeesaw(1);
    // With kSeesawBlocked set, a landing that would tilt returns the standard 1 and leaves
    // activation at 0.
    s->shapeFlags |= kSeesawBlocked;
    Part* ball = Place(kRollingBallA, 100, 180);
    ball->contact = s;
    ball->contactEdge = 2;
    EXPECT_EQ(SeesawCollide(Sim(), ball), 1);
    EXPECT_EQ(s->activation, 0);
}

// A weight hanging from one end of a level seesaw falls: its rope draws that end down, so the
// seesaw is queued to tilt towards it.
TEST_F(Seesaws, AWeightFallingOnItsRopeTiltsTheSeesawTowardsTheEndItHangsFrom) {
    struct Row {
        int32_t anchor;
        int32_t activation;
    };
    // Anchor 0 tilts -1 and anchor 1 tilts +1, toward the end the weight hangs from.
    for (Row r : {Row{0, -1}, {1, 1}}) {
        FreeAllParts(Sim());
        ClearPushQueue(Sim());
        Part* s = PlaceSeesaw(1);
        IntPoint at = AnchorPoint(s, r.anchor);
        // Hung a little left of the anchor, as end B, and end A, of the rope.
        Part* weight = Place(kWeight, at.x - 4, at.y + 60);
        Part* rope = Place(10, 0, 0);
        // On anchor 0 the weight is end A and the seesaw end B; on anchor 1 the order is reversed,
        // so both rope directions are covered.
        ASSERT_TRUE(r.anchor == 0 ? JoinRope(Sim(), rope, weight, 0, {}, s, 0)
                                  : JoinRope(Sim(), rope, s, 1, {}, weight, 0));
        SnapshotParts(Sim());
        BeginMachineRun(Sim(), MachineSettings{});
        weight->y += 10;
        // fixY holds the same position shifted by kFix9Shift, so it must be moved with y for the
        // drop to be seen.
        weight->fixY = weight->y << kFix9Shift;
        // The 10-pixel drop makes the rope draw the seesaw's end down; the propagation answers 1.
        ASSERT_EQ(PropagateRopePull(Sim(), weight), 1);
        EXPECT_EQ(s->activation, r.activation) << "anchor " << r.anchor;
    }
}

TEST_F(Seesaws, AHeavyRopeEndRefusesTheTiltAndIsAskedAgainEveryFrame) {
    Part* s = PlaceSeesaw(1);
    TieRecorder(s, 1);
    BeginMachineRun(Sim(), MachineSettings{});
    // With refuse set, each frame's probe is refused: the seesaw stays on frame 1, sets
    // kSeesawBlocked and keeps activation -1.
    refuse = 1;
    s->activation = -1;  // the right end rises
    for (int32_t f = 0; f < 3; ++f) {
        seesawPulls.clear();
        SimulateFrame(Sim());
        ASSERT_EQ(seesawPulls.size(), 1u) << "frame " << f << ": one probe, no pull";
        EXPECT_TRUE(seesawPulls[0] & kPullProbe);
        EXPECT_TRUE(s->shapeFlags & kSeesawBlocked);
        EXPECT_EQ(s->frame, 1);
        EXPECT_EQ(s->activation, -1) << "the tilt is kept for the next frame";
    }
    refuse = 0;
    seesawPulls.clear();
    // Once the recorder accepts, one frame sends the probe and then the real pull with the same
    // bits minus kPullProbe. The seesaw reaches frame 0 and activation returns to 0.
    SimulateFrame(Sim());
    ASSERT_EQ(seesawPulls.size(), 2u) << "a probe, then the pull";
    EXPECT_TRUE(seesawPulls[0] & kPullProbe);
    EXPECT_FALSE(seesawPulls[1] & kPullProbe);
    EXPECT_EQ(seesawPulls[0] & ~kPullProbe, seesawPulls[1]);
    EXPECT_EQ(s->frame, 0);
    EXPECT_EQ(s->activation, 0);
}

TEST_F(Seesaws, ARealBasketResistsASeesawOnlyWithMoreMomentum) {
    TypeBuilder(kBasket).Box(36, 30).AnimFrames(2).Build();
    Part* s = PlaceSeesaw(1);
    IntPoint at = AnchorPoint(s, 1);
    Part* basket = Place(kBasket, at.x - 18, at.y + 100);
    ASSERT_TRUE(JoinRope(Sim(), Place(10, 0, 0), s, 1, {}, basket, 0));
    // The basket holds the seesaw only with more momentum than it: at 1001 the frame stays 1,
    // while at 1000, an equal value, the tilt to frame 0 goes through.
    for (int32_t momentum : {1001, 1000}) {
        // Cleared each round because a refused tilt leaves the flag set, which would otherwise
        // block the next try.
        s->shapeFlags &= ~kSeesawBlocked;
        s->activation = -1;
        s->momentum = 1000;
        basket->momentum = momentum;
        SeesawTick(Sim(), s);
        EXPECT_EQ(s->frame, momentum > 1000 ? 1 : 0) << momentum;
    }
}

TEST_F(Seesaws, APullTakenDuringTheMovingPassesMovesItAFrameLaterAfterAProbe) {
    Part* s = PlaceSeesaw(1);
    TieRecorder(s, 1);
    Part* sender = Place(kRollingBallA, 0, 0);
    BeginMachineRun(Sim(), MachineSettings{});
    // The rope on anchor 0 seesawPulls down: the left end goes down.
    EXPECT_EQ(SeesawPulled(Sim(), sender, s, 0, 16 + 4, 100, 500), 0);
    EXPECT_EQ(s->activation, -1);
    EXPECT_TRUE(s->shapeFlags & kSeesawPulled);
    ASSERT_EQ(seesawPulls.size(), 1u) << "passed on to the other rope";
    EXPECT_FALSE(seesawPulls[0] & kPullProbe);
    seesawPulls.clear();
    // The next frame moves the seesaw to frame 0, but sends two calls starting with a probe, since
    // the taken pull had been cleared by then.
    SimulateFrame(Sim());
    EXPECT_EQ(s->frame, 0);
    ASSERT_EQ(seesawPulls.size(), 2u) << "the first pass cleared the taken pull: it asked again";
    EXPECT_TRUE(seesawPulls[0] & kPullProbe);
}

TEST_F(Seesaws, APullTakenInTheFrameMovesItWithoutAskingAgain) {
    Part* s = PlaceSeesaw(1);
    TieRecorder(s, 1);
    // kSeesawPulled is set by hand, so the tick moves from 1 to 2 and the recorder sees no probe
    // or pull.
    s->activation = 1;
    s->shapeFlags |= kSeesawPulled;
    SeesawTick(Sim(), s);
    EXPECT_EQ(s->frame, 2);
    EXPECT_TRUE(seesawPulls.empty());
}

TEST_F(Seesaws, PullsCountedEarlierAreAnsweredBeforeTheyTilt) {
    Part* s = PlaceSeesaw(1);
    Part* r = TieRecorder(s, 0);
    Part* sender = Place(kRollingBallA, 0, 0);
    // Bits 1 only counts on the rope of anchor 0: runValue goes from 0 to 1.
    EXPECT_EQ(SeesawPulled(Sim(), sender, s, 0, 1, 100, 0), 0);
    EXPECT_EQ(s->rope[0]->runValue, 1) << "a slack pull is counted";
    EXPECT_EQ(SeesawPulled(Sim(), sender, s, 0, kPullProbe | 20, 100, 0), 0);
    EXPECT_EQ(s->rope[0]->runValue, 1) << "a probe uses up nothing";
    // The next real pull spends that count instead of tilting; only the pull after it sets
    // activation -1.
    EXPECT_EQ(SeesawPulled(Sim(), sender, s, 0, 20, 100, 0), 0);
    EXPECT_EQ(s->rope[0]->runValue, 0);
    EXPECT_EQ(s->activation, 0) << "the count answered it";
    (void)r;
    EXPECT_EQ(SeesawPulled(Sim(), sender, s, 0, 20, 100, 0), 0);
    EXPECT_EQ(s->activation, -1);
    PlaceSeesaw(0);
    Part* atEnd = PlaceSeesaw(0);
    // At frame 0 a further -1 tilt is refused: the call answers 1, sets kSeesawBlocked and leaves
    // activation at 0.
    EXPECT_EQ(SeesawPulled(Sim(), sender, atEnd, 0, 20, 100, 0), 1) << "no tilt past the end";
    EXPECT_TRUE(atEnd->shapeFlags & kSeesawBlocked);
    EXPECT_EQ(atEnd->activation, 0);
}

TEST_F(Seesaws, ATiltThrowsWhatLiesOnThePlankByItsMassClass) {
    struct Row {
        int32_t mass;
        Fix9 speed;
    };
    // Heavier classes are thrown more slowly: 0x1C00 at mass 1 down to 0x1200 at 150, and 0x1000
    // from 151 up.
    for (Row r : {Row{1, 0x1C00},
                  {5, 0x1A00},
                  {9, 0x1800},
                  {20, 0x1600},
                  {120, 0x1400},
                  {150, 0x1200},
                  {151, 0x1000},
                  {2000, 0x1000}}) {
        FreeAllParts(Sim());
        Part* s = PlaceSeesaw(1);
        // At x 104 the left ball lies over the rising end, and at x 160 the right ball lies over
        // the falling end.
        Part* left = Place(kRollingBallA, 104, 200);
        Part* right = Place(kRollingBallA, 160, 218);
        left->mass = right->mass = r.mass;
        s->activation = 1;  // to frame 2: the left end rises
        s->shapeFlags |= kSeesawPulled;
        SeesawTick(Sim(), s);
        EXPECT_EQ(s->frame, 2);
        EXPECT_EQ(ThrowSpeed(left), r.speed);
        EXPECT_EQ(left->vy, -r.speed) << r.mass << ": up on the rising side";
        // The side push is a quarter of the lift; for mass 1, 0x1C00 >> 2 is 0x700, so vx is
        // -0x700.
        EXPECT_EQ(left->vx, -(r.speed >> 2)) << r.mass << ": towards that side";
        EXPECT_EQ(right->vy, r.speed) << r.mass;
        EXPECT_EQ(right->vx, r.speed >> 2) << r.mass;
        // prevY is set to y, so the throw does not also count the ball's old position as motion.
        EXPECT_EQ(left->prevY, left->y);
        EXPECT_EQ(s->activation, 0);
    }
}

TEST_F(Seesaws, LeavingAnEndPlaysItsSound) {
    struct Row {
        int32_t from, tilt;
        bool sound;
    };
    // Only a tilt out of frame 0 or frame 2 plays the sound; tilts leaving the middle frame play
    // none.
    for (Row r : {Row{0, 1, true}, {2, -1, true}, {1, 1, false}, {1, -1, false}}) {
        FreeAllParts(Sim());
        sounds->calls.clear();
        Part* s = PlaceSeesaw(r.from);
        s->activation = r.tilt;
        s->shapeFlags |= kSeesawPulled;
        SeesawTick(Sim(), s);
        EXPECT_EQ(s->frame, r.from + r.tilt);
        // The recording device reports each call as text, so the check compares the exact list of
        // operations.
        EXPECT_EQ(sounds->Ops(), r.sound ? std::vector<std::string>{"play 3139"} : std::vector<std::string>{})
            << r.from << " " << r.tilt;
    }
}

TEST_F(Seesaws, EachTiltPokesTheFixedPartsRoundItsEnds) {
    struct Row {
        int32_t from, to;
        int32_t x, y;          // a plunger in the area poked from direction 1 (its spot at x + 11)
        int32_t idleX, idleY;  // one in the area poked from direction 0
    };
    // clang-format off
    for (Row r : {Row{0, 1, 50, 12, 0, 20},
                  Row{1, 2, 50, 28, 0, 4},
                  Row{2, 1, -5, 10, 52, 20},
                  Row{1, 0, -5, 24, 52, 4}}) {
        // clang-format on
        FreeAllParts(Sim());
        // For 0 to 1, the poked plunger sits at offset (50, 12), so its spot is at x 61. The idle
        // one at (0, 20) lies in the area poked from direction 0.
        Part* s = PlaceSeesaw(r.from);
        Part* poked = Place(kPlunger, 100 + r.x, 200 + r.y);
        Part* idle = Place(kPlunger, 100 + r.idleX, 200 + r.idleY);
        // activation is the frame step, +1 or -1, and kSeesawPulled lets the tick move at once.
        s->activation = r.to - r.from;
        s->shapeFlags |= kSeesawPulled;
        SeesawTick(Sim(), s);
        EXPECT_EQ(poked->activation, 1) << r.from << " -> " << r.to;
        EXPECT_EQ(idle->activation, 0) << r.from << " -> " << r.to << ": direction 0 does not set it off";
    }
}

TEST_F(Seesaws, BothEndAreasOfATiltArePokedAndAPartWokenFromEitherDirectionWakes) {
    constexpr int32_t kCutterType = 37;  // woken by a poke from either direction
    TypeBuilder(kCutterType).Box(16, 8).Fixed().Build();
    struct Row {
        int32_t from, to;
        int32_t x, y;  // in the area poked from direction 1; the other one's spot as in the table above
        int32_t otherX, otherY;
    };
    // clang-format off
    for (Row r : {Row{0, 1, 56, 14, 0, 20},
                  Row{1, 2, 56, 28, 0, 4},
                  Row{2, 1, 0, 12, 56, 20},
                  Row{1, 0, 0, 24, 56, 4}}) {
        // clang-format on
        FreeAllParts(Sim());
        Part* s = PlaceSeesaw(r.from);
        // The type is woken from either direction, so the parts in both end areas wake on every
        // tilt.
        Part* near = Place(kCutterType, 100 + r.x, 200 + r.y);
        Part* other = Place(kCutterType, 100 + r.otherX, 200 + r.otherY);
        // At offset (36, 20) this part lies between the two areas and is never poked.
        Part* outside = Place(kCutterType, 100 + 36, 200 + 20);
        s->activation = r.to - r.from;
        s->shapeFlags |= kSeesawPulled;
        SeesawTick(Sim(), s);
        EXPECT_EQ(near->activation, 1) << r.from << " -> " << r.to;
        EXPECT_EQ(other->activation, 1) << r.from << " -> " << r.to;
        EXPECT_EQ(outside->activation, 0) << r.from << " -> " << r.to << ": between the two areas";
    }
}

TEST_F(Seesaws, TheEditorFlipTurnsItToTheOtherEnd) {
    Part* s = PlaceSeesaw(1);
    // From frame 1 an X flip goes to frame 0 and resets startFrame with it, moving anchor 1 to
    // (72, 2).
    SeesawFlip(Sim(), s, kFlipX);
    EXPECT_EQ(s->frame, 0);
    EXPECT_EQ(s->startFrame, 0);
    EXPECT_EQ(s->anchorX[1], 72);
    EXPECT_EQ(s->anchorY[1], 2);
    // A second flip from frame 0 goes to frame 2 and loads that frame's outline.
    SeesawFlip(Sim(), s, kFlipX);
    EXPECT_EQ(s->frame, 2);
    EXPECT_EQ(s->outline, PartType(Sim(), kSeesaw).outlines->Frame(2));
}

TEST_F(Seesaws, ARingOfSeesawsPassesAPullRoundAFiniteNumberOfTimes) {
    Part* a = PlaceSeesaw(1);
    Part* b = Place(kSeesaw, 300, 200);
    Part* c = Place(kSeesaw, 300, 100);
    for (Part* p : {b, c}) {
        p->frame = p->prevFrame = 1;
        SeesawShape(Sim(), p);
    }
    ASSERT_TRUE(JoinRope(Sim(), Place(10, 0, 0), a, 1, {}, b, 0));
    ASSERT_TRUE(JoinRope(Sim(), Place(10, 0, 0), b, 1, {}, c, 0));
    // Anchor 1 of each seesaw is tied to anchor 0 of the next, closing a ring of three.
    ASSERT_TRUE(JoinRope(Sim(), Place(10, 0, 0), c, 1, {}, a, 0));
    a->activation = 1;
    a->momentum = 100;
    SeesawTick(Sim(), a);
    // seesawPassDepth back at 0 shows that every nested pass through the ring returned.
    EXPECT_EQ(Sim().seesawPassDepth, 0) << "every pass returned";
    EXPECT_GE(a->frame, 1);
}

}  // namespace

namespace {

using ShippedSeesaw = ShippedPartSet;

// The plank's outline is wound clockwise from its top, so its right end comes before its left: a
// hit from below on edge 2 raises the right end, the tilt a landing on the left end gives, and a hit
// on edge 6 raises the left end. In each tilt both edges face down under their ends.
TEST_F(ShippedSeesaw, ItsUndersideEdgesLieUnderTheEndsTheirTiltsRaise) {
    const PartTypeRecord& type = PartType(Sim(), kSeesaw);
    ASSERT_NE(type.outlines, nullptr);
    ASSERT_EQ(type.pointsPerFrame, 8);
    for (int32_t f = 0; f < 3; ++f) {
        const OutlinePoint* p = type.outlines->Frame(f);
        // Edge e runs from point e to point (e + 1) % 8, so edge 7 wraps back to point 0.
        auto midX = [&](int32_t e) { return (p[e].x + p[(e + 1) % 8].x) / 2; };
        auto belowTop = [&](int32_t e) {
            int32_t x = midX(e), y = (p[e].y + p[(e + 1) % 8].y) / 2;
            // Interpolates the top edge, from point 0 to point 1, at x. Y grows downward, so y >
            // topY means the edge lies under the top.
            int32_t topY = p[0].y + (p[1].y - p[0].y) * (x - p[0].x) / (p[1].x - p[0].x);
            return y > topY;
        };
        // 40 is half of the 80-wide box: edge 2's midpoint lies right of centre and edge 6's left
        // of it.
        EXPECT_GT(midX(2), 40) << "frame " << f << ": edge 2 under the right end";
        EXPECT_LT(midX(6), 40) << "frame " << f << ": edge 6 under the left end";
        EXPECT_TRUE(belowTop(2) && belowTop(6)) << "frame " << f;
        EXPECT_LT(p[0].x, p[1].x) << "frame " << f << ": edge 0, the top, runs left to right";
    }
}

}  // namespace
