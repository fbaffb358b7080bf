// The movie player: this build plays nothing, but the list of players is real and the window
// layer stops every player on it when the program loses the focus.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/GKAvi.h"
#include "platform/Window.h"

namespace {

// A player that plays without a decoder: it joins the list and stops when told.
class FakePlayer : public GKAvi {
public:
    bool Play(platform::WindowId, const char*, int, int, int, int, uint32_t) override {
        Link();
        playing_ = true;
        return true;
    }
    void Stop() override {
        ++stops;
        playing_ = false;
        GKAvi::Stop();
    }
    bool IsPlaying() override { return playing_; }
    int stops = 0;

private:
    bool playing_ = false;
};

}  // namespace

TEST(GKAviTest, PlayIsRefusedAndStopAllWithNoPlayerDoesNothing) {
    GKAviStopAll();
    EXPECT_EQ(GKAviFirstPlayer(), nullptr);
    GKAvi player;
    EXPECT_FALSE(player.Play(0, "Intro.avi", 0, 0, 320, 240, GKAvi::kCentre));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.Linked());
    player.Stop();
    EXPECT_EQ(GKAviFirstPlayer(), nullptr);
}

TEST(GKAviTest, StopAllStopsEveryLinkedPlayerOnceAndEmptiesTheList) {
    FakePlayer a, b, idle;
    ASSERT_TRUE(a.Play(0, "a.avi", 0, 0, 0, 0, 0));
    ASSERT_TRUE(b.Play(0, "b.avi", 0, 0, 0, 0, 0));
    ASSERT_TRUE(a.Play(0, "a.avi", 0, 0, 0, 0, 0));  // linked once only
    GKAviStopAll();
    EXPECT_EQ(a.stops, 1);
    EXPECT_EQ(b.stops, 1);
    EXPECT_EQ(idle.stops, 0);
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
    EXPECT_EQ(GKAviFirstPlayer(), nullptr);
    {
        FakePlayer gone;
        gone.Play(0, "c.avi", 0, 0, 0, 0, 0);
    }  // a player that goes leaves the list
    EXPECT_EQ(GKAviFirstPlayer(), nullptr);
}
