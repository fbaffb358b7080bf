#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "simulation/physics/Collision.h"
#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class CollisionGridTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
        wedge = TypeBuilder(45).Wedge(30, 15).Fixed().Build();
        ball = TypeBuilder(9).Round(12, 8).Moving().Build();
    }
    void TearDown() override {
        EndCollisionGrid(Sim());
        SimTest::TearDown();
    }
    // The walk's parts whose rectangle meets r as the swept test compares them.
    static std::vector<Part*> Meeting(const GridRect& r) {
        std::vector<Part*> out;
        for (Part* o : Parts(Sim(), kListFixed | kListMoving))
            if (r.left < o->x + o->width && r.right > o->x && r.top < o->y + o->height && r.bottom > o->y)
                out.push_back(o);
        return out;
    }
    static std::vector<Part*> Answer(const GridRect& r, int32_t after = -1) {
        std::vector<Part*> out;
        int32_t last = after;
        for (const GridHit& h : QueryCollisionGrid(Sim(), r, after)) {
            EXPECT_GT(h.slot, last) << "in walk order";
            last = h.slot;
            out.push_back(h.part);
        }
        return out;
    }
    // Every part meeting r is in the answer, which keeps the walk's order. A query over few cells
    // answers no other part.
    static void ExpectCovers(const GridRect& r) {
        std::vector<Part*> answer = Answer(r);
        const std::vector<Part*> meeting = Meeting(r);
        for (Part* p : meeting)
            EXPECT_NE(std::find(answer.begin(), answer.end(), p), answer.end())
                << "part at (" << p->x << ", " << p->y << ") missed by (" << r.left << ", " << r.top << ")-("
                << r.right << ", " << r.bottom << ")";
        const bool fewCells = int64_t(r.right) - r.left < 200 && int64_t(r.bottom) - r.top < 200;
        for (Part* p : answer) {
            if (!fewCells) continue;
            EXPECT_NE(std::find(meeting.begin(), meeting.end(), p), meeting.end())
                << "part at (" << p->x << ", " << p->y << ") does not meet (" << r.left << ", " << r.top
                << ")-(" << r.right << ", " << r.bottom << ")";
        }
    }
    int32_t box = 0, wedge = 0, ball = 0;
};

TEST_F(CollisionGridTest, AnswersCoverEveryMeetingPartInWalkOrder) {
    Part* odd[] = {Place(box, 31, 31), Place(box, -40, -33), Place(box, 100000, -70000),
                   Place(box, 300, 300)};
    odd[1]->width = 0;  // zero and negative sizes still meet a rectangle spanning them
    odd[3]->width = -20;
    odd[3]->height = -5;
    Part* wide = Place(wedge, 0, 200);
    wide->width = 3000;  // spans more columns than the grid folds: filed in every one
    for (int32_t i = 0; i < 30; ++i) Place(i % 2 ? box : ball, (i * 37) % 250, (i * 53) % 250);
    BeginCollisionGrid(Sim());
    const GridRect rows[] = {
        {0, 0, 12, 12},
        {30, 30, 33, 33},
        {-41, -34, -39, -32},
        {-64, -64, -1, -1},
        {99990, -70010, 100005, -69990},
        {275, 290, 285, 301},
        {-500, 195, -490, 205},
        {-2000, -2000, 2000, 2000},
        {250, 250, 250, 250},
        {10, 10, 5, 5},
    };
    for (const GridRect& r : rows) ExpectCovers(r);
    std::vector<Part*> all = Answer({-2000, -2000, 2000, 2000});
    std::vector<Part*> walk;
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) walk.push_back(p);
    EXPECT_EQ(all, walk) << "a query wider than the grid gives the whole walk";
    std::vector<Part*> after = Answer({-2000, -2000, 2000, 2000}, 5);
    EXPECT_EQ(after, std::vector<Part*>(walk.begin() + 6, walk.end()));
}

// Walks of one to six words of slots, grown in turn: a live answer is exactly the parts after
// `after` in play whose rectangle meets the query, but the asking part, in walk order, wherever
// `after` and the asking part fall among the words.
TEST_F(CollisionGridTest, AnswersOfWalksOfEveryWidthAreExactlyTheMeetingPartsInWalkOrder) {
    std::mt19937 random(5);
    auto in = [&random](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    const int32_t walkSizes[] = {40, 64, 65, 128, 129, 190, 256, 330};
    ASSERT_TRUE(AllocPartPool(Sim(), 200)) << "beside the fixture's 175 parts";
    int32_t placed = 0;
    for (const int32_t size : walkSizes) {
        SCOPED_TRACE(size);
        for (; placed < size; ++placed) {
            const int32_t type = placed % 5 == 0 ? wedge : placed % 2 ? box : ball;
            Part* p = Place(type, in(0, 260), in(0, 260));
            ASSERT_NE(p, nullptr);
            if (placed % 11 == 3) p->playFlags |= kPlayOutOfPlay;
        }
        std::vector<Part*> walk;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving)) walk.push_back(p);
        ASSERT_EQ(walk.size(), size_t(size));
        BeginCollisionGrid(Sim());
        int32_t hits = 0;
        for (int32_t i = 0; i < 300; ++i) {
            const int32_t x = in(-10, 270), y = in(-10, 270);
            const GridRect r{x, y, x + in(0, 60), y + in(0, 60)};
            // From the start, next to a word's end, or anywhere.
            const int32_t pick = in(0, 3);
            const int32_t after = pick == 0 ? -1
                                  : pick == 1
                                      ? std::clamp(64 * in(1, size / 64 + 1) + in(-3, 0), -1, size - 1)
                                      : in(-1, size - 1);
            const Part* asking = in(0, 1) ? walk[size_t(in(0, size - 1))] : nullptr;
            std::vector<Part*> expected;
            for (Part* p : Meeting(r))
                if (p != asking && !(p->playFlags & kPlayOutOfPlay) &&
                    std::find(walk.begin() + (after + 1), walk.end(), p) != walk.end())
                    expected.push_back(p);
            std::vector<Part*> answer;
            for (const GridHit& h : QueryCollisionGrid(Sim(), r, after, asking)) {
                ASSERT_EQ(walk[size_t(h.slot)], h.part) << "a hit names its place in the walk";
                answer.push_back(h.part);
            }
            ASSERT_EQ(answer, expected) << "query (" << r.left << ", " << r.top << ")-(" << r.right << ", "
                                        << r.bottom << ") after " << after;
            hits += int32_t(answer.size());
        }
        EXPECT_GT(hits, 100) << "the queries meet parts";
        EndCollisionGrid(Sim());
    }
}

// A part moved while the grid is live, along one axis or both, within its cells, by a cell, by a
// whole fold of the columns, grown or shrunk, spanning about as many columns as the grid folds or
// more: it is found where it now is and not where it was, and the filing is the one a build afresh
// makes (no part left in a column or row it has left, none missing from one it entered).
TEST_F(CollisionGridTest, APartMovedWhileLiveIsFiledAsABuildAfreshFilesIt) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t dx, dy, dw;  // the move, and the change of width with it
    };
    const Case cases[] = {
        {"across", 10, 40, 0, 0},
        {"down", 10, 0, 40, 0},
        {"both", 10, 33, -50, 0},
        {"within its cells", 10, 1, 1, 0},
        {"a cell across", 20, 16, 0, 0},
        {"a cell up and back", 20, -16, -9, 0},
        {"wider by two cells", 20, 0, 0, 32},
        {"narrower, a cell across", 40, 16, 0, -24},
        {"a whole fold over", 10, 1024, 0, 0},
        {"63 columns, a cell across", 990, 16, 0, 0},
        {"64 columns, a cell back", 1010, -16, 0, 0},
        {"65 columns, a cell across", 1030, 16, 0, 0},
        {"wide, across and down", 3000, 40, 20, 0},
        {"wide, back over", 3000, -2000, 0, 0},
        {"wide, down", 3000, 0, 64, 0},
    };
    int32_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at += 5000;
        for (int32_t i = 0; i < 6; ++i) Place(i % 2 ? box : ball, at + i * 9, 30 + i * 7);
        Part* p = Place(box, at + 20, 40);
        p->width = c.width;
        BeginCollisionGrid(Sim());
        CollisionGrid& g = CollisionGridOf(Sim());
        const GridRect was{p->x + 2, p->y + 2, p->x + 5, p->y + 5};
        const std::vector<Part*> before = Answer(was);
        ASSERT_NE(std::find(before.begin(), before.end(), p), before.end());
        p->x += c.dx;
        p->y += c.dy;
        p->width += c.dw;
        RefileInCollisionGrid(g, p);
        const GridRect is{p->x + 2, p->y + 2, p->x + 5, p->y + 5};
        EXPECT_EQ(Answer(is), Meeting(is)) << "found where it now is";
        EXPECT_EQ(Answer(was), Meeting(was)) << "and where it was, only if it still meets that";
        const std::vector<uint64_t> columns = g.columns, rows = g.rows;
        InvalidateCollisionGrid(Sim());
        Answer(is);
        EXPECT_EQ(g.columns, columns);
        EXPECT_EQ(g.rows, rows);
        EndCollisionGrid(Sim());
    }
}

TEST_F(CollisionGridTest, APartMovedThroughUpdateBoundsIsFoundWhereItNowIs) {
    Part* p = Place(box, 10, 10);
    Place(box, 500, 500);
    BeginCollisionGrid(Sim());
    EXPECT_EQ(Answer({505, 505, 508, 508}).size(), 1u);
    p->x = 503;
    p->y = 502;
    UpdateBounds(Sim(), p);
    std::vector<Part*> there = Answer({505, 505, 508, 508});
    EXPECT_EQ(there.size(), 2u);
    EXPECT_NE(std::find(there.begin(), there.end(), p), there.end());
    EXPECT_TRUE(Answer({12, 12, 14, 14}).empty()) << "gone from its old cells";
    Part* late = Place(ball, 12, 12);  // the lists change while the grid is live
    EXPECT_EQ(Answer({12, 12, 14, 14}), std::vector<Part*>{late});
}

// The world counts each change of its lists; the grid catches up at its next call, so a query
// after any change while the grid is live answers from the walk as it now is.
TEST_F(CollisionGridTest, EachListChangeWhileTheGridIsLiveIsMetAtTheNextQuery) {
    struct Case {
        const char* change;
        void (*apply)(Part* p);
        bool met;  // is the changed part in the lists after it
    };
    const Case cases[] = {
        {"unlinked", [](Part* p) { UnlinkPart(Sim(), p); }, false},
        {"unlinked and inserted again",
         [](Part* p) {
             UnlinkPart(Sim(), p);
             InsertPartSorted(Sim(), p, MovingPartList(Sim()), 0);
         },
         true},
        {"moved to the fixed list",
         [](Part* p) {
             p->runFlags |= kRunBelongsFixed;
             MovePartToList(Sim(), p);
         },
         true},
    };
    int32_t at = 0;  // each case's parts stand apart from the others'
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        at += 1000;
        for (int32_t i = 0; i < 6; ++i) Place(i % 2 ? box : ball, at + 20 + i * 8, 40);
        Part* changed = Place(box, at + 30, 44);
        const GridRect r{at + 25, 35, at + 60, 60};
        BeginCollisionGrid(Sim());
        ExpectCovers(r);
        const uint32_t changes = Sim().listChanges;
        c.apply(changed);
        EXPECT_GT(Sim().listChanges, changes) << "the world counted the change";
        ExpectCovers(r);
        const std::vector<Part*> answer = Answer(r);
        EXPECT_EQ(std::find(answer.begin(), answer.end(), changed) != answer.end(), c.met);
        EXPECT_EQ(answer, Meeting(r)) << "the answer is the walk's meeting parts, in its order";
        EndCollisionGrid(Sim());
    }
}

// A part moved again and again between two queries is filed once, at the second, where it then
// is: not in the cells it passed through, nor where it was filed before.
TEST_F(CollisionGridTest, APartMovedSeveralTimesIsFiledOnceAtTheNextQuery) {
    Part* p = Place(box, 10, 10);
    Part* still = Place(box, 500, 500);
    BeginCollisionGrid(Sim());
    EXPECT_EQ(Answer({505, 505, 508, 508}), std::vector<Part*>{still});
    struct Move {
        int32_t x, y;
    };
    const Move moves[] = {{200, 40}, {11, 12}, {503, 502}, {300, 300}, {502, 503}};
    const int64_t refiles = CollisionGridOf(Sim()).refiles;
    for (const Move& m : moves) {
        p->x = m.x;
        p->y = m.y;
        UpdateBounds(Sim(), p);
    }
    std::vector<Part*> there = Answer({505, 505, 508, 508});
    EXPECT_EQ(CollisionGridOf(Sim()).refiles - refiles, 1) << "filed once for five moves";
    EXPECT_EQ(there.size(), 2u);
    EXPECT_NE(std::find(there.begin(), there.end(), p), there.end());
    for (const Move& m : {Move{10, 10}, Move{200, 40}, Move{300, 300}})
        EXPECT_TRUE(Answer({m.x + 2, m.y + 2, m.x + 4, m.y + 4}).empty())
            << "not filed at (" << m.x << ", " << m.y << ")";
    EXPECT_EQ(CollisionGridOf(Sim()).refiles - refiles, 1) << "nothing moved since";
}

// A mover asking is left out of its own answer, which is otherwise the same: in the live grid, for
// a query spanning too many cells, and outside the live window.
TEST_F(CollisionGridTest, TheAskingPartIsLeftOutOfItsOwnAnswer) {
    for (int32_t i = 0; i < 12; ++i) Place(i % 2 ? box : ball, (i * 7) % 40, (i * 11) % 40);
    std::vector<Part*> walk;
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) walk.push_back(p);
    struct Case {
        const char* name;
        bool live;
        GridRect r;
        int32_t after;
    };
    const Case cases[] = {
        {"live", true, {0, 0, 30, 30}, -1},
        {"live, after a part", true, {0, 0, 30, 30}, 2},
        {"live, too many cells", true, {-2000, -2000, 2000, 2000}, 3},
        {"outside the window", false, {0, 0, 30, 30}, 1},
    };
    for (const Case& c : cases) {
        if (c.live) BeginCollisionGrid(Sim());
        size_t leftOut = 0;
        for (Part* asking : walk) {
            std::vector<Part*> all, without;
            for (const GridHit& h : QueryCollisionGrid(Sim(), c.r, c.after)) all.push_back(h.part);
            for (const GridHit& h : QueryCollisionGrid(Sim(), c.r, c.after, asking))
                without.push_back(h.part);
            const size_t before = all.size();
            all.erase(std::remove(all.begin(), all.end(), asking), all.end());
            leftOut += before - all.size();
            EXPECT_EQ(without, all) << c.name;
        }
        EXPECT_GE(leftOut, walk.size() / 2) << c.name << ": most parts are in their own answer";
        EndCollisionGrid(Sim());
    }
}

// A moved part asking the grid is left out of its own answer, so it is filed at the first query
// that does not ask for it, once, wherever it then is: put back where it was filed, it is found
// there; moved on, where it went.
TEST_F(CollisionGridTest, AnAskingPartIsFiledAtTheFirstQueryNotAskingForIt) {
    Part* p = Place(box, 10, 10);
    Part* other = Place(box, 200, 200);
    BeginCollisionGrid(Sim());
    CollisionGrid& g = CollisionGridOf(Sim());
    const GridRect home{12, 12, 14, 14}, away{62, 12, 64, 14};
    EXPECT_EQ(Answer(home), std::vector<Part*>{p});
    const int64_t refiles = g.refiles;
    p->x += 50;
    UpdateBounds(Sim(), p);
    EXPECT_TRUE(QueryCollisionGrid(Sim(), away, -1, p).empty()) << "not in its own answer";
    EXPECT_EQ(g.refiles, refiles) << "its refile waits";
    p->x -= 50;  // put back before any other part asks
    UpdateBounds(Sim(), p);
    EXPECT_EQ(Answer(home), std::vector<Part*>{p}) << "found where it was put back";
    EXPECT_TRUE(Answer(away).empty());
    EXPECT_EQ(g.refiles, refiles + 1) << "filed once";
    p->x += 50;
    UpdateBounds(Sim(), p);
    QueryCollisionGrid(Sim(), home, -1, p);
    std::vector<Part*> seen;
    for (const GridHit& h : QueryCollisionGrid(Sim(), away, -1, other)) seen.push_back(h.part);
    EXPECT_EQ(seen, std::vector<Part*>{p}) << "another part asking finds it where it went";
    EXPECT_TRUE(Answer(home).empty());
}

// Between two live windows parts move freely: the next window's filing, kept from the last, finds
// each where it now is, and a part that joined the lists in between.
TEST_F(CollisionGridTest, TheFilingKeptBetweenFramesFollowsThePartsMovedBetweenThem) {
    Part* p = Place(box, 10, 10);
    Part* still = Place(box, 500, 500);
    BeginCollisionGrid(Sim());
    EXPECT_EQ(Answer({505, 505, 508, 508}), std::vector<Part*>{still});
    EndCollisionGrid(Sim());
    p->x = 503;
    p->y = 502;
    BeginCollisionGrid(Sim());
    std::vector<Part*> there = Answer({505, 505, 508, 508});
    EXPECT_EQ(there.size(), 2u);
    EXPECT_NE(std::find(there.begin(), there.end(), p), there.end());
    EXPECT_TRUE(Answer({12, 12, 14, 14}).empty()) << "gone from its old cells";
    EndCollisionGrid(Sim());
    Part* late = Place(ball, 12, 12);
    p->x = 10;
    p->y = 10;
    BeginCollisionGrid(Sim());
    std::vector<Part*> back = Answer({12, 12, 14, 14});
    EXPECT_EQ(back.size(), 2u);
    EXPECT_NE(std::find(back.begin(), back.end(), late), back.end());
    EXPECT_NE(std::find(back.begin(), back.end(), p), back.end());
    EXPECT_EQ(Answer({505, 505, 508, 508}), std::vector<Part*>{still});
}

// A part out of play meets no query while the grid is live: it is left out of the answers from
// the refile after it went out of play, or from the next window when it went out between windows,
// and met again once back in play. Wide parts alike; a query spanning too many cells still gives
// the whole walk, whose collisions refuse it themselves.
TEST_F(CollisionGridTest, APartOutOfPlayIsLeftOutOfTheLiveAnswers) {
    struct Case {
        const char* name;
        int32_t width;        // of the part going out of play
        bool betweenWindows;  // out of play, and back, between two live windows
    };
    const Case cases[] = {
        {"refiled while live", 10, false},
        {"between windows", 10, true},
        {"wide, refiled while live", 3000, false},
        {"wide, between windows", 3000, true},
    };
    int32_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at += 1000;
        for (int32_t i = 0; i < 5; ++i) Place(i % 2 ? box : ball, at + 20 + i * 8, 40);
        Part* p = Place(box, at + 30, 44);
        p->width = c.width;
        const GridRect r{at + 25, 35, at + 60, 60};
        std::vector<Part*> inPlay = Meeting(r);
        inPlay.erase(std::remove(inPlay.begin(), inPlay.end(), p), inPlay.end());
        auto turn = [&](bool out) {
            if (c.betweenWindows) EndCollisionGrid(Sim());
            if (out)
                p->playFlags |= kPlayOutOfPlay;
            else
                p->playFlags &= ~kPlayOutOfPlay;
            if (c.betweenWindows)
                BeginCollisionGrid(Sim());
            else
                RefileInCollisionGrid(CollisionGridOf(Sim()), p);
        };
        BeginCollisionGrid(Sim());
        EXPECT_EQ(Answer(r), Meeting(r)) << "in play: met";
        turn(true);
        EXPECT_EQ(Answer(r), inPlay) << "out of play: left out";
        const std::vector<Part*> all = Answer({-2000, -2000, 4000, 2000});
        EXPECT_NE(std::find(all.begin(), all.end(), p), all.end()) << "in the whole walk";
        turn(false);
        EXPECT_EQ(Answer(r), Meeting(r)) << "back in play: met again";
        EndCollisionGrid(Sim());
    }
}

#ifndef NDEBUG
TEST_F(CollisionGridTest, DebugBuildsStopOnAPartMovedBehindTheGridsBack) {
    Part* p = Place(box, 10, 10);
    BeginCollisionGrid(Sim());
    Answer({0, 0, 20, 20});
    p->x = 400;
    EXPECT_DEATH(Answer({0, 0, 20, 20}), "moved without UpdateBounds");
    p->x = 11;  // within its cells, but the answers read the rectangle it was filed with
    EXPECT_DEATH(Answer({0, 0, 20, 20}), "moved without UpdateBounds");
    p->x = 10;
    p->playFlags |= kPlayOutOfPlay;
    EXPECT_DEATH(Answer({0, 0, 20, 20}), "went in or out of play without a refile");
}
#endif

// One collision of every mover in a crowded scene, once through the whole walk and once through
// the grid: the same contacts, corrections and edge tests.
TEST_F(CollisionGridTest, CollisionsThroughTheGridMatchTheWholeWalk) {
    std::mt19937 random(17);
    auto in = [&random](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    int32_t hits = 0;
    std::vector<Part*> movers;
    // Three crowds of different density, apart.
    for (int32_t scene = 0; scene < 3; ++scene) {
        int32_t at = scene * 400, span = 120 + 60 * scene;
        for (int32_t i = 0; i < 8; ++i) Place(wedge, at + in(0, span - 20), in(0, span - 20));
        for (int32_t i = 0; i < 40; ++i)
            movers.push_back(Place(i % 3 ? ball : box, at + in(0, span), in(0, span)));
    }
    for (Part* m : movers) {
        m->x += in(-12, 12);
        m->y += in(-12, 12);
        UpdateBounds(Sim(), m);
    }
    {
        for (Part* m : movers) {
            const Part before = *m;
            int64_t tests = Sim().segmentTests;
            bool walked = CollidePart(Sim(), m);
            const Part byWalk = *m;
            int64_t walkTests = Sim().segmentTests - tests;
            *m = before;
            BeginCollisionGrid(Sim());
            tests = Sim().segmentTests;
            bool gridded = CollidePart(Sim(), m);
            EndCollisionGrid(Sim());
            ASSERT_EQ(gridded, walked);
            EXPECT_EQ(Sim().segmentTests - tests, walkTests);
            EXPECT_EQ(m->x, byWalk.x);
            EXPECT_EQ(m->y, byWalk.y);
            EXPECT_EQ(m->contact, byWalk.contact);
            EXPECT_EQ(m->contactAngle, byWalk.contactAngle);
            EXPECT_EQ(m->contactEdge, byWalk.contactEdge);
            EXPECT_EQ(m->contactSide[0], byWalk.contactSide[0]);
            EXPECT_EQ(m->contactSide[1], byWalk.contactSide[1]);
            EXPECT_EQ(m->runFlags, byWalk.runFlags);
            EXPECT_EQ(m->shapeFlags, byWalk.shapeFlags);
            hits += walked;
            *m = before;
        }
    }
    EXPECT_GT(hits, 30) << "the scenes collide";
    const PartsInPlay end = CountPartsInPlay(Sim());
    EXPECT_EQ(end.inPlay, end.parts) << "every part collides with its shape";
}

}  // namespace
