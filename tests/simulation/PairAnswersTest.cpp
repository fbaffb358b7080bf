#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "simulation/physics/Collision.h"
#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/PairAnswers.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class PairAnswersTest : public SimTest {
protected:
    void TearDown() override {
        EndCollisionGrid(Sim());
        SimTest::TearDown();
    }
    // What a collision leaves in the mover.
    static void ExpectSameOutcome(const Part& got, const Part& want) {
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.boxX, want.boxX);
        EXPECT_EQ(got.boxY, want.boxY);
        EXPECT_EQ(got.extentX, want.extentX);
        EXPECT_EQ(got.extentY, want.extentY);
        EXPECT_EQ(got.contact, want.contact);
        EXPECT_EQ(got.contactAngle, want.contactAngle);
        EXPECT_EQ(got.contactEdge, want.contactEdge);
        EXPECT_EQ(got.contactSide[0], want.contactSide[0]);
        EXPECT_EQ(got.contactSide[1], want.contactSide[1]);
        EXPECT_EQ(got.runFlags, want.runFlags);
        EXPECT_EQ(got.shapeFlags, want.shapeFlags);
    }
    // The mover as it was before a collision, filed again where it was; it keeps its place in the
    // grid's walk, which the grid may have given it since.
    static void Restore(Part* m, const Part& before) {
        const int32_t slot = m->gridSlot;
        *m = before;
        m->gridSlot = slot;
        RefileInCollisionGrid(Sim().grid, m);
    }
};

// Every mover of a crowded scene collides three times from the same state: by the walks alone,
// keeping its pairs' answers, and meeting them again. All three leave the same mover; the third
// makes hardly an edge test.
TEST_F(PairAnswersTest, AnAnswerMetAgainDoesWhatTheWalksDid) {
    const int32_t wedge = TypeBuilder(45).Wedge(30, 15).Fixed().Build();
    const int32_t box = TypeBuilder(40).Box(10, 10).Moving().Build();
    const int32_t ball = TypeBuilder(9).Round(12, 8).Moving().Build();
    std::mt19937 random(23);
    auto in = [&random](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    std::vector<Part*> movers;
    // Two crowds, apart, filling the pool: the walks test only the corners that can reach an edge,
    // and the answers are to be kept over some hundreds of tests.
    for (int32_t crowd = 0; crowd < 2; ++crowd) {
        const int32_t at = crowd * 300;
        for (int32_t i = 0; i < 10; ++i) Place(wedge, at + in(0, 100), in(0, 100));
        for (int32_t i = 0; i < 77; ++i)
            movers.push_back(Place(i % 3 ? ball : box, at + in(0, 110), in(0, 110)));
    }
    for (Part* m : movers) MoveTestPart(m, in(-10, 10), in(-10, 10));
    for (Part* m : movers)
        m->contact = in(0, 1) ? movers[size_t(in(0, int32_t(movers.size()) - 1))] : nullptr;
    BeginCollisionGrid(Sim());
    int32_t hits = 0;
    int64_t keptTests = 0, metTests = 0;
    for (Part* m : movers) {
        const Part before = *m;
        const bool walked = CollidePart(Sim(), m);
        const Part byWalk = *m;
        Restore(m, before);
        int64_t tests = Sim().segmentTests;
        EXPECT_EQ(CollidePart(Sim(), m, true), walked);
        keptTests += Sim().segmentTests - tests;
        ExpectSameOutcome(*m, byWalk);
        Restore(m, before);
        tests = Sim().segmentTests;
        EXPECT_EQ(CollidePart(Sim(), m, true), walked);
        metTests += Sim().segmentTests - tests;
        ExpectSameOutcome(*m, byWalk);
        Restore(m, before);
        hits += walked;
    }
    EXPECT_GT(hits, 80) << "the scene collides";
    EXPECT_GT(keptTests, 300);
    EXPECT_LT(metTests * 10, keptTests) << "the answers are met again";
}

// A type loaded again with another outline of as many points (most likely into the same storage)
// is not answered by the pairs its old outline made.
TEST_F(PairAnswersTest, AnOutlineLoadedAgainIsWalkedAfresh) {
    const int32_t box = TypeBuilder(40).Box(10, 10).Moving().Build();
    const int32_t floor = TypeBuilder(41).Box(40, 20).Fixed().Build();
    Place(floor, 0, 100);
    Part* m = Place(box, 25, 85);
    MoveTestPart(m, 0, 8);
    BeginCollisionGrid(Sim());
    const Part before = *m;
    ASSERT_TRUE(CollidePart(Sim(), m, true)) << "it lands on the flat floor";
    const Part onFlat = *m;
    Restore(m, before);
    // The same four points' count and image, but the right half of the top sunk by ten pixels.
    TypeBuilder(41).Points(40, 20, {{0, 0}, {20, 0}, {39, 10}, {39, 19}}).Fixed().Build();
    const bool hit = CollidePart(Sim(), m, true);
    const Part afresh = *m;
    Restore(m, before);
    EXPECT_EQ(CollidePart(Sim(), m), hit);
    ExpectSameOutcome(afresh, *m);
    EXPECT_NE(afresh.y, onFlat.y) << "the sunk floor takes the box lower";
}

}  // namespace
