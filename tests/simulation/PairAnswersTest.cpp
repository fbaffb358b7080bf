#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "simulation/parts/Walls.h"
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
        RefileInCollisionGrid(CollisionGridOf(Sim()), m);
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

// Walls keep outlines of their own, each met by a ball both ways, so views of such outlines are
// kept. A wall made thinner in place keeps its outline's storage and point count: a ball rising
// into it meets its new underside, as a walk with nothing kept finds.
TEST_F(PairAnswersTest, AWallsOwnOutlineChangedInPlaceIsWalkedAsItNowIs) {
    const int32_t wall = TypeBuilder(1).Box(40, 16).Fixed().Build();
    const int32_t ball = TypeBuilder(9).Round(12, 8).Moving().Build();
    constexpr int32_t kWalls = 4;
    std::vector<Part*> walls, balls;
    for (int32_t i = 0; i < kWalls; ++i) {
        walls.push_back(Place(wall, i * 60, 100));
        balls.push_back(Place(ball, i * 60 + 14, 118));
    }
    auto shape = [](Part* w, int32_t height) {
        w->height = height;
        UpdateBounds(Sim(), w);
        WallShape(Sim(), w);
    };
    for (Part* w : walls) shape(w, 16);
    for (Part* b : balls) MoveTestPart(b, 0, -12);
    BeginCollisionGrid(Sim());
    // Every ball collided with what was kept from the walls as they were, then each again with
    // nothing kept: the same outcomes. Where the balls were left.
    auto collideEach = [&balls]() {
        std::vector<Part> before, kept;
        std::vector<int32_t> at;
        for (Part* b : balls) {
            before.push_back(*b);
            EXPECT_TRUE(CollidePart(Sim(), b, true)) << "the ball meets its wall";
            kept.push_back(*b);
            at.push_back(b->y);
            Restore(b, before.back());
        }
        for (size_t i = 0; i < balls.size(); ++i) {
            ForgetPairAnswers(Sim());
            CollidePart(Sim(), balls[i], true);
            ExpectSameOutcome(kept[i], *balls[i]);
            Restore(balls[i], before[i]);
        }
        return at;
    };
    const std::vector<int32_t> under16 = collideEach();
    EXPECT_EQ(collideEach(), under16);
    for (Part* w : walls) shape(w, 8);
    const std::vector<int32_t> under8 = collideEach();
    for (int32_t i = 0; i < kWalls; ++i) EXPECT_LT(under8[size_t(i)], under16[size_t(i)]) << "wall " << i;
}

// The walks of a sixteenth whose edges no path can reach end before trying any of them. A ball and
// a box move past a ball, a box, a wedge and a wall from every place around each and in many
// directions, walked with the sixteenths' bounds as the views keep them and then with every view's
// bounds reaching everywhere: each ends the same way, so no walk the bounds end could have hit.
TEST_F(PairAnswersTest, WalksEndedByTheirSixteenthsBoundsMissEverything) {
    const int32_t ball = TypeBuilder(9).Round(12, 8).Moving().Build();
    const int32_t box = TypeBuilder(40).Box(10, 10).Moving().Build();
    const int32_t wedge = TypeBuilder(45).Wedge(30, 15).Fixed().Build();
    const int32_t wall = TypeBuilder(1).Box(60, 16).Fixed().Build();
    std::vector<Part*> others;
    for (const int32_t type : {ball, box, wedge, wall})
        others.push_back(Place(type, 300 * int32_t(others.size()), 100));
    Part* movers[] = {Place(ball, 0, 1000), Place(box, 300, 1000)};
    BeginCollisionGrid(Sim());
    auto reachEverywhere = []() {
        PairAnswers& answers = PairAnswersOf(Sim());
        for (std::vector<WalkViewPair>* table : {&answers.views, &answers.own})
            for (WalkViewPair& v : *table)
                for (WalkView* view : {&v.ab, &v.ba})
                    for (int32_t s = 0; s < kWalkSectors; ++s)
                        view->sectorX[s] = view->sectorY[s] = {INT64_MIN, INT64_MAX, INT64_MAX, INT64_MIN};
    };
    constexpr int32_t kRuns[] = {-6, -3, -1, 0, 1, 3, 6};
    int32_t hits = 0, misses = 0;
    for (Part* o : others) {
        for (Part* m : movers) {
            SCOPED_TRACE(testing::Message() << "type " << m->type << " past type " << o->type);
            const Part parked = *m;
            // Each place and motion around the other part, its outcome by the bounded walks.
            std::vector<Part> starts, bounded;
            std::vector<bool> walked;
            for (int32_t y = o->y - m->height - 6; y <= o->y + o->height + 6; y += 3) {
                for (int32_t x = o->x - m->width - 6; x <= o->x + o->width + 6; x += 3) {
                    for (const int32_t dx : kRuns) {
                        for (const int32_t dy : kRuns) {
                            m->x = x;
                            m->y = y;
                            MoveTestPart(m, dx, dy);
                            RefileInCollisionGrid(CollisionGridOf(Sim()), m);
                            starts.push_back(*m);
                            walked.push_back(CollidePart(Sim(), m));
                            bounded.push_back(*m);
                            Restore(m, starts.back());
                        }
                    }
                }
            }
            reachEverywhere();
            for (size_t i = 0; i < starts.size(); ++i) {
                Restore(m, starts[i]);
                EXPECT_EQ(CollidePart(Sim(), m), walked[i]) << "case " << i;
                ExpectSameOutcome(*m, bounded[i]);
                (walked[i] ? hits : misses) += 1;
            }
            Restore(m, parked);
            ForgetPairAnswers(Sim());  // the next pair's views are filled afresh, bounds and all
        }
    }
    EXPECT_GT(hits, 3000) << "the movers meet the others";
    EXPECT_GT(misses, 3000) << "and pass them";
}

}  // namespace

// Three pairs of frames filed in one set, of the shared views and of the own outlines' views: the
// first two both stay kept, the third takes the entry of the one filled earlier.
TEST_F(PairAnswersTest, TwoPairsOfFramesFiledInOneSetAreBothKept) {
    const std::vector<OutlinePoint> points(8192);
    const OutlinePoint* frames = points.data();
    PairAnswers& answers = PairAnswersOf(Sim());
    const OutlinePoint* corners = &frames[1];
    struct Table {
        const char* name;
        int32_t bits;
        std::function<WalkViewPair&(const OutlinePoint*)> lookup;
    };
    const Table tables[] = {
        {"shared", kViewBits,
         [&answers, corners](const OutlinePoint* edges) -> WalkViewPair& {
             return KeptWalkViews(answers, edges, 4, corners, 4);
         }},
        {"own", kOwnViewBits,
         [&answers, corners](const OutlinePoint* edges) -> WalkViewPair& {
             bool kept;
             return OwnWalkViews(
                 answers, edges, 4, corners, 4,
                 [edges, corners](const WalkViewPair& v) { return ViewsAreOf(v, edges, 4, corners, 4); },
                 kept);
         }},
    };
    for (const Table& table : tables) {
        SCOPED_TRACE(table.name);
        const size_t set = WalkViewSlot(&frames[0], 4, corners, 4, table.bits);
        std::vector<const OutlinePoint*> same = {&frames[0]};
        for (size_t i = 2; i < points.size() && same.size() < 3; ++i)
            if (WalkViewSlot(&frames[i], 4, corners, 4, table.bits) == set) same.push_back(&frames[i]);
        ASSERT_EQ(same.size(), 3u) << "three edge frames whose pairs share a set";
        auto fill = [&table, corners](const OutlinePoint* edges) {
            WalkViewPair& v = table.lookup(edges);
            EXPECT_FALSE(ViewsAreOf(v, edges, 4, corners, 4)) << "not kept yet";
            v.a = edges;
            v.b = corners;
            v.aCount = v.bCount = 4;
            return &v;
        };
        auto kept = [&table, corners](const OutlinePoint* edges) {
            return ViewsAreOf(table.lookup(edges), edges, 4, corners, 4);
        };
        const WalkViewPair* first = fill(same[0]);
        const WalkViewPair* second = fill(same[1]);
        EXPECT_NE(first, second);
        EXPECT_TRUE(kept(same[0]));
        EXPECT_TRUE(kept(same[1]));
        EXPECT_EQ(fill(same[2]), first);
        EXPECT_FALSE(kept(same[0]));
        EXPECT_TRUE(kept(same[1]));
        EXPECT_TRUE(kept(same[2]));
    }
    ForgetPairAnswers(Sim());  // the views name frames that are gone after the test
}
