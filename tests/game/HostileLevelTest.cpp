// Small level files whose references are in range but point where no part can take them (the
// fuzz target's seeds): each opens in every mode of play with the shipped part types, runs a few
// frames with the world's invariants holding, gives back every pool record, and the reader names
// what it read as none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/StartupSteps.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartReferences.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/HostileLevels.h"

namespace {

// The world with the shipped part types loaded, as the game reads levels.
class ShippedTypesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(AllocPartPool(Sim(), kGamePartPoolSize));
        ASSERT_TRUE(AllocPushQueue(Sim(), kPushQueueNodes));
        ASSERT_TRUE(GKAddSource(GK_PARTS_VOLUME, 0)) << "build the data set (fang_data) first";
        LoadEveryPartType(Sim());
    }
    static std::string Seed(const std::string& name) {
        return testenv::SourcePath("fuzz/seeds/level_file/" + name + ".lev");
    }
    static int32_t Records() {
        int32_t n = FreePartCount(Sim());
        for (Part* p : Parts(Sim(), kListFixed | kListMoving | kListBin)) n += p != nullptr;
        return n;
    }
};

class HostileLevelTest : public ShippedTypesTest, public ::testing::WithParamInterface<HostileLevel> {
protected:
    void SetUp() override {
        ShippedTypesTest::SetUp();
        path = Seed(GetParam().seed);
    }
    std::string path;
};

TEST_P(HostileLevelTest, OpensInEveryModeAndRunsWithThePoolWhole) {
    for (int32_t mode : {kModePuzzle, kModeBuilder, kModeTwoPlayer, kModeTrialRun, kModeReload}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        OpenLevel(path.c_str(), mode);
        ASSERT_EQ(Level().levelFileMagic, kLevelFileMagic);
        EXPECT_EQ(SimWorldProblem(Sim()), "");
        EXPECT_EQ(Records(), kGamePartPoolSize);
        MachineSettings settings;
        MachineRun(Sim(), settings, 3, [](int32_t frame, int32_t) {
            EXPECT_EQ(SimWorldProblem(Sim()), "") << "frame " << frame;
            EXPECT_EQ(Records(), kGamePartPoolSize) << "frame " << frame;
        });
        ResetPlayfield();
        EXPECT_EQ(FreePartCount(Sim()), kGamePartPoolSize);
    }
}

TEST_P(HostileLevelTest, TheReaderNamesWhatItReadAsNone) {
    std::vector<std::string> refused;
    ASSERT_TRUE(LoadLevelFile(path.c_str(), &refused));
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.front(), GetParam().refused);
    EXPECT_EQ(SimWorldProblem(Sim()), "");
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) EXPECT_TRUE(ReferenceFaults(p).empty()) << p->type;
    ResetPlayfield();
    EXPECT_EQ(FreePartCount(Sim()), kGamePartPoolSize);
}

// A pulley linked to a ball with no rope over it, and a rope whose end B names a ball at anchor 1:
// the rope is let go of its other end too (a rope hangs between two ends), each link slot no rope
// or pair fills is read as none and named, the ends read as none keep no anchor, and the pulley
// is free for a rope again.
TEST_F(ShippedTypesTest, LinksNoRopeOrPairFillsAreReadAsNone) {
    std::vector<std::string> refused;
    ASSERT_TRUE(LoadLevelFile(Seed("stray_links_and_a_rope_with_one_end").c_str(), &refused));
    const std::vector<std::string> want = {
        "record 0 (type 10): its rope ends on a part of type 0, which cannot take it at anchor 1",
        "record 1 (type 7): its link 0 names a part of type 0, which no rope or pair links it to",
        "record 2 (type 72): its link 0 names a part of type 4, which no rope or pair links it to",
        "record 3 (type 4): its link 0 names a part of type 72, which no rope or pair links it to"};
    EXPECT_EQ(refused, want);
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
        EXPECT_EQ(p->link[0].AsPart(), nullptr) << p->type;
        EXPECT_EQ(p->link[1].AsPart(), nullptr) << p->type;
        if (p->rope[0] && p->rope[0]->ropePart == p) {
            const RopeLink& rope = *p->rope[0];
            EXPECT_EQ(rope.endA, nullptr);
            EXPECT_EQ(rope.endB, nullptr);
            EXPECT_EQ(rope.anchorA, 0);
            EXPECT_EQ(rope.anchorB, 0);
        } else {
            EXPECT_EQ(p->rope[0], nullptr) << p->type;
            EXPECT_EQ(p->rope[1], nullptr) << p->type;
        }
    }
    EXPECT_EQ(SimWorldProblem(Sim()), "");
    ResetPlayfield();
    EXPECT_EQ(FreePartCount(Sim()), kGamePartPoolSize);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileLevelTest, ::testing::ValuesIn(kHostileLevels),
                         [](const ::testing::TestParamInfo<HostileLevel>& info) {
                             return std::string(info.param.seed);
                         });

}  // namespace
