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

constexpr int32_t kPool = 175;

class HostileLevelTest : public GameTest, public ::testing::WithParamInterface<HostileLevel> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(AllocPartPool(Sim(), kPool));
        ASSERT_TRUE(AllocPushQueue(Sim(), kPushQueueNodes));
        ASSERT_TRUE(GKAddSource(GK_PARTS_VOLUME, 0)) << "build the data set (fang_data) first";
        LoadEveryPartType(Sim());
        path = testenv::SourcePath(std::string("fuzz/seeds/level_file/") + GetParam().seed + ".lev");
    }
    static int32_t Records() {
        int32_t n = FreePartCount(Sim());
        for (Part* p : Parts(Sim(), kListFixed | kListMoving | kListBin)) n += p != nullptr;
        return n;
    }
    std::string path;
};

TEST_P(HostileLevelTest, OpensInEveryModeAndRunsWithThePoolWhole) {
    for (int32_t mode : {kModePuzzle, kModeBuilder, kModeTwoPlayer, kModeTrialRun, kModeReload}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        OpenLevel(path.c_str(), mode);
        ASSERT_EQ(Level().levelFileMagic, kLevelFileMagic);
        EXPECT_EQ(SimWorldProblem(Sim()), "");
        EXPECT_EQ(Records(), kPool);
        MachineSettings settings;
        MachineRun(Sim(), settings, 3, [](int32_t frame, int32_t) {
            EXPECT_EQ(SimWorldProblem(Sim()), "") << "frame " << frame;
            EXPECT_EQ(Records(), kPool) << "frame " << frame;
        });
        ResetPlayfield();
        EXPECT_EQ(FreePartCount(Sim()), kPool);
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
    EXPECT_EQ(FreePartCount(Sim()), kPool);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileLevelTest, ::testing::ValuesIn(kHostileLevels),
                         [](const ::testing::TestParamInfo<HostileLevel>& info) {
                             return std::string(info.param.seed);
                         });

}  // namespace
