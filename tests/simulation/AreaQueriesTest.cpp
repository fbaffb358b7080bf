#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "simulation/edit/Hosts.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class AreaQueries : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        box = TypeBuilder(52).Box(20, 20).Moving().Build();
        wall = TypeBuilder(105).Box(20, 20).Fixed().Build();
        // A part whose frame box is the middle 10 x 10 of its 20 x 20 image.
        inset = TypeBuilder(103).Box(20, 20).Boxes({{5, 5, 10, 10}}).Moving().Build();
    }
    static std::vector<Part*> Chain(const Part* asker) {
        std::vector<Part*> found;
        for (Part* q = asker->chainNext; q; q = q->chainNext) found.push_back(q);
        return found;
    }
    int32_t box = 0, wall = 0, inset = 0;
};

TEST_F(AreaQueries, NearFindsAPartEightPixelsAwayButNotNine) {
    struct Row {
        int32_t x, y;
        bool found;
    };
    // The asker covers 100..119 by 100..119; the other part is 20 x 20.
    for (Row r : {Row{128, 100, true},  // 8 empty columns to its right
                  {129, 100, false},
                  {72, 100, true},  // 8 to its left
                  {71, 100, false},
                  {100, 128, true},
                  {100, 129, false},
                  {100, 72, true},
                  {100, 71, false},
                  {128, 128, true},  // diagonal: each axis within 8
                  {110, 110, true}}) {
        FreeAllParts(Sim());
        Part* asker = Place(box, 100, 100);
        Part* other = Place(wall, r.x, r.y);
        Part* head = FindPartsNear(Sim(), asker, kListFixed | kListMoving, Within(8));
        EXPECT_EQ(head == other, r.found) << r.x << "," << r.y;
        EXPECT_EQ(Chain(asker).size(), r.found ? 1u : 0u);
    }
}

TEST_F(AreaQueries, OverlapSignsPointToTheNearerSide) {
    struct Row {
        int32_t x;
        QueryLimits limits;
        int32_t overlapX;
    };
    // The area is 100..139 wide; parts are 20 wide.
    for (Row r : {Row{130, kStrictOverlap, 1},  // its left edge is nearer the area's right edge
                  {90, kStrictOverlap, -1},     // its right edge is nearer the area's left edge
                  {110, kStrictOverlap, -1},    // inside, equally near: -1
                  {145, Within(8), 5},          // beyond the right edge by 5
                  {72, Within(8), -8}}) {       // beyond the left edge by 8
        FreeAllParts(Sim());
        Part* asker = Place(box, 0, 0);
        Part* p = Place(box, r.x, 110);
        ASSERT_EQ(FindPartsInRect(Sim(), asker, kListMoving, 100, 100, 40, 40, r.limits), p) << r.x;
        EXPECT_EQ(p->overlapX, r.overlapX) << r.x;
        EXPECT_EQ(p->overlapY, -1) << r.x;
    }
}

TEST_F(AreaQueries, TheChainSkipsTheAskerHiddenSceneryOutOfPlayAndTheBin) {
    Part* asker = Place(box, 100, 100);
    Part* first = Place(box, 105, 100);
    Part* second = Place(wall, 110, 100);
    Part* third = Place(box, 100, 110);
    Place(box, 100, 105)->shapeFlags |= kShapeHidden;
    Place(box, 100, 105)->playFlags |= kPlayScenery;
    Place(box, 100, 105)->playFlags |= kPlayOutOfPlay;
    ReturnPartToBin(Sim(), Place(box, 100, 100));
    asker->chainNext = asker;  // an old chain is dropped
    FindPartsNear(Sim(), asker, kListFixed | kListMoving | kListBin, Within(0));
    std::vector<Part*> walked;
    for (Part* p : Parts(Sim(), kListFixed | kListMoving))
        if (p == first || p == second || p == third) walked.push_back(p);
    std::vector<Part*> expected(walked.rbegin(), walked.rend());  // each found part goes first
    EXPECT_EQ(Chain(asker), expected);
    EXPECT_EQ(FindPartsNear(Sim(), asker, kListFixed, Within(0)), second) << "the mask names the lists";
    EXPECT_EQ(second->chainNext, nullptr);
}

TEST_F(AreaQueries, StrictLimitsMeasureTheSizeRectangleOthersTheFrameBox) {
    Part* asker = Place(box, 0, 0);
    Part* p = Place(inset, 100, 100);  // size 100..119, frame box 105..114
    EXPECT_EQ(FindPartsInRect(Sim(), asker, kListMoving, 96, 96, 6, 6, kStrictOverlap), p);
    EXPECT_EQ(FindPartsInRect(Sim(), asker, kListMoving, 96, 96, 6, 6, Within(0)), nullptr);
    EXPECT_EQ(FindPartsInRect(Sim(), asker, kListMoving, 96, 96, 9, 9, Within(0)), p) << "touching at 105";
    EXPECT_EQ(FindPartsInRelRect(Sim(), asker, kListMoving, 96, 102, 96, 102), p);
    EXPECT_EQ(FindPartsInRelRect(Sim(), asker, kListMoving, 90, 100, 90, 100), nullptr)
        << "far edges exclusive";
}

TEST_F(AreaQueries, OverlappingOutlinesLeaveTheAskerOut) {
    Part* asker = Place(box, 100, 100);
    Part* crossed = Place(wall, 130, 100);
    Part* hidden = Place(box, 160, 100);
    hidden->shapeFlags |= kShapeHidden;
    Place(box, 100, 140);  // below the segment
    // From the asker's middle to the right through both other parts' outlines.
    Part* head = FindOverlappingOutlines(Sim(), asker, kListFixed | kListMoving, {10, 10, 90, 10});
    ASSERT_NE(head, nullptr);
    std::vector<Part*> found = Chain(asker);
    EXPECT_EQ(found.size(), 2u);
    for (Part* p : found) EXPECT_NE(p, asker);
    EXPECT_NE(std::find(found.begin(), found.end(), crossed), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), hidden), found.end()) << "hidden parts count here";
}

TEST_F(AreaQueries, SensorsAreFoundByTheirPointInclusively) {
    struct Row {
        int32_t sensorX;
        uint32_t shapeFlags, playFlags;
        bool found;
    };
    // The area is x + 10 .. x + 30 of the asker at 100; sensors sit at their part's x + sensorX.
    for (Row r : {Row{10, 0, kPlaySensorLive, true},
                  {30, 0, kPlaySensorLive, true},
                  {31, 0, kPlaySensorLive, false},
                  {9, 0, kPlaySensorLive, false},
                  {20, 0, 0, false},  // no live sensor
                  {20, kShapeHidden, kPlaySensorLive, false},
                  {20, 0, kPlaySensorLive | kPlayOutOfPlay, false},
                  {20, 0, kPlaySensorLive | kPlayScenery, true}}) {
        FreeAllParts(Sim());
        Part* asker = Place(box, 100, 100);
        asker->playFlags |= kPlaySensorLive;  // never finds itself
        Part* s = Place(wall, 100, 100);
        s->sensorX = static_cast<int8_t>(r.sensorX);
        s->sensorY = 5;
        s->shapeFlags |= r.shapeFlags;
        s->playFlags |= r.playFlags;
        EXPECT_EQ(FindSensorsInRect(Sim(), asker, 10, 30, 0, 5) == s, r.found) << r.sensorX;
        EXPECT_EQ(Chain(asker).size(), r.found ? 1u : 0u) << r.sensorX;
    }
}

}  // namespace
