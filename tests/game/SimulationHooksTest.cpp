// The game's fills of the simulation's hooks.
#include "game/SimulationHooks.h"

#include <string>

#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/GameTestFixture.h"
#include "tests/ui/GkiBytes.h"
#include "tests/ui/TestAnim.h"
#include "ui/GKIButton.h"
#include "ui/GKInterface.h"

namespace {

class SimulationHooksTest : public GameTest {};

}  // namespace

// The refresh button takes the stored state as the frame of its sequence (off, on) and asks to
// be drawn again; hidden it is left alone, and without it nothing happens.
TEST_F(SimulationHooksTest, TheRefreshButtonShowsTheStateAsItsFrame) {
    const std::string dir = testenv::MakeTempDir("refresh");
    ASSERT_TRUE(WriteBoxAnim(dir + "/refresh.gka", 3, 20, 10, {{0, 1}, {1, 2}}));
    gki::Record r;
    r.id = 25038;
    r.sequence = 2;
    ASSERT_TRUE(gki::WriteFile(dir + "/screen.gki", gki::FileBytes({2006, "refresh.gka", {r}, {}})));
    ASSERT_TRUE(GKAddSource(dir.c_str(), 0));
    GKInterface itf;
    ASSERT_EQ(itf.Load((dir + "/screen.gki").c_str(), 0), 100u);
    GKIButton* button = GKFindButton(25038);
    ASSERT_NE(button, nullptr);
    InstallSimulationHooks();
    struct Case {
        const char* name;
        bool hidden;
        int32_t state;
        uint32_t frameIndex;
        uint32_t redrawCount;
    };
    const Case cases[] = {
        {"on", false, 1, 1, 1},
        {"the stored state again", false, -1, 1, 1},
        {"off", false, 0, 0, 1},
        {"hidden", true, 1, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.hidden)
            button->AddFlags(GKHS_HIDDEN);
        else
            button->RemoveFlags(GKHS_HIDDEN);
        button->redrawCount = 0;
        Sim().draw.playfield.UpdateRefreshButton(Sim(), c.state);
        EXPECT_EQ(button->currentFrame - button->firstFrame, c.frameIndex) << c.name;
        EXPECT_EQ(button->redrawCount, c.redrawCount) << c.name;
    }
    itf.Unload();
    Sim().draw.playfield.UpdateRefreshButton(Sim(), 0);
    GKResource::ResetList();
}
