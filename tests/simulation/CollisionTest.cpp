/*
 * Tests how CollidePart handles a moving part against the parts around it. The cases cover: a part
 * with no recorded move never collides; a drop onto a wall settles one pixel above it and rests on
 * the next contact; edges do not reach past their end points; kShapeCountsFixed decides whether a
 * contact counts as fixed; and some type pairs pass through each other. Table tests pin down
 * AngleRests, EdgeQuadrant and ContactSide. A frame-by-frame drop checks that the machine hashes
 * repeat after ResetMachine. Each case places parts through the SimTest fixture, moves one with
 * MoveTestPart and then calls CollidePart.
 */
#include <gtest/gtest.h>

#include "simulation/physics/Collision.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Builds two shapes for each test: type 40 is a 10 x 10 moving box and type 41 is a 40 x 10 fixed
// wall. The ids are kept so that Place can use them.
class Collisions : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
        wall = TypeBuilder(41).Box(40, 10).Fixed().Build();
    }
    int32_t box = 0, wall = 0;
};

TEST_F(Collisions, AnUnmovedPartNeverCollides) {
    Place(wall, 0, 100);
    // No move is recorded through MoveTestPart, so CollidePart reports no hit even though the
    // shapes overlap, and it leaves both contact and y as they were.
    Part* b = Place(box, 5, 95);  // overlapping the wall, but still
    EXPECT_FALSE(CollidePart(Sim(), b));
    EXPECT_EQ(b->contact, nullptr);
    EXPECT_EQ(b->y, 95);
}

TEST_F(Collisions, ABoxDroppedOnAWallTouchesThenRests) {
    Part* w = Place(wall, 0, 100);
    Part* b = Place(box, 5, 85);
    // The box starts at y 85, so its bottom row is 94; moving 10 down puts it at 104, past the
    // wall's top at 100. The collision pushes the box back to y 90, which puts its bottom row at
    // 99.
    MoveTestPart(b, 0, 10);
    ASSERT_TRUE(CollidePart(Sim(), b));
    EXPECT_EQ(b->contact, w);
    EXPECT_EQ(b->contactAngle, 0);
    EXPECT_EQ(b->runFlags & 0x7, kRunTouchingFixed) << "the first contact does not rest";
    EXPECT_EQ(b->y, 90) << "the bottom corners one pixel above the wall";
    // Both bottom corners land within the wall's top edge, so each contact side is counted once.
    EXPECT_EQ(b->contactSide[0] + b->contactSide[1], 2);

    // A second drop meets the same wall at the same angle. AngleRests now has a previous contact
    // to compare against, so kRunResting is added.
    MoveTestPart(b, 0, 6);
    ASSERT_TRUE(CollidePart(Sim(), b));
    EXPECT_EQ(b->runFlags & 0x7, kRunTouchingFixed | kRunResting);
    EXPECT_EQ(b->y, 90);

    // Sliding along the floor it keeps resting: the contact angle repeats.
    b->runFlags &= ~0x7u;
    // The low run flags were cleared first, so resting has to come from the repeated angle rather
    // than from the flags already set. The move takes x from 5 to 8, and y is pushed back to 90.
    MoveTestPart(b, 3, 2);
    ASSERT_TRUE(CollidePart(Sim(), b));
    EXPECT_EQ(b->runFlags & kRunResting, kRunResting);
    EXPECT_EQ(b->x, 8);
    EXPECT_EQ(b->y, 90);
}

// The 10-wide box covers columns x to x+9 and the wall covers 0 to 39. At x 39 and at -9 they
// share exactly one column; at 40 and at -10 they share none. A hit therefore needs a shared
// column, and the edge is not extended beyond its ends.
TEST_F(Collisions, TheExtendedEndOfAnEdgeMisses) {
    struct Row {
        int32_t x;  // the box's left, against the wall's 0..39
        bool hit;
    };
    for (Row r : {Row{39, true}, {40, false}, {-9, true}, {-10, false}}) {
        FreeAllParts(Sim());
        Place(wall, 0, 100);
        Part* b = Place(box, r.x, 85);
        MoveTestPart(b, 0, 6);  // the bottom corners reach the wall's top line exactly
        EXPECT_EQ(CollidePart(Sim(), b), r.hit) << r.x;
    }
}

TEST_F(Collisions, ContactsWithCountsFixedPartsAreFixedContacts) {
    int32_t platform = TypeBuilder(43).Box(40, 10).Moving().Build();
    struct Row {
        uint32_t platformShape;
        uint32_t expected;
    };
    // The same moving platform is used twice: without the shape flag the box reports
    // kRunTouchingMoving, and with kShapeCountsFixed it reports kRunTouchingFixed.
    for (Row r : {Row{0, kRunTouchingMoving}, {kShapeCountsFixed, kRunTouchingFixed}}) {
        FreeAllParts(Sim());
        Part* p = Place(platform, 0, 100);
        p->shapeFlags |= r.platformShape;
        Part* b = Place(box, 5, 85);
        MoveTestPart(b, 0, 10);
        ASSERT_TRUE(CollidePart(Sim(), b));
        EXPECT_EQ(b->runFlags & (kRunTouchingFixed | kRunTouchingMoving), r.expected);
    }
}

TEST_F(Collisions, PairsThatMayOverlapPassThrough) {
    TypeBuilder(12).Box(10, 10).Moving().Build();
    TypeBuilder(42).Box(40, 10).Moving().Build();
    Place(42, 0, 100);
    Part* b = Place(12, 5, 85);
    MoveTestPart(b, 0, 10);
    // For this pair of types, CollidePart finds no hit and the box stays at the moved y of 95,
    // overlapping the part at 100.
    EXPECT_FALSE(CollidePart(Sim(), b));
    EXPECT_EQ(b->y, 95);
}

TEST_F(Collisions, AFallingCornerHitsAWallCornerTheOtherWayRound) {
    // A wedge's underside slope comes down on the wall's top-right corner while its own corners
    // pass beside the wall: the contact comes from the other part's corner.
    int32_t wedge = TypeBuilder(44).Points(20, 20, {{0, 0}, {19, 0}, {19, 19}}).Moving().Build();
    Part* wallPart = Place(wall, 0, 100);
    Part* w = Place(wedge, 25, 78);
    // After the move, the wedge's slope from local (0,0) to (19,19) lies at y 88+14 = 102 over the
    // wall's last column, 39, which is below the wall's top at 100. The wedge's lower corner is at
    // x 44, to the right of the wall.
    MoveTestPart(w, 0, 10);
    ASSERT_TRUE(CollidePart(Sim(), w));
    EXPECT_EQ(w->contact, wallPart);
    EXPECT_EQ(w->shapeFlags & kShapeCornerContact, kShapeCornerContact);
    // EdgeQuadrant puts this angle in quadrant 0, as the table test below shows.
    EXPECT_EQ(w->contactAngle, 0xE000);
    EXPECT_EQ(w->contactEdge, 0) << "the wall's edge that ends at its top-right corner";
    // The wedge is pushed back above y 88, which is where the move alone would have left it.
    EXPECT_LT(w->y, 88);
}

// Each row builds a fresh context holding a previous partner, that partner's angle and its
// quadrant, and then asks whether the new angle rests. Repeating an angle is not enough on its
// own: 0x2001 and 0x5FFF after themselves do not rest, while 0x0000 and 0x6000 do.
TEST(AngleRestsTable, Rows) {
    Part partner;
    struct Row {
        uint32_t angle, previous;
        bool rests;
    };
    // clang-format off
    const Row rows[] = {
        {0x2000, 0x1000, true},   {0x2000, 0x0000, true},  {0x2000, 0xF000, false}, {0x2000, 0xE000, false},
        {0x2001, 0x2001, false},  {0x5FFF, 0x5FFF, false}, {0x0000, 0x0000, true},  {0x1000, 0x1800, true},
        {0xF000, 0x1000, false},  {0xF000, 0xF800, true},  {0x8000, 0x7000, true},  {0x9000, 0x7000, false},
        {0x6000, 0x6000, true},   {0xA000, 0x9000, true},
    };
    // clang-format on
    for (const Row& r : rows) {
        CollisionContext& c = Sim().collision;
        // The context is cleared for every row so that nothing from an earlier row affects
        // AngleRests.
        c = {};
        c.previous = &partner;
        c.previousAngle = static_cast<uint16_t>(r.previous);
        c.previousQuadrant = EdgeQuadrant(r.previous);
        EXPECT_EQ(AngleRests(Sim(), r.angle), r.rests) << std::hex << r.angle << " after " << r.previous;
    }
    Sim().collision = {};
    // With no previous partner set, AngleRests returns false.
    EXPECT_FALSE(AngleRests(Sim(), 0)) << "no previous contact";
}

TEST(EdgeQuadrantTable, Rows) {
    struct Row {
        uint32_t angle;
        int32_t quadrant;
    };
    // The boundary rows fix which side each edge value falls on: 0x2000 stays in quadrant 0 but
    // 0x2001 is 1, 0xA000 is 2 but 0xA001 is 3, and 0xE000 through 0xFFFF wrap round to 0.
    for (Row r : {Row{0, 0},
                  {0x1FFF, 0},
                  {0x2000, 0},
                  {0x2001, 1},
                  {0x4000, 1},
                  {0x6000, 2},
                  {0x8000, 2},
                  {0xA000, 2},
                  {0xA001, 3},
                  {0xC000, 3},
                  {0xE000, 0},
                  {0xFFFF, 0}})
        EXPECT_EQ(EdgeQuadrant(r.angle), r.quadrant) << std::hex << r.angle;
}

TEST(ContactSideTable, Rows) {
    struct Row {
        IntSegment edge;
        int32_t c;
        uint8_t first, second;
    };
    // For the edge (0,0)–(10,0): c 5 lies within the span and marks both sides; 12 lies past the
    // end and marks only the first; -2 lies before the start and marks only the second. Reversing
    // the edge swaps the two, so the sides follow the edge's direction.
    for (Row r : {Row{{0, 0, 10, 0}, 5, 1, 1},
                  {{0, 0, 10, 0}, 12, 1, 0},
                  {{0, 0, 10, 0}, -2, 0, 1},
                  {{10, 0, 0, 0}, -2, 1, 0},
                  {{10, 0, 0, 0}, 12, 0, 1}}) {
        uint8_t sides[2] = {};
        ContactSide(r.edge, r.c, sides);
        EXPECT_EQ(sides[0], r.first) << r.c;
        EXPECT_EQ(sides[1], r.second) << r.c;
    }
}

// A box falls onto a ramp and slides, each frame moved by a fixed gravity and collided: the
// per-frame hashes are the same on every run and after a machine reset.
std::vector<uint64_t> DropTrace(int32_t frames) {
    // The trace holds one machine hash per frame, so two runs can be compared frame by frame.
    std::vector<uint64_t> trace;
    for (int32_t f = 0; f < frames; ++f) {
        SnapshotParts(Sim());
        for (Part* p : Parts(Sim(), kListMoving)) {
            // Gravity adds 272 to vy each frame. The position is kept in fixed point, and the
            // whole pixel comes from shifting it right by kFix9Shift.
            p->vy += 272;
            p->fixX += p->vx;
            p->fixY += p->vy;
            p->x = p->fixX >> kFix9Shift;
            p->y = p->fixY >> kFix9Shift;
            // The bounds must be updated before CollidePart runs, so that the collision sees this
            // frame's position.
            UpdateBounds(Sim(), p);
            if (CollidePart(Sim(), p)) {
                // On a hit, the fixed-point position is resynced from the pushed-back pixel
                // position so the two cannot drift apart. Vertical speed is dropped and a sideways
                // speed of 200 is set, so the box slides.
                p->fixX = p->x << kFix9Shift;
                p->fixY = p->y << kFix9Shift;
                p->vy = 0;
                p->vx = 200;
            }
        }
        trace.push_back(HashMachine(Sim()));
    }
    return trace;
}

TEST_F(Collisions, TheSameMachineGivesTheSameTrace) {
    int32_t ramp = TypeBuilder(45).Wedge(60, 30).Fixed().Build();
    Place(wall, 0, 160);
    Place(ramp, 20, 130);
    Place(box, 60, 40);
    Place(box, 10, 20);
    // The machine is reset before each run, twice before the second, to show that repeated resets
    // reach the same starting state.
    ResetMachine(Sim());
    std::vector<uint64_t> first = DropTrace(80);
    ResetMachine(Sim());
    ResetMachine(Sim());
    std::vector<uint64_t> second = DropTrace(80);
    EXPECT_EQ(first, second);
    bool touched = false;
    // At least one moving part must end with a contact, so the trace really exercised CollidePart.
    for (Part* p : Parts(Sim(), kListMoving)) touched |= p->contact != nullptr;
    EXPECT_TRUE(touched);
}

}  // namespace
