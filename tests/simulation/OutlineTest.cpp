#include <gtest/gtest.h>

#include "core/GKInputState.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/Picking.h"
#include "simulation/physics/Outline.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class Outlines : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        box = TypeBuilder(40).Box(20, 20).Moving().Build();
        wall = TypeBuilder(41).Box(40, 10).Fixed().Build();
        GKInputState = {};
    }
    int32_t box = 0, wall = 0;
};

TEST_F(Outlines, PointInOutlineOfAConvexOutline) {
    Part* b = Place(box, 100, 100);
    Part* a = Place(box, 105, 103);  // centre (115, 113) inside b
    EXPECT_TRUE(PointInOutline(a, b));
    a->x = 60;  // centre left of b: no edge lies to its left
    EXPECT_FALSE(PointInOutline(a, b));
    a->x = 100, a->y = 125;  // below b
    EXPECT_FALSE(PointInOutline(a, b));
}

TEST_F(Outlines, PointInOutlineOfTheCursor) {
    Part* b = Place(box, 100, 100);
    Sim().context.SetScrollOrigin(50, Sim().context.scrollY);
    GKInputState.mouseX = 60, GKInputState.mouseY = 110;  // playfield (110, 110)
    EXPECT_TRUE(CursorInOutline(Sim(), b));
    GKInputState.mouseX = 110;  // playfield (160, 110)
    EXPECT_FALSE(CursorInOutline(Sim(), b));
}

TEST_F(Outlines, MeetingOnlyAtTheEndOfAnEdgeOfAIsNoIntersection) {
    Part* a = Place(box, 100, 100);
    // b's long edge runs from (118, 120) to (122, 118): it meets a's right edge at y 19.5 below a's
    // top, which lands on that edge's end, and passes a's bottom edge outside it.
    int32_t sliver = TypeBuilder(45).Points(5, 3, {{0, 2}, {4, 0}, {4, 2}}).Moving().Build();
    Part* b = Place(sliver, 118, 118);
    EXPECT_FALSE(OutlinesIntersect(a, b));
    b->x = 116;  // now it crosses a's bottom edge
    EXPECT_TRUE(OutlinesIntersect(a, b));
}

TEST_F(Outlines, PartsOverlapSkipsAllowedPairsHiddenAndScenery) {
    Part* a = Place(box, 100, 100);
    Part* b = Place(box, 110, 105);
    EXPECT_TRUE(PartsOverlap(Sim(), a));
    b->shapeFlags |= kShapeHidden;
    EXPECT_FALSE(PartsOverlap(Sim(), a));
    b->shapeFlags &= ~kShapeHidden;
    b->playFlags |= kPlayScenery;
    EXPECT_FALSE(PartsOverlap(Sim(), a));
    b->playFlags &= ~kPlayScenery;
    a->playFlags |= kPlayScenery;
    EXPECT_FALSE(PartsOverlap(Sim(), a));
    a->playFlags &= ~kPlayScenery;
    b->x = 121;  // rectangles apart
    EXPECT_FALSE(PartsOverlap(Sim(), a));
}

TEST(OutlineRules, MayOverlapPairsEitherWayRound) {
    struct Row {
        int32_t a, b;
        bool may;
    };
    for (Row r : {Row{12, 42, true},
                  {42, 12, true},
                  {12, 52, true},
                  {52, 42, true},
                  {42, 42, true},
                  {54, 54, true},
                  {58, 54, true},
                  {12, 12, false},
                  {52, 52, false},
                  {58, 58, false},
                  {0, 1, false}})
        EXPECT_EQ(MayOverlap(r.a, r.b), r.may) << r.a << "," << r.b;
}

TEST_F(Outlines, PickTopmostRules) {
    int32_t light = TypeBuilder(42).Box(10, 10).Mass(10).Moving().Build();
    int32_t heavy = TypeBuilder(43).Box(10, 10).Mass(900).Moving().Build();
    PartType(Sim(), 44).layer[0] = 2;
    int32_t upper = TypeBuilder(44).Box(10, 10).Mass(900).Moving().Build();
    int32_t pipe = TypeBuilder(57).Box(10, 10).Moving().Build();
    TypeBuilder(11).Box(10, 10).Mass(900).Moving().Build();
    Part* lightP = Place(light, 0, 0);
    Part* heavyP = Place(heavy, 0, 0);
    Part* upperP = Place(upper, 0, 0);
    Part* fixedP = Place(wall, 0, 0);
    Part* pipeP = Place(pipe, 0, 0);
    Part* low = Place(heavy, 0, 50);
    Part* right = Place(heavy, 30, 50);
    Part* t11a = Place(11, 0, 10);
    Part* t11b = Place(11, 0, 30);
    struct Row {
        const char* name;
        Part *a, *b, *top;
    };
    const Row rows[] = {
        {"none loses", nullptr, heavyP, heavyP},
        {"the moving one over the fixed one", fixedP, heavyP, heavyP},
        {"a pipe wins over the fixed", fixedP, pipeP, pipeP},
        {"a smaller layer number", heavyP, upperP, upperP},
        {"the smaller mass", heavyP, lightP, lightP},
        {"the lower part", heavyP, low, low},
        {"at equal y the larger x", right, low, right},
        {"type 11: the higher part", t11b, t11a, t11a},
        {"ties go to b", heavyP, heavyP, heavyP},
    };
    for (const Row& r : rows) EXPECT_EQ(PickTopmost(Sim(), r.a, r.b), r.top) << r.name;
    fixedP->type = 57;  // a fixed pipe against a moving part: the pipe still wins
    EXPECT_EQ(PickTopmost(Sim(), fixedP, heavyP), fixedP);
}

// The part selected over another keeps the hover while the cursor is inside its own outline, so
// the editor offers it for pick-up; once the cursor is only inside the earlier part (the selected
// one still picked within its margin), the hover shows that part.
TEST_F(Outlines, TheSelectedPartKeepsTheHoverWhileTheCursorIsInsideIt) {
    struct Row {
        const char* name;
        int32_t selectedY;
        Part* (*hover)(Part* first, Part* selected);
    };
    const Row rows[] = {
        {"both on one spot", 100, [](Part*, Part* selected) { return selected; }},
        {"the cursor inside the earlier part only", 75, [](Part* first, Part*) { return first; }},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* first = Place(box, 100, 100);
        Part* selected = Place(box, 100, r.selectedY);
        ASSERT_EQ(FirstPart(Sim(), kListMoving), first) << r.name;
        GKInputState.mouseX = GKInputState.mouseY = 110;
        Sim().context.ClearSelection();
        if (r.selectedY == 100) {
            EXPECT_EQ(PickPartAtCursor(Sim(), nullptr), selected) << "the later part";
        }
        Sim().context.SelectPart(selected);
        EXPECT_EQ(PickPartAtCursor(Sim(), selected), selected) << r.name;
        EXPECT_EQ(Sim().pickHover, r.hover(first, selected)) << r.name;
    }
}

}  // namespace
