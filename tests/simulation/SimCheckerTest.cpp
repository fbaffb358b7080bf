#include <gtest/gtest.h>

#include <string>

#include "simulation/physics/SimChecker.h"
#include "simulation/world/PartPool.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

class SimChecker : public SimTest {};

// A part that collides by its outline but stands on a frame its animation lacks has shrunk to a
// point that meets nothing: the checker names it, and it is not counted in play. Parts out of
// the action are not asked.
TEST_F(SimChecker, APartInPlayOnAFrameWithoutABoxIsAProblem) {
    const int32_t box = TypeBuilder(40).Box(10, 10).Boxes({{0, 0, 10, 10}, {0, 0, 10, 10}}).Moving().Build();
    struct Row {
        const char* name;
        int32_t frame;
        uint32_t shapeFlags, playFlags;
        bool problem, inPlay, outOfPlay;
    };
    const Row rows[] = {
        {"the last frame", 1, 0, 0, false, true, false},
        {"one past the last frame", 2, 0, 0, true, false, false},
        {"far past", 40, 0, 0, true, false, false},
        {"hidden, past the last frame", 2, kShapeHidden, 0, false, false, false},
        {"out of play, past the last frame", 2, 0, kPlayOutOfPlay, false, false, true},
        {"hidden and out of play", 1, kShapeHidden, kPlayOutOfPlay, false, false, false},
    };
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Place(box, 100, 100);
        Part* p = Place(box, 200, 100);
        p->frame = r.frame;
        p->shapeFlags |= r.shapeFlags;
        p->playFlags |= r.playFlags;
        const std::string problem = SimWorldProblem(Sim());
        EXPECT_EQ(problem.find("has no box") != std::string::npos, r.problem) << r.name << ": " << problem;
        const PartsInPlay counted = CountPartsInPlay(Sim());
        EXPECT_EQ(counted.parts, 2) << r.name;
        EXPECT_EQ(counted.inPlay, r.inPlay ? 2 : 1) << r.name;
        EXPECT_EQ(counted.outOfPlay, r.outOfPlay ? 1 : 0) << r.name;
    }
}

}  // namespace
