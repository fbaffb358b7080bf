// Losing the focus stops every movie player, whichever window procedure hears it: the library's
// default one and the game's main window.
#include "graphics/GKAvi.h"
#include "tests/game/GameTestFixture.h"

using namespace platform;

namespace {

// A player that only links itself into the library's list of players on Play, opening no file, and
// counts each Stop before the base Stop runs.
class FakePlayer : public GKAvi {
public:
    bool Play(platform::WindowId, const char*, int, int, int, int, uint32_t) override {
        Link();
        return true;
    }
    void Stop() override {
        ++stops;
        GKAvi::Stop();
    }
    int stops = 0;
};

}  // namespace

using MovieStopTest = GameTest;

// Each case starts over and opens either the game's window or the library's default parent. Two
// players are linked, then the script blurs the focus after a short wait. Five pumps must stop
// each player exactly once and leave the list of players empty.
TEST_F(MovieStopTest, AFocusLossStopsEveryPlayerThroughBothWindowProcedures) {
    for (bool gameWindow : {false, true}) {
        SCOPED_TRACE(gameWindow ? "the game's main window" : "the library's default procedure");
        StartOver();
        if (gameWindow)
            OpenMainWindow();
        else
            MakeParent();
        ASSERT_NE(GKMainWindow, 0u);
        FakePlayer first, second;
        first.Play(0, "one.avi", 0, 0, 0, 0, 0);
        second.Play(0, "two.avi", 0, 0, 0, 0, 0);
        ASSERT_TRUE(test::LoadInputScript("wait 10\nblur\n"));
        for (int frame = 0; frame < 5; ++frame) GKPumpMessages(20, false);
        EXPECT_EQ(first.stops, 1);
        EXPECT_EQ(second.stops, 1);
        EXPECT_EQ(GKAviFirstPlayer(), nullptr);
    }
}
