/*
 * Checks the gear routines. GearShape links each gear to at most four partners one mesh step away.
 * GearTick spreads a drive through the train, doubling into a small gear and halving out of one.
 * The tests also cover frame stepping, opposite drives that jam, and GearCollide pushing movers or
 * setting off certain types. Train places the gears and runs GearShape on all of them before any
 * tick, so links exist when a drive starts. Tests drive the first gear through activation and read
 * value2 as the turn each gear took.
 */
#include "simulation/parts/Gears.h"

#include <gtest/gtest.h>

#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class Gears : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kLargeGear).Round(32, 8).Fixed().Build();
        TypeBuilder(kSmallGear).Round(16, 8).Fixed().Build();
        TypeBuilder(kRollingBallA).Round(16, 8).Moving().Build();
        // Types 4, 79 and 109 are built as plain moving boxes for the test that sets them off
        // instead of throwing them.
        for (int32_t type : {4, 79, 109}) TypeBuilder(type).Box(16, 16).Moving().Build();
    }
    // Places the gears, then lets each find its partners as a machine reset does.
    std::vector<Part*> Train(std::vector<std::tuple<int32_t, int32_t, int32_t>> gears) {
        std::vector<Part*> parts;
        for (auto [type, x, y] : gears) parts.push_back(Place(type, x, y));
        // Shapes run only after every gear is placed, so each one can find partners placed after
        // it.
        for (Part* g : parts) GearShape(Sim(), g);
        return parts;
    }
};

TEST_F(Gears, PartnersAreTheGearsOneMeshStepAway) {
    struct Row {
        int32_t type, other, dx, dy, slot;
    };
    // clang-format off
    const Row rows[] = {
        {kLargeGear, kLargeGear, -32, 0, 0}, {kLargeGear, kLargeGear, 32, 0, 1},
        {kLargeGear, kLargeGear, 0, -32, 2}, {kLargeGear, kLargeGear, 0, 32, 3},
        {kLargeGear, kSmallGear, -16, 8, 0}, {kLargeGear, kSmallGear, 32, 8, 1},
        {kLargeGear, kSmallGear, 8, -16, 2}, {kLargeGear, kSmallGear, 8, 32, 3},
        {kSmallGear, kSmallGear, -16, 0, 0}, {kSmallGear, kSmallGear, 16, 0, 1},
        {kSmallGear, kSmallGear, 0, -16, 2}, {kSmallGear, kSmallGear, 0, 16, 3},
        {kSmallGear, kLargeGear, -32, -8, 0}, {kSmallGear, kLargeGear, 16, -8, 1},
        {kSmallGear, kLargeGear, -8, -32, 2}, {kSmallGear, kLargeGear, -8, 16, 3},
        {kLargeGear, kLargeGear, 33, 0, -1}, {kSmallGear, kLargeGear, 16, 8, -1},
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        auto parts = Train({{r.type, 200, 200}, {r.other, 200 + r.dx, 200 + r.dy}});
        for (int32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(GearPartner(parts[0], slot), slot == r.slot ? parts[1] : nullptr)
                << r.type << " " << r.other << " (" << r.dx << ", " << r.dy << ") slot " << slot;
        if (r.slot >= 0) {
            // slot ^ 1 swaps left with right and above with below, so the link holds from both
            // sides.
            EXPECT_NE(GearPartner(parts[1], r.slot ^ 1), nullptr) << "the partner finds it back";
        }
    }
}

TEST_F(Gears, LargeSmallLargeTurnsAtDoubleSpeedBetweenAndBackToTheFirst) {
    struct Row {
        int32_t drive, small, last;
    };
    // Speed 4 is the top: it does not double on the way to the small gear but halves after it.
    const Row rows[] = {{1, -2, 1}, {2, -4, 2}, {4, -4, 2}, {-2, 4, -2}, {-1, 2, -1}};
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        // The centres are (116, 116), (140, 116) and (164, 116), each pair 24 apart as large and
        // small mesh.
        auto g = Train({{kLargeGear, 100, 100}, {kSmallGear, 132, 108}, {kLargeGear, 148, 100}});
        g[0]->activation = r.drive;
        GearTick(Sim(), g[0]);
        EXPECT_EQ(g[0]->value2, r.drive);
        EXPECT_EQ(g[1]->value2, r.small) << r.drive;
        EXPECT_EQ(g[2]->value2, r.last) << r.drive;
        // One GearTick on the first gear reaches the whole train: it clears every activation and
        // marks every gear ticked.
        for (Part* p : g) {
            EXPECT_EQ(p->activation, 0) << "the turn is passed on each frame";
            EXPECT_TRUE(p->shapeFlags & kShapeTicked);
        }
    }
}

TEST_F(Gears, FramesStepByDirectionWithFullAnimationsAndAlternateWithout) {
    auto g = Train({{kLargeGear, 100, 100}, {kLargeGear, 132, 100}});
    std::vector<int32_t> a, b;
    auto turn = [&] {
        // The tick marks each gear it reaches, so the marks are cleared before every drive to let
        // the turn go through again.
        for (Part* p : g) p->shapeFlags &= ~kShapeTicked;
        g[0]->activation = 1;
        GearTick(Sim(), g[0]);
        a.push_back(g[0]->frame), b.push_back(g[1]->frame);
    };
    // With full animations the driven gear counts 1, 2, 3, 1 and its partner runs the other way.
    // Without them both just swap between 1 and 2.
    Sim().context.SetGameOptions(0x1);
    for (int32_t n = 0; n < 4; ++n) turn();
    EXPECT_EQ(a, (std::vector<int32_t>{1, 2, 3, 1}));
    EXPECT_EQ(b, (std::vector<int32_t>{3, 2, 1, 3})) << "the partner turns backwards";
    Sim().context.SetGameOptions(0);
    a.clear(), b.clear();
    for (int32_t n = 0; n < 3; ++n) turn();
    EXPECT_EQ(a, (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(b, (std::vector<int32_t>{1, 2, 1}));
}

TEST_F(Gears, OppositeDrivesJamTheWholeTrainInOneFrame) {
    auto g = Train({{kLargeGear, 100, 100}, {kLargeGear, 132, 100}, {kSmallGear, 164, 108}});
    for (Part* p : g) p->frame = p->startFrame = 2, p->value2 = 1;
    g[0]->activation = 2;
    // The train would carry the drive of 2 as -2 on the second large gear and +4 on the small one.
    g[2]->activation = -4;  // the train would turn it +4
    GearTick(Sim(), g[0]);
    for (Part* p : g) {
        // The clash cancels every gear's turn in the same tick, not only at the gear where the
        // drives meet.
        EXPECT_EQ(p->value2, 0);
        EXPECT_EQ(p->activation, 0);
        EXPECT_EQ(p->frame, 2) << "no gear moves";
    }
}

TEST_F(Gears, AStillGearStopsItsValue) {
    auto g = Train({{kLargeGear, 100, 100}});
    g[0]->value2 = 3;
    GearTick(Sim(), g[0]);
    // The tick resets value2 on a gear no drive reached, and GearCollide reads value2 as the turn.
    EXPECT_EQ(g[0]->value2, 0) << "a gear no turn reached throws nothing along its rim";
}

TEST_F(Gears, ATurningGearThrowsMoversAlongItsRimByEdge) {
    // clang-format off
    const int32_t push[8][2] = {{4096, 0}, {2048, 2048}, {0, 4096}, {-2048, 2048},
                                {-4096, 0}, {-2048, -2048}, {0, -4096}, {2048, -2048}};
    // clang-format on
    auto g = Train({{kLargeGear, 100, 100}});
    Part* ball = Place(kRollingBallA, 90, 80);
    ball->contact = g[0];
    for (int32_t turn : {1, -1}) {
        g[0]->value2 = turn;
        for (int32_t edge = 0; edge < 8; ++edge) {
            ball->vx = ball->vy = 0;
            ball->contactEdge = edge;
            EXPECT_EQ(GearCollide(Sim(), ball), 1) << "the standard response follows";
            int32_t e = turn > 0 ? edge : (edge + 4) & 7;
            EXPECT_EQ(ball->vx, push[e][0]) << "edge " << edge << " turn " << turn;
            EXPECT_EQ(ball->vy, push[e][1]) << "edge " << edge << " turn " << turn;
        }
    }
    // The push adds, but never past itself.
    g[0]->value2 = 1;
    ball->contactEdge = 0;
    ball->vx = 3000, ball->vy = 777;
    GearCollide(Sim(), ball);
    EXPECT_EQ(ball->vx, 4096);
    EXPECT_EQ(ball->vy, 777);
    ball->vx = -3000;
    GearCollide(Sim(), ball);
    EXPECT_EQ(ball->vx, 1096);
    ball->vx = 9000;
    GearCollide(Sim(), ball);
    EXPECT_EQ(ball->vx, 4096) << "a faster mover is slowed to the push";

    // With value2 0, GearCollide still returns 1 but leaves the velocity alone.
    g[0]->value2 = 0;
    ball->vx = ball->vy = 0;
    EXPECT_EQ(GearCollide(Sim(), ball), 1);
    EXPECT_EQ(ball->vx, 0) << "a still gear is a plain solid";
}

TEST_F(Gears, ATurningGearSetsOffTheTriggeredTypesInsteadOfThrowingThem) {
    auto g = Train({{kLargeGear, 100, 100}});
    g[0]->value2 = 1;
    struct Row {
        int32_t type, activation;
    };
    // Types 4 and 109 get activation 1 and type 79 gets 2. In each case vx stays 0, so none is
    // thrown.
    for (Row r : {Row{4, 1}, {109, 1}, {79, 2}}) {
        Part* p = Place(r.type, 90, 80);
        p->contact = g[0];
        p->contactEdge = 0;
        EXPECT_EQ(GearCollide(Sim(), p), 1);
        EXPECT_EQ(p->activation, r.activation) << r.type;
        EXPECT_EQ(p->vx, 0) << r.type;
    }
    g[0]->value2 = 0;
    Part* still = Place(4, 90, 80);
    still->contact = g[0];
    GearCollide(Sim(), still);
    EXPECT_EQ(still->activation, 0) << "a still gear sets nothing off";
}

}  // namespace
