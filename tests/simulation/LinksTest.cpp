#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/GKInputState.h"
#include "simulation/draw/Attachments.h"
#include "simulation/edit/Hosts.h"
#include "simulation/edit/LinkEdits.h"
#include "simulation/edit/Picking.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/Ropes.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class Links : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
    }
    // A moving box with a rope anchor at the middle of its top.
    Part* End(int32_t x, int32_t y, int32_t mass) {
        Part* p = Place(box, x, y);
        p->startShapeFlags = p->shapeFlags |= kShapeAnchor | kShapeSecondAnchor;
        p->anchorX[0] = p->anchorX[1] = 5;
        p->mass = mass;
        return p;
    }
    Part* Wheel(int32_t x, int32_t y) {
        Part* p = Place(box, x, y);
        p->startShapeFlags = p->shapeFlags |= kShapeWheel;
        p->wheelCentreX = p->wheelCentreY = 5;
        p->wheelRadius = 5;
        return p;
    }
    // Moves the end so that its anchor hangs straight below the rope point it runs to, then lets
    // the rope take its rest lengths from the geometry.
    static void HangBelow(Part* end, RopeLink* link) {
        int32_t dx = 0, dy = 0;
        EndSegmentLength(link, end, dx, dy);
        end->x -= dx;
        end->prevX = end->startX = end->x;
        UpdateRopeGeometry(Sim(), link);
    }
    int32_t box = 0;
};

TEST_F(Links, ABeltReaches139PixelsNot140) {
    for (int32_t d : {139, 140}) {
        FreeAllParts(Sim());
        Part* belt = Place(kBelt, 0, 0);
        ASSERT_TRUE(JoinBelt(belt, Wheel(0, 100), Wheel(d, 100)));
        EXPECT_EQ(BeltInReach(Sim(), belt->belt), d == 139) << d;
    }
}

TEST_F(Links, ABeltRunsAlongTheWheelsTopsAndBottoms) {
    Part* belt = Place(kBelt, 0, 0);
    ASSERT_TRUE(JoinBelt(belt, Wheel(0, 100), Wheel(60, 110)));
    const BeltLink& b = *belt->belt;
    EXPECT_EQ(b.line1.x1, 5);
    EXPECT_EQ(b.line1.y1, 99);
    EXPECT_EQ(b.line1.x2, 65);
    EXPECT_EQ(b.line1.y2, 109);
    EXPECT_EQ(b.line2.y1, 111);
    Part* taken = Wheel(200, 200);
    EXPECT_FALSE(JoinBelt(Place(kBelt, 0, 0), b.wheelA, taken)) << "a wheel takes one belt";
}

TEST_F(Links, SwappingTheEndsTwiceChangesNothing) {
    Part* rope = Place(10, 0, 0);
    Part* a = End(0, 200, 100);
    Part* p1 = Place(kPulley, 40, 20);
    Part* p2 = Place(kPulley, 120, 30);
    Part* b = End(160, 180, 100);
    ASSERT_TRUE(JoinRope(Sim(), rope, a, 0, {p1, p2}, b, 1));
    RopeLink* link = rope->rope[0];
    auto state = [&] {
        std::vector<int64_t> v = {int64_t(link->endA - a), int64_t(link->endB - a), link->anchorA,
                                  link->anchorB};
        for (Part* p : {p1, p2}) {
            for (int k = 0; k < 2; ++k)
                v.insert(v.end(), {int64_t(p->link[k].AsPart() - a), int64_t(p->startLink[k].AsPart() - a),
                                   p->anchorX[k], p->anchorY[k]});
            v.insert(v.end(), {p->rope[0]->pointA.x, p->rope[0]->pointA.y, p->rope[0]->pointB.x});
        }
        return v;
    };
    const std::vector<int64_t> start = state();
    EXPECT_EQ(RopePulleys(link), (std::vector<Part*>{p1, p2}));
    SwapRopeEnds(Sim(), link);
    EXPECT_EQ(link->endA, b);
    EXPECT_EQ(link->anchorA, 1);
    EXPECT_EQ(link->savedEndA, b);
    EXPECT_EQ(RopePulleys(link), (std::vector<Part*>{p2, p1}));
    SwapRopeEnds(Sim(), link);
    EXPECT_EQ(state(), start);
}

TEST_F(Links, APulleyTurnsToTheMeanDirectionOfItsNeighbours) {
    struct Row {
        int32_t x0, y0, x1, y1;  // the neighbours of its first and second slot
        int32_t frame;
        int8_t ax0, ax1, ay0, ay1;
    };
    // clang-format off
    const Row rows[] = {
        {50, 100, 150, 100,  0, 17, 0, 4, 4},
        {150, 100, 50, 100,  2, 0, 17, 17, 17},
        {100, 50, 100, 150,  1, 16, 16, 19, 2},
        {100, 150, 100, 50,  3, 4, 4, 2, 19},
        {100, 50, 50, 100,   0, 0, 17, 4, 4},  // forward
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* p = Place(kPulley, 100, 100);
        Part* n0 = Place(kPulley, r.x0, r.y0);
        Part* n1 = Place(kPulley, r.x1, r.y1);
        p->link[0].kind = p->link[1].kind = PartLink::Kind::Part;
        p->link[0].part = n0;
        p->link[1].part = n1;
        OrientPulley(p, CursorInPlayfield(Sim()));
        EXPECT_EQ(p->frame, r.frame) << r.x0 << "," << r.y0;
        EXPECT_EQ(p->anchorX[0], r.ax0) << r.x0 << "," << r.y0;
        EXPECT_EQ(p->anchorX[1], r.ax1) << r.x0 << "," << r.y0;
        EXPECT_EQ(p->anchorY[0], r.ay0) << r.x0 << "," << r.y0;
        EXPECT_EQ(p->anchorY[1], r.ay1) << r.x0 << "," << r.y0;
    }
}

TEST_F(Links, PullDirections) {
    struct Row {
        IntPoint a, b;
        int32_t side, moving;
        uint32_t bits;
    };
    // clang-format off
    const Row rows[] = {
        {{0, 10}, {5, 0}, 0, 0, 1},     // going up, below the other end's point
        {{0, 0}, {5, 10}, 0, 0, 10},    // other end lower, right of it: 8 + 2
        {{10, 0}, {5, 10}, 0, 0, 18},   // other end not beyond: 16 + 2
        {{0, 0}, {5, 10}, 0, 1, 1},     // going down, above
        {{0, 10}, {5, 0}, 0, 1, 12},    // other end not below: 8 + 4
        {{0, 10}, {-5, 10}, 0, 1, 20},  // level, not beyond: 16 + 4
        {{5, 0}, {0, 10}, 1, 0, 1},     // end B, going up, below
    };
    // clang-format on
    for (const Row& r : rows) {
        RopeLink link;
        link.pointA = r.a;
        link.pointB = r.b;
        EXPECT_EQ(RopePullDirection(&link, r.side, r.moving), r.bits)
            << r.a.x << "," << r.a.y << " " << r.moving;
    }
}

TEST_F(Links, AGuestByAFullHostStaysUnseated) {
    int32_t stand = TypeBuilder(41).Box(20, 20).Fixed().Build();
    Part* host = Place(stand, 100, 100);
    host->playFlags |= kPlayHost;
    Part* guest = Place(box, 122, 100);  // 2 pixels off the host's right
    guest->playFlags |= kPlayGuest;
    Sim().context.SelectPart(guest);
    AttachHeldPartToHost(Sim());
    EXPECT_EQ(guest->seat[0], host);
    EXPECT_EQ(host->seat[0], guest);
    Part* second = Place(box, 90, 100);
    second->playFlags |= kPlayGuest;
    Sim().context.SelectPart(second);
    AttachHeldPartToHost(Sim());
    EXPECT_EQ(second->seatIndex, 1);
    Part* third = Place(box, 100, 121);
    third->playFlags |= kPlayGuest;
    Sim().context.SelectPart(third);
    AttachHeldPartToHost(Sim());
    EXPECT_EQ(third->seat[0], nullptr) << "both seats taken";
    Part* far = Place(box, 140, 100);
    far->playFlags |= kPlayGuest;
    DetachFromHost(Sim(), host);
    Sim().context.SelectPart(far);
    AttachHeldPartToHost(Sim());
    EXPECT_EQ(far->seat[0], nullptr) << "more than 8 pixels away";
    EXPECT_EQ(guest->seat[0], nullptr) << "the host let its guests go";
}

// A host named in its own seat lets go of it without touching the slot it empties; a guest seated
// on another host keeps that host.
TEST_F(Links, AHostLetsGoOfItsSeatsWhateverTheyName) {
    int32_t stand = TypeBuilder(41).Box(20, 20).Fixed().Build();
    Part* host = Place(stand, 100, 100);
    Part* other = Place(stand, 200, 100);
    Part* guest = Place(box, 122, 100);
    for (Part* h : {host, other}) h->playFlags |= kPlayHost;
    guest->playFlags |= kPlayGuest;
    host->seat[0] = host;
    host->seat[1] = guest;
    guest->seat[0] = other;
    DetachFromHost(Sim(), host);
    EXPECT_EQ(host->seat[0], nullptr);
    EXPECT_EQ(host->seat[1], nullptr);
    EXPECT_EQ(guest->seat[0], other);
}

// Picking a wheel or a rope end picks its belt or rope, turned so that the picked end is the second.
class Picking : public Links {
protected:
    void SetUp() override {
        Links::SetUp();
        GKInputState = {};
    }
    struct PickRow {
        const char* name;
        Part* held;
        Part* part;
        int32_t x, y;
        int32_t action;
        Part* hit;
        Part* second;  // the belt's second wheel or the rope's second end afterwards
    };
    // Each row from the start turn (restore puts it back), then picked; second() names the second end.
    template <size_t N, typename Restore, typename Second>
    static void Check(const PickRow (&rows)[N], Restore restore, Second second) {
        for (const PickRow& r : rows) {
            restore();
            Sim().editAction = r.action;
            GKInputState.mouseX = r.x;
            GKInputState.mouseY = r.y;
            EXPECT_EQ(PickHit(Sim(), r.held, r.part), r.hit) << r.name;
            EXPECT_EQ(second(), r.second) << r.name;
        }
    }
};

TEST_F(Picking, AWheelPicksItsBeltInsideTheWheelSquare) {
    Part* belt = Place(kBelt, 0, 0);
    Part* a = Wheel(0, 100);
    Part* b = Wheel(60, 100);
    ASSERT_TRUE(JoinBelt(belt, a, b));
    a->wheelRadius = b->wheelRadius = 3;  // the square [2, 8) inside the 10-pixel box
    const PickRow rows[] = {
        {"the second wheel's centre", nullptr, b, 65, 105, 0, belt, b},
        {"the square's far corner is outside", nullptr, b, 68, 108, 0, b, b},
        {"the box outside the square", nullptr, b, 61, 101, 0, b, b},
        {"carrying picks the wheel", nullptr, b, 65, 105, kEditActionCarry, b, b},
        {"the first wheel swaps the belt", nullptr, a, 5, 105, 0, belt, a},
        {"held belt: 35 more on the left", belt, b, 60 + 2 - 35, 105, 0, belt, b},
        {"held belt: not below", belt, b, 65, 108 + 1, 0, b, b},
        {"the belt part: round its second wheel", nullptr, belt, 68, 108, 0, belt, b},
        {"the belt part: not beyond", nullptr, belt, 69, 105, 0, nullptr, b},
    };
    Check(
        rows,
        [&] {
            if (belt->belt->wheelB != b) std::swap(belt->belt->wheelA, belt->belt->wheelB);
        },
        [&] { return belt->belt->wheelB; });
}

TEST_F(Picking, ARopeAnchorPicksItsRope) {
    Part* rope = Place(10, 0, 0);
    Part* a = End(0, 200, 100);  // anchors at (5, 200) and (165, 180)
    Part* pulley = Place(kPulley, 80, 20);
    Part* b = End(160, 180, 100);
    ASSERT_TRUE(JoinRope(Sim(), rope, a, 0, {pulley}, b, 0));
    RopeLink* link = rope->rope[0];
    const PickRow rows[] = {
        {"the second end's anchor", nullptr, b, 165, 180, 0, rope, b},
        {"the anchor box's corner", nullptr, b, 160, 180, 0, rope, b},
        {"below the anchor box", nullptr, b, 165, 184, 0, b, b},
        {"carrying picks the end", nullptr, b, 165, 180, kEditActionCarry, b, b},
        {"the first end swaps the rope", nullptr, a, 5, 200, 0, rope, a},
        {"the rope part at the knot of its second end", nullptr, rope, 165 - 8, 180 + 6, 0, rope, b},
        {"the rope part away from the knot", nullptr, rope, 165, 190, 0, nullptr, b},
        {"held rope: the end's box grows", rope, b, 165, 180 - 20, 0, rope, b},
    };
    Check(
        rows,
        [&] {
            if (link->endB != b) SwapRopeEnds(Sim(), link);
        },
        [&] { return link->endB; });
}

// A heavy end A and a light end B over one pulley, both hanging straight.
class RopePull : public Links {
protected:
    void SetUp() override {
        Links::SetUp();
        rope = Place(10, 0, 0);
        heavy = End(60, 100, 300);
        pulley = Place(kPulley, 100, 20);
        light = End(140, 100, 100);
        ASSERT_TRUE(JoinRope(Sim(), rope, heavy, 0, {pulley}, light, 0));
        link = rope->rope[0];
        HangBelow(heavy, link);
        HangBelow(light, link);
        SnapshotParts(Sim());
        ASSERT_EQ(rope->value, 100 - 20 - pulley->anchorY[1]);
    }
    void Drop(Part* p, int32_t dy) {
        p->y += dy;
        p->fixY = p->y << kFix9Shift;
    }
    // The rope over a second pulley to a rope end, whose side is short: the heavy end's drop
    // takes the rope off the second pulley. Returns that pulley.
    Part* TakeOffSecondPulley(Part*& end) {
        DetachRopeLinks(Sim(), rope, true);
        Part* second = Place(kPulley, 160, 20);
        end = Place(kRopeEnd, 200, 40);
        EXPECT_TRUE(JoinRope(Sim(), rope, heavy, 0, {pulley, second}, end, 0));
        MovePartToList(Sim(), rope);  // back from the bin, where the detach put it
        UpdateRopeGeometry(Sim(), link);
        rope->value2 = 4;
        Drop(heavy, 10);
        PropagateRopePull(Sim(), heavy);
        return second;
    }
    Part *rope = nullptr, *heavy = nullptr, *pulley = nullptr, *light = nullptr;
    RopeLink* link = nullptr;
};

// Moving a pulley in the editor moves the rope over it: its points and rest lengths follow.
TEST_F(RopePull, AMovedPulleyCarriesItsRopeWithIt) {
    const int32_t restA = rope->value;
    rope->redrawCode = 0;
    pulley->y -= 10;
    UpdateAttachments(Sim(), pulley, 2);
    EXPECT_EQ(rope->redrawCode, 2);
    EXPECT_EQ(pulley->rope[0]->pointA.y, pulley->y + pulley->anchorY[0]);
    EXPECT_EQ(rope->value, restA + 10) << "end A's rest length follows while editing";
    EXPECT_EQ(rope->value, RopeSideLength(link, 0, 0));
    EXPECT_EQ(rope->value2, RopeSideLength(link, 0, 1));
}

// A balanced end let go beside the plumb line swings on its rope; held at its height it gathers no
// vertical speed from gravity, so its momentum stays that of its swing.
TEST_F(RopePull, ASwingingEndHeldByItsRopeGathersNoFallingSpeed) {
    light->mass = heavy->mass;
    UnlinkPart(Sim(), light);
    MovePartToList(Sim(), light);  // sorted again by its new mass
    heavy->x = heavy->startX = heavy->x + 6;
    heavy->fixX = heavy->x << kFix9Shift;
    UpdateRopeGeometry(Sim(), link);
    Fix9 fastest = 0;
    int32_t swings = 0, lastX = heavy->x;
    MachineRun(Sim(), MachineSettings{}, 60, [&](int32_t, int32_t) {
        fastest = std::max(fastest, std::abs(heavy->vy));
        swings += heavy->x != lastX;
        lastX = heavy->x;
    });
    EXPECT_GT(swings, 5) << "it swings";
    EXPECT_LT(fastest, 1024) << "it does not fall while the rope holds it";
}

TEST_F(RopePull, TheHeavierEndDragsTheLighterByThePullFormula) {
    const int32_t restA = rope->value, restB = rope->value2;
    Drop(heavy, 10);
    EXPECT_EQ(PropagateRopePull(Sim(), heavy), 1);
    const int32_t pull = (10 * (300 - 100) + 300) / 300;  // 7
    EXPECT_EQ(light->y, 100 - pull);
    EXPECT_EQ(heavy->y, 100 + pull) << "held at its new rest length";
    EXPECT_EQ(rope->value, restA + pull);
    EXPECT_EQ(rope->value2, restB - pull);
}

TEST_F(RopePull, SlackOnTheFarSideLetsThePulledEndMoveAlone) {
    const int32_t restA = rope->value, restB = rope->value2;
    rope->value2 += 20;  // 20 pixels of slack on the light side
    Drop(heavy, 10);
    PropagateRopePull(Sim(), heavy);
    EXPECT_EQ(heavy->y, 110);
    EXPECT_EQ(light->y, 100);
    EXPECT_EQ(rope->value, restA + 10) << "the rope slid over the pulley";
    EXPECT_EQ(rope->value2, restB + 10);
}

TEST_F(RopePull, AnEndTiedByItsSecondAnchorIsNotPulledOn) {
    DetachRopeLinks(Sim(), rope, true);
    Part* tied = End(140, 100, 100);
    ASSERT_TRUE(JoinRope(Sim(), rope, heavy, 0, {pulley}, tied, 1));
    HangBelow(tied, link);
    SnapshotParts(Sim());
    Drop(heavy, 10);
    EXPECT_EQ(PropagateRopePull(Sim(), heavy), 1);
    EXPECT_EQ(tied->y, 100) << "no pull through an empty first rope slot";
}

TEST_F(RopePull, TheRopeLeavesThePulleyAtARopeEnd) {
    Part* end = nullptr;
    Part* second = TakeOffSecondPulley(end);
    EXPECT_EQ(RopePulleys(link), (std::vector<Part*>{pulley}));
    EXPECT_EQ(end->link[0].AsPart(), pulley);
    EXPECT_EQ(pulley->link[0].AsPart(), end);
    EXPECT_EQ(second->link[0].AsPart(), nullptr);
    EXPECT_EQ(second->link[1].AsPart(), nullptr);
    EXPECT_EQ(second->rope[1], nullptr) << "the pulley off the rope holds it no more";
    EXPECT_EQ(rope->value2, RopeSideLength(link, 3, 1)) << "the end's side measured anew";
    ResetMachine(Sim());
    EXPECT_EQ(RopePulleys(link), (std::vector<Part*>{pulley, second})) << "a reset hangs it again";
    EXPECT_EQ(second->rope[1], link);
}

// The rope part is released before the pulley it left (as a world reset may): the pulley must not
// name the freed rope (the sanitizer build sees the read of freed memory otherwise).
TEST_F(RopePull, TheWorldResetAfterTheRopeLeftAPulleyFreesEachLinkOnce) {
    Part* end = nullptr;
    Part* second = TakeOffSecondPulley(end);
    ASSERT_EQ(second->link[0].AsPart(), nullptr) << "the rope left the second pulley";
    ReleasePartBlocks(rope);
    ReleasePartBlocks(second);
    EXPECT_EQ(end->rope[0], nullptr);
    EXPECT_EQ(heavy->rope[0], nullptr);
}

TEST_F(RopePull, ARopeEndOnItsPulleyPointDoesNotMove) {
    DetachRopeLinks(Sim(), rope, true);
    Part* end = Place(kRopeEnd, 0, 0);
    ASSERT_TRUE(JoinRope(Sim(), rope, end, 0, {pulley}, heavy, 0));
    IntPoint at = AnchorPoint(pulley, 1);
    end->x = end->prevX = at.x;
    end->y = end->prevY = at.y;
    UpdateRopeGeometry(Sim(), link);
    EXPECT_EQ(PropagateRopePull(Sim(), end), 1);  // length 0: no direction, no division
    EXPECT_EQ(end->x, at.x);
}

}  // namespace
