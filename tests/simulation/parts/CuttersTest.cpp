/*
 * Tests for the two cutter types: each test builds hooks, weights, pulleys and ropes in the
 * fixture world, then cuts a rope either by ticking a triggered cutter or by calling CutRope with
 * CutterBlade. After a cut the tests check the two rope ends made at the crossing, how the upper
 * half (the old link) and the lower half (a new link) share the pulleys, and that ResetMachine
 * removes the ends and joins the rope again. EveryLinkProblem walks every fixed and moving part
 * and returns the first broken reference or rope path it finds, so an empty string means every
 * link is consistent. Further tests cover which rope types each cutter takes, a used-up pool, the
 * trigger edges of a collision and the frames played after a cut.
 */
#include "simulation/parts/Cutters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/physics/Links.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/physics/PartReferences.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Rope uses kHook as the fixed upper end and kWeight as the moving lower end.
constexpr int32_t kHook = 104, kWeight = 40;

// Seven edges round a cutter's image: 0 the top, clockwise.
const std::vector<std::pair<int32_t, int32_t>> kCutterOutline = {{0, 0},   {30, 0},  {58, 0}, {58, 20},
                                                                 {58, 31}, {30, 31}, {0, 31}};

class Cutters : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kHook).Box(16, 16).Fixed().Build();
        TypeBuilder(kWeight).Box(16, 16).Moving().Build();
        TypeBuilder(kBag).Box(16, 16).Moving().Build();
        TypeBuilder(kBalloon).Box(16, 16).Moving().Build();
        TypeBuilder(kRopeEnd).Box(4, 4).Moving().Build();
        TypeBuilder(kPulley).Box(16, 16).Fixed().Build();
        // Waiting 0-2 (idling 1-2), the extra image at 3 (seq 11), cutting 4-6 (seq 3), stop 7 (seq 4).
        TypeBuilder(kIdleCutter)
            .Points(59, 32, kCutterOutline)
            .Frames(2)
            .Variants(kPartVariantX)
            .AnimFrames(8)
            .Sequences({{0, 1}, {3, 11}, {4, 3}, {7, 4}})
            .Build();
        // Waiting 0, the extra image at 1 (seq 5), cutting 2-4 (seq 6), stop 5 (seq 3).
        TypeBuilder(kCutter)
            .Points(59, 32, kCutterOutline)
            .Frames(2)
            .Variants(kPartVariantX)
            .AnimFrames(6)
            .Sequences({{0, 1}, {1, 5}, {2, 6}, {5, 3}})
            .Build();
    }

    // RefreshShape runs after the mirror flag is set, so the outline and the blade taken from it
    // are rebuilt mirrored.
    Part* Cutter(int32_t type, int32_t x, int32_t y, bool mirrored = false) {
        Part* c = Place(type, x, y);
        if (mirrored) c->shapeFlags |= kShapeMirrorX;
        PartType(Sim(), type).RefreshShape(Sim(), c);
        return c;
    }
    // A rope of the type from a hook's anchor (x, top) over the pulleys to a weight's (x2, bottom).
    Part* Rope(int32_t type, int32_t x, int32_t top, int32_t x2, int32_t bottom,
               std::vector<Part*> pulleys = {}) {
        // The hook's anchor is set to (8, 8) below, so placing it at (x - 8, top - 8) puts the
        // anchor exactly on (x, top); the weight gets anchor x 8, so its anchor lies on x2, and
        // its anchor y is left as Place made it.
        Part* hook = Place(kHook, x - 8, top - 8);
        Part* weight = Place(kWeight, x2 - 8, bottom);
        for (Part* p : {hook, weight}) {
            p->shapeFlags |= kShapeAnchor;
            p->startShapeFlags = p->shapeFlags;  // a reset keeps the anchor
            p->anchorX[0] = 8;
        }
        hook->anchorY[0] = 8;
        Part* rope = Place(type, 0, 0);
        // A failed join is reported, but the rope is still returned, so the test goes on and its
        // later checks show the damage.
        EXPECT_TRUE(JoinRope(Sim(), rope, hook, 0, pulleys, weight, 0));
        return rope;
    }
    // Counts hidden parts as well, since it does not look at the hidden flag.
    static int32_t CountOf(int32_t type) {
        int32_t n = 0;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving)) n += p->type == type;
        return n;
    }
    // Why the rope's link is not joined both ways along its path; empty when it is.
    static std::string PathProblem(const RopeLink* link) {
        // Checks in order: both ends exist, each end holds this link in its anchor slot, every
        // pulley carries the link in rope[1] and names the part before it in link[1], and end B
        // names the last pulley, or end A when there are none; the first failure wins.
        if (!link->endA || !link->endB) return "an end is missing";
        if (link->endA->rope[link->anchorA] != link) return "end A does not hold it";
        if (link->endB->rope[link->anchorB] != link) return "end B does not hold it";
        const Part* from = link->endA;
        for (Part* p : RopePulleys(link)) {
            if (p->rope[1] != link) return "a pulley carries another rope";
            if (p->link[1].AsPart() != from) return "a pulley does not name the part before it";
            from = p;
        }
        if (link->endB->link[link->anchorB].AsPart() != from) return "end B does not name the part before it";
        return {};
    }
    static std::string EveryLinkProblem() {
        // A part's own reference faults are reported before its rope path is checked, and the
        // message is prefixed with the part's type so a failure shows which part broke.
        for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
            std::vector<std::string> faults = ReferenceFaults(p);
            std::string problem = faults.empty() ? "" : faults.front();
            if (problem.empty() && IsRopeType(p->type) && p->rope[0]) problem = PathProblem(p->rope[0]);
            if (!problem.empty()) return std::to_string(p->type) + ": " + problem;
        }
        return {};
    }
};

// Both ropes cross the blade; only the first of them in the fixed list is cut, so the test looks
// it up there rather than assuming it is the nearer one at x 140.
TEST_F(Cutters, ATriggeredCutterCutsTheFirstRopeInListOrderAtItsBlade) {
    Part* cutter = Cutter(kIdleCutter, 100, 100);
    Part* near = Rope(10, 140, 40, 140, 160);
    Part* far = Rope(10, 150, 40, 150, 160);
    Part* first = nullptr;
    for (Part* p : Parts(Sim(), kListFixed))
        if (p == near || p == far) {
            first = p;
            break;
        }
    ASSERT_NE(first, nullptr);
    Part* other = first == near ? far : near;
    Part* weight = first->rope[0]->endB;
    // The weight was placed at x - 8, so its x plus 8 is the rope's x, 140 or 150.
    int32_t ropeX = weight->x + 8;
    // With activation set, a single tick both cuts and moves the cutter on.
    cutter->activation = 1;
    PartType(Sim(), kIdleCutter).Tick(Sim(), cutter);
    EXPECT_EQ(cutter->frame, KeyFrame(Sim(), kIdleCutter, 3));
    // One cut makes three parts: two rope ends and a rope part for the lower half, taking type 10
    // from two parts to three.
    ASSERT_EQ(CountOf(kRopeEnd), 2) << "two rope ends";
    EXPECT_EQ(CountOf(10), 3) << "the cut rope, its new half and the whole one";
    std::vector<Part*> ends;
    for (Part* p : Parts(Sim(), kListMoving))
        if (p->type == kRopeEnd) ends.push_back(p);
    for (Part* e : ends) {
        EXPECT_EQ(e->x, ropeX) << "at the crossing";
        EXPECT_EQ(e->y, 117);
        EXPECT_TRUE(e->runFlags & kRunMadeInRun);
    }
    // The cut rope keeps its old link for the upper half with a rope end as end B; the weight now
    // hangs from a new link whose first end is the other rope end.
    RopeLink* upper = first->rope[0];
    EXPECT_EQ(upper->endB->type, kRopeEnd) << "the rope keeps its upper half";
    EXPECT_EQ(other->rope[0]->endB->type, kWeight) << "the second rope stays whole";
    RopeLink* lower = weight->rope[0];
    ASSERT_NE(lower, upper);
    EXPECT_EQ(lower->endA->type, kRopeEnd);
    EXPECT_EQ(lower->endB, weight);
    EXPECT_TRUE(lower->ropePart->runFlags & kRunInFixed);
    EXPECT_EQ(EveryLinkProblem(), "");

    // The reset has to free both ends and the extra rope part and point the first rope's link at
    // the weight again.
    ResetMachine(Sim());
    EXPECT_EQ(CountOf(kRopeEnd), 0);
    EXPECT_EQ(CountOf(10), 2) << "one rope again";
    EXPECT_EQ(first->rope[0]->endB, weight);
    EXPECT_EQ(weight->rope[0], first->rope[0]);
    EXPECT_EQ(EveryLinkProblem(), "");
}

// The rope runs from the hook at (60, 48) over the pulley and drops to the weight at x 153, so the
// blade crosses it in the drop after the pulley.
TEST_F(Cutters, ACutBelowAPulleyHangsTheLowerHalfFromTheCutOverNoPulley) {
    Part* cutter = Cutter(kCutter, 100, 100);
    Part* pulley = Place(kPulley, 140, 40);
    Part* rope = Rope(10, 60, 48, 153, 160, {pulley});
    Part* weight = rope->rope[0]->endB;
    ASSERT_TRUE(CutRope(Sim(), cutter, CutterBlade(cutter)));
    RopeLink* upper = rope->rope[0];
    RopeLink* lower = weight->rope[0];
    EXPECT_EQ(RopePulleys(upper), std::vector<Part*>{pulley}) << "the upper half still runs over the pulley";
    EXPECT_TRUE(RopePulleys(lower).empty());
    // The pulley's link[0] is changed from the weight to the new upper end, and the lower half
    // joins the other end and the weight both ways with no pulley between them.
    EXPECT_EQ(pulley->link[0].AsPart(), upper->endB) << "the pulley names the new end";
    EXPECT_EQ(lower->endA->link[0].AsPart(), weight);
    EXPECT_EQ(weight->link[0].AsPart(), lower->endA);
    EXPECT_EQ(EveryLinkProblem(), "");
    ResetMachine(Sim());
    EXPECT_EQ(pulley->link[0].AsPart(), weight);
    EXPECT_EQ(EveryLinkProblem(), "");
}

// Here the pulley at (146, 180) sits below the cutter, so the blade crosses the rope between the
// hook and the pulley, and the pulley goes with the lower half.
TEST_F(Cutters, ACutAboveAPulleyMovesThePulleysOfTheFarHalfToTheNewRope) {
    Part* cutter = Cutter(kCutter, 100, 100);
    Part* pulley = Place(kPulley, 146, 180);
    Part* rope = Rope(10, 153, 40, 250, 150, {pulley});
    Part* weight = rope->rope[0]->endB;
    ASSERT_TRUE(CutRope(Sim(), cutter, CutterBlade(cutter)));
    RopeLink* lower = weight->rope[0];
    EXPECT_EQ(RopePulleys(lower), std::vector<Part*>{pulley});
    EXPECT_EQ(pulley->rope[1], lower);
    EXPECT_TRUE(RopePulleys(rope->rope[0]).empty());
    EXPECT_EQ(EveryLinkProblem(), "");
    ResetMachine(Sim());
    // After the reset the pulley carries the original link again.
    EXPECT_EQ(pulley->rope[1], rope->rope[0]);
    EXPECT_EQ(EveryLinkProblem(), "");
}

// The idle cutter leaves rope type 76 whole, while kCutter cuts both types; the mirrored rows
// check that the blade is still found when the outline is flipped.
TEST_F(Cutters, TheIdleCutterCutsOnlyPlainRopesTheOtherBothKinds) {
    struct Row {
        int32_t cutter, rope;
        bool mirrored, cut;
    };
    const Row rows[] = {{kIdleCutter, 10, false, true}, {kIdleCutter, 76, false, false},
                        {kCutter, 10, false, true},     {kCutter, 76, false, true},
                        {kIdleCutter, 10, true, true},  {kCutter, 76, true, true}};
    for (const Row& r : rows) {
        // Each row starts from an empty world, so the rope-end counts below start from zero.
        FreeAllParts(Sim());
        Part* cutter = Cutter(r.cutter, 100, 100, r.mirrored);
        IntSegment blade = CutterBlade(cutter);
        // The rope is hung at the middle of the blade, e.g. a blade from x1 130 to x2 150 gives x
        // 140, so it crosses the blade whether or not the cutter is mirrored.
        int32_t x = (blade.x1 + blade.x2) / 2;
        Rope(r.rope, x, 40, x, 160);
        EXPECT_EQ(CutRope(Sim(), cutter, blade), r.cut) << r.cutter << " " << r.rope << " " << r.mirrored;
        EXPECT_EQ(CountOf(kRopeEnd), r.cut ? 2 : 0);
        EXPECT_EQ(EveryLinkProblem(), "");
    }
}

TEST_F(Cutters, WithThePoolUsedUpACutMakesNothingLosesNothingAndLeavesTheRopeWhole) {
    // A cut needs three new parts (two ends and a rope part), so even with 2 spare the pool runs
    // short partway through and the cut has to fail.
    for (int32_t spare : {0, 1, 2}) {
        FreeAllParts(Sim());
        Part* cutter = Cutter(kIdleCutter, 100, 100);
        Part* rope = Rope(10, 140, 40, 140, 160);
        std::vector<Part*> filler;
        while (FreePartCount(Sim()) > spare) filler.push_back(CreatePart(Sim(), kWeight));
        EXPECT_FALSE(CutRope(Sim(), cutter, CutterBlade(cutter))) << spare;
        // The free count is back to its value before the call, so any parts the failed cut made
        // were returned to the pool.
        EXPECT_EQ(FreePartCount(Sim()), spare) << "the parts made are back in the pool";
        EXPECT_EQ(CountOf(kRopeEnd), 0);
        EXPECT_EQ(rope->rope[0]->endB->type, kWeight);
        EXPECT_EQ(EveryLinkProblem(), "");
        for (Part* p : filler) FreePart(Sim(), p);
    }
}

// Each row has a mover touch the waiting cutter on one edge; Collide returns 1 in every row, and
// only the cutter's and the mover's activation tell the edges apart.
TEST_F(Cutters, TriggerEdgesStartAWaitingCutterAndEdgeThreeSetsOffTheMover) {
    struct Row {
        int32_t edge;
        bool mirrored;
        int32_t moverType, activation, moverActivation;
    };
    // A mirrored outline numbers its edges the other way round: p - e - 2 of 7.
    const Row rows[] = {{0, false, kWeight, 1, 0}, {1, false, kWeight, 1, 0},  {5, false, kWeight, 1, 0},
                        {6, false, kWeight, 1, 0}, {2, false, kWeight, 0, 0},  {4, false, kWeight, 0, 0},
                        {3, false, kBag, 0, 1},    {3, false, kBalloon, 0, 2}, {5, true, kWeight, 1, 0},
                        {2, true, kBag, 0, 1},     {3, true, kWeight, 0, 0}};
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* cutter = Cutter(kIdleCutter, 100, 100, r.mirrored);
        Part* mover = Place(r.moverType, 100, 80);
        mover->contact = cutter;
        mover->contactEdge = r.edge;
        EXPECT_EQ(PartType(Sim(), kIdleCutter).Collide(Sim(), mover), 1);
        EXPECT_EQ(cutter->activation, r.activation) << r.edge << " " << r.mirrored;
        EXPECT_EQ(mover->activation, r.moverActivation) << r.edge << " " << r.mirrored;
    }
    // A cutter already at key frame 3 is no longer waiting, so this hit leaves its activation at
    // 0.
    Part* cutter = Cutter(kIdleCutter, 100, 100);
    cutter->frame = KeyFrame(Sim(), kIdleCutter, 3);
    Part* mover = Place(kWeight, 100, 80);
    mover->contact = cutter;
    PartType(Sim(), kIdleCutter).Collide(Sim(), mover);
    EXPECT_EQ(cutter->activation, 0) << "only a waiting cutter starts";
}

TEST_F(Cutters, AfterItsCutACutterRunsToItsStopFrameAndStays) {
    struct Row {
        int32_t type;
        std::vector<int32_t> frames;
    };
    // With no rope to cut, the first tick shows the first cutting frame (4 or 2); the ticks then
    // reach the stop frame (7 or 5) and a further tick stays there.
    const Row rows[] = {{kIdleCutter, {4, 5, 6, 7, 7}}, {kCutter, {2, 3, 4, 5, 5}}};
    for (const Row& r : rows) {
        Part* cutter = Cutter(r.type, 100, 100);
        cutter->activation = 1;
        std::vector<int32_t> seen;
        for (size_t k = 0; k < r.frames.size(); ++k) {
            PartType(Sim(), r.type).Tick(Sim(), cutter);
            seen.push_back(cutter->frame);
        }
        EXPECT_EQ(seen, r.frames) << r.type;
        // Both types are built with two outline frames, and frame 1 is the one used once cutting
        // has started.
        EXPECT_EQ(cutter->outline, PartType(Sim(), r.type).outlines->Frame(1)) << "the cutting outline";
    }
}

}  // namespace
