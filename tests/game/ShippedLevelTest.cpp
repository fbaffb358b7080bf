// The shipped first puzzle reached as the game reaches it: start-up mounts the built volumes from
// the data folder by name, the loading walk reads every part type from "Parts.gkv", and the
// player's next level opens by its bare name out of "Levels.gkv".
#include <string>
#include <vector>

#include "core/GKRandom.h"
#include "game/GameMain.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/RunControl.h"
#include "platform/Files.h"
#include "simulation/run/Goals.h"
#include "simulation/run/MachineRun.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/ShippedVolumes.h"
#include "tests/support/TestEnv.h"

namespace {

class ShippedLevelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        CopyShippedVolumes(dir_);
    }
    static int32_t Count(Part& list) {
        int32_t n = 0;
        for (Part* p = list.next; p; p = p->next) ++n;
        return n;
    }
};

// Opened in the puzzle mode the ramp waits in the bin; reloaded as its solution is shown (mode 9)
// the Run button's loop solves it, frame for frame as the stepper runs it.
TEST_F(ShippedLevelTest, TheFirstPuzzleOpensFromTheMountedVolumeAndItsSolutionSolvesIt) {
    OpenMainWindow();
    LoadGameData();
    LoadEveryPartType(Sim());
    const size_t sources = platform::ListDirectory(testenv::SourcePath("data/levels/*.json")).size();
    ASSERT_EQ(Player.GetLevelCount(), sources) << "every shipped level is found in the mounted volume";
    ASSERT_STREQ(Player.NextLevel(-1), "Fngl0000.lev");
    SetGameMode(kModePuzzle);
    OpenNextLevel();
    EXPECT_EQ(Level().levelFileMagic, kLevelFileMagic);
    EXPECT_STREQ(Sim().context.levelHeader.name, "First Steps");
    EXPECT_EQ(Count(FixedPartList(Sim())) + Count(MovingPartList(Sim())), 3)
        << "the floor, the box wall, the ball";
    ASSERT_EQ(Count(BinPartList(Sim())), 1);
    EXPECT_EQ(BinPartList(Sim()).next->type, 2) << "the ramp";
    ASSERT_NE(Sim().goals.rows[0].part, nullptr);

    ASSERT_TRUE(platform::test::LoadInputScript("wait 1000000\nmove 1 1\n"));
    OpenLevel(nullptr, kModeReload);
    ASSERT_EQ(Count(BinPartList(Sim())), 0);
    GKGlobalRandom.Reset();
    RunUntilStopped();
    ASSERT_EQ(Sim().runState, kRunStateSolved);
    const int32_t frames = static_cast<int32_t>(Sim().context.runFrameCount);
    const uint64_t hash = HashMachine(Sim());

    OpenLevel(nullptr, kModeReload);
    MachineSettings settings;
    settings.air = Sim().context.levelHeader.air;
    settings.gravity = Sim().context.levelHeader.gravity;
    MachineRunResult stepped = MachineRun(Sim(), settings, 2000);
    EXPECT_EQ(stepped.frames, frames);
    EXPECT_EQ(Sim().runState, kRunStateSolved);
    EXPECT_EQ(HashMachine(Sim()), hash);
}

}  // namespace
