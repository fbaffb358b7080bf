#include <memory>
#include <sstream>

#include "core/GKClock.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "sound/GKSoundDevice.h"
#include "tests/ui/EventSounds.h"
#include "tests/ui/GkiBytes.h"
#include "tests/ui/HotspotProbe.h"
#include "ui/GKFocus.h"
#include "ui/GKIPushButton.h"
#include "ui/GKInterface.h"
#include "ui/GKRecordReader.h"

using Trace = std::vector<std::string>;

namespace {

std::vector<uint32_t> gNotified;

uint32_t RecordNotify(uint32_t id, uint32_t result) {
    gNotified.push_back(id);
    return result;
}

}  // namespace

// Push buttons of priority 100 in the test buffer, stepped frame by frame through the mouse
// pass; each frame's line reads "state frame-index [sound events] [N<id> per notify]".
class PushTest : public HotspotTest {
protected:
    void SetUp() override {
        HotspotTest::SetUp();
        platform::SetVirtualClock(1000000);
        GKClock::Update();  // the game clock runs, as it does in the program
        sounds = std::make_unique<EventSounds>();
        gNotified.clear();
    }
    void TearDown() override {
        for (auto& b : buttons) GKHotspotRemove(b->id, 0);
        buttons.clear();
        sounds.reset();
        HotspotTest::TearDown();
    }
    GKIPushButton& Make(uint32_t id, uint32_t style, uint32_t frames, GKRect r = {100, 100, 60, 20}) {
        buttons.push_back(std::make_unique<GKIPushButton>(&itf, 12, nullptr));
        GKIPushButton& b = *buttons.back();
        b.id = id;
        b.SetPriority(100);
        b.SetRect(r);
        b.buffer = buffer.get();
        b.firstFrame = 10;
        b.frameCount = frames;
        b.currentFrame = 10;
        b.SetStyle(style);
        for (int e = 0; e < 4; ++e) b.sounds[e] = 900 + e;
        b.notifyCallback = RecordNotify;
        GKHotspotAdd(&b);
        return b;
    }
    // One frame: the mouse at (x, y) with these left-button bits, 50 ms of game time, one pass.
    std::string Frame(const GKIPushButton& b, int32_t x, int32_t y, uint32_t left) {
        platform::AdvanceVirtualClock(50);
        GKClock::Now();
        Mouse(x, y, left);
        if (left & (GKButtonPressed | GKButtonDoubleClicked)) {
            GKLastClick.x = x;
            GKLastClick.y = y;
            GKLastClick.buffer = buffer.get();
        }
        sounds->played.clear();
        gNotified.clear();
        GKHotspotProcessMouse(0);
        std::ostringstream line;
        line << b.startAtLast << " " << (b.currentFrame - b.firstFrame);
        for (int32_t e : sounds->played) line << " s" << e;
        for (uint32_t id : gNotified) line << " N" << id;
        return line.str();
    }
    GKInterface itf;
    std::unique_ptr<EventSounds> sounds;
    std::vector<std::unique_ptr<GKIPushButton>> buttons;
};

constexpr uint32_t kPress = GKButtonDown | GKButtonPressed;
constexpr uint32_t kHeld = GKButtonDown | GKButtonHeld;

// A press and release inside: state 0, 1, 0 with sounds 2 and 3, one notification the frame
// after the release; the hover before it plays event 1.
TEST_F(PushTest, PlainPressAndReleaseInsideNotifiesOnceTheFrameAfterTheRelease) {
    GKIPushButton& b = Make(5, 72, 3);
    Trace t;
    for (uint32_t left : {0u, kPress, kHeld, 0u, 0u, 0u}) t.push_back(Frame(b, 110, 110, left));
    EXPECT_EQ(t, (Trace{"0 1 s1", "1 2 s2", "1 2", "0 1 s3", "0 1 N5", "0 1"}));
    EXPECT_EQ(sounds->lastVolume, -1);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
}

TEST_F(PushTest, PlainPressDraggedOutFollowsThePointerAndNeverNotifies) {
    GKIPushButton& b = Make(5, 72, 3);
    Trace t;
    t.push_back(Frame(b, 110, 110, kPress));
    t.push_back(Frame(b, 300, 300, kHeld));
    t.push_back(Frame(b, 300, 300, kHeld));
    t.push_back(Frame(b, 300, 300, 0));
    t.push_back(Frame(b, 300, 300, 0));
    // The pressed look stays on the highlighted up frame while the pointer is out.
    EXPECT_EQ(t, (Trace{"1 1 s2", "0 1 s3", "0 1", "0 0", "0 0"}));
    EXPECT_EQ(GKCapturedHotspot, nullptr);
}

// A highlighted button listed after the pressed one hears its pending message in the pass in
// which the other took the press (as a box's Yes does when Escape presses its No); that message
// leaves the other button's click alone.
TEST_F(PushTest, APendingNeighbourKeepsThePressOfTheCaptureHolder) {
    GKIPushButton& hovered = Make(4, 72, 3, {10, 10, 60, 20});
    GKIPushButton& b = Make(5, 72, 3);
    Frame(hovered, 20, 20, 0);
    ASSERT_TRUE(hovered.Flags() & GKHS_PENDING);
    Trace t;
    for (uint32_t left : {kPress, kHeld, 0u, 0u, 0u}) t.push_back(Frame(b, 110, 110, left));
    EXPECT_EQ(t, (Trace{"1 1 s2", "1 2", "0 1 s3", "0 1 N5", "0 1"}));
}

// A toggle flips on each press and reports once its frames have settled, while still held.
TEST_F(PushTest, ToggleFlipsOnEveryPressAndNotifiesOnceItsFramesSettle) {
    GKIPushButton& b = Make(5, 9, 4);
    Trace t;
    for (int press = 0; press < 2; ++press)
        for (uint32_t left : {kPress, kHeld, kHeld, 0u}) t.push_back(Frame(b, 110, 110, left));
    EXPECT_EQ(t, (Trace{"1 1 s2", "1 2", "1 3 N5", "1 3", "0 2 s3", "0 1", "0 1 N5", "0 1"}));
}

TEST_F(PushTest, ThreeStateCyclesThroughItsStatesWithTheirSounds) {
    GKIPushButton& b = Make(5, 12, 6);
    Trace t;
    // A press in the frame right after a release would still find the last one pending.
    for (int press = 0; press < 3; ++press)
        for (uint32_t left : {kPress, 0u, 0u}) t.push_back(Frame(b, 110, 110, left));
    EXPECT_EQ(t, (Trace{"1 5 s2", "1 5", "1 5", "2 3 s0", "2 3", "2 3", "0 1 s3", "0 1", "0 1"}));
}

// Auto-repeat: nothing on the press; 500 ms later a repeat, then one every 100 ms; leaving the
// button restarts the delay; the release inside reports once more.
TEST_F(PushTest, AutoRepeatWaitsHalfASecondThenRepeatsTenTimesASecond) {
    GKIPushButton& b = Make(5, 32, 2);
    EXPECT_EQ(Frame(b, 110, 110, kPress), "1 1 s2");
    std::vector<int> notifiedAt;
    for (int i = 1; i <= 16; ++i)
        if (Frame(b, 110, 110, kHeld).find("N5") != std::string::npos) notifiedAt.push_back(i * 50);
    EXPECT_EQ(notifiedAt, (std::vector<int>{500, 600, 700, 800}));
    EXPECT_EQ(Frame(b, 300, 110, kHeld), "0 0 s3");
    notifiedAt.clear();
    for (int i = 1; i <= 12; ++i)
        if (Frame(b, 110, 110, kHeld).find("N5") != std::string::npos) notifiedAt.push_back(i * 50);
    EXPECT_EQ(notifiedAt, (std::vector<int>{500, 600}));
    Trace t;
    for (int i = 0; i < 3; ++i) t.push_back(Frame(b, 110, 110, 0));
    EXPECT_EQ(t, (Trace{"0 0 s3", "0 0 N5", "0 0"}));
}

TEST_F(PushTest, RadioClearsItsRadioNeighboursBothWaysAndStopsAtOtherButtons) {
    // List order (ids descending): 6 radio, 5 plain, 4 3 2 radio, 1 plain.
    GKIPushButton& r6 = Make(6, 10, 3, {0, 0, 10, 10});
    Make(5, 72, 3, {0, 20, 10, 10});
    GKIPushButton& r4 = Make(4, 10, 3, {0, 40, 10, 10});
    GKIPushButton& r3 = Make(3, 10, 3, {100, 100, 60, 20});
    GKIPushButton& r2 = Make(2, 10, 3, {0, 80, 10, 10});
    Make(1, 72, 3, {0, 120, 10, 10});
    r6.startAtLast = r4.startAtLast = r2.startAtLast = 1;
    EXPECT_EQ(Frame(r3, 110, 110, kPress), "1 2 s2");
    EXPECT_EQ(r4.startAtLast, 0);
    EXPECT_EQ(r2.startAtLast, 0);
    EXPECT_EQ(r6.startAtLast, 1);
    Frame(r3, 110, 110, 0);
    Frame(r3, 110, 110, 0);
    // Pressing the selected one changes no state and plays nothing; the screen hears the click.
    Trace t;
    for (uint32_t left : {kPress, 0u, 0u}) t.push_back(Frame(r3, 110, 110, left));
    EXPECT_EQ(t, (Trace{"1 2 N3", "1 2", "1 2"}));
    EXPECT_EQ(GKSetButtonState(4, 1), 0);  // the by-id form clears the same way
    EXPECT_EQ(r3.startAtLast, 0);
    EXPECT_EQ(GKGetButtonState(55), -1);
}

TEST_F(PushTest, UpdateFramePicksTheStateFrameForEveryStyle) {
    struct Case {
        const char* name;
        uint32_t style;
        uint32_t frames;
        int32_t state;
        uint32_t phase;
        uint32_t index;
    };
    const Case cases[] = {
        {"plain", 0, 2, 0, 0, 0},
        {"plain down", 0, 2, 1, 0, 1},
        {"plain highlighted", 72, 3, 0, 8, 1},
        {"plain highlight style, state 1", 72, 3, 1, 0, 2},
        {"plain highlight style, state 1 under the mouse", 72, 3, 1, 8, 2},
        {"toggle highlighted", 9, 4, 0, 8, 1},
        {"toggle on", 9, 4, 1, 0, 2},
        {"toggle on highlighted", 9, 4, 1, 8, 3},
        {"three-state 1 highlighted", 12, 6, 1, 8, 5},
        {"three-state 2", 12, 6, 2, 0, 2},
        {"three-state 2 highlighted", 12, 6, 2, 8, 3},
        {"radio on", 10, 3, 1, 8, 2},
        {"no frames", 72, 0, 1, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKIPushButton b(&itf, 12, nullptr);
        b.SetStyle(c.style);
        b.firstFrame = b.currentFrame = 10;
        b.frameCount = c.frames;
        b.startAtLast = c.state;
        b.phase = c.phase;
        b.UpdateFrame(true);
        EXPECT_EQ(b.currentFrame - 10, c.index);
    }
}

TEST_F(PushTest, ThePressedLookWalksThroughTheTransitionFramesOneAtATime) {
    GKIPushButton b(&itf, 12, nullptr);
    b.SetStyle(GKPS_TOGGLE);
    b.firstFrame = b.currentFrame = 10;
    b.frameCount = 4;
    b.phase = kPhasePressed;
    std::vector<uint32_t> walk;
    b.startAtLast = 1;
    for (int i = 0; i < 4; ++i) {
        b.UpdateFrame(false);
        walk.push_back(b.currentFrame - 10);
    }
    b.startAtLast = 0;
    for (int i = 0; i < 4; ++i) {
        b.UpdateFrame(false);
        walk.push_back(b.currentFrame - 10);
    }
    EXPECT_EQ(walk, (std::vector<uint32_t>{1, 2, 3, 3, 2, 1, 0, 0}));
}

TEST_F(PushTest, OlderTypesTakeTheirStyleAndReadNoTail) {
    GKInterfaceFileVersion = 2006;
    struct Case {
        uint16_t type;
        uint32_t style;
    };
    const Case cases[] = {{1, 0}, {2, 24}, {3, 1}, {5, 32}, {6, 8}, {7, 9}, {12, 77}, {4, 77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        gki::Record r;
        r.tail = gki::PushTail(77);
        gki::Bytes bytes = gki::RecordBytes(r, 2006);
        bytes.erase(bytes.begin(), bytes.begin() + 2);  // the type is the factory's
        GKRecordReader reader(bytes);
        GKIPushButton b(&itf, c.type, &reader);
        EXPECT_EQ(b.style, c.style);
        EXPECT_EQ(b.type, c.type == 4 ? 4u : 12u);
        EXPECT_EQ(reader.Remaining(), c.style == 77 ? 0u : 8u);
        EXPECT_FALSE(reader.Failed());
    }
}

TEST_F(PushTest, ModifyStyleFlipsBitsAndTrackFollowsTheHighlight) {
    GKIPushButton& b = Make(5, 72, 3);
    EXPECT_TRUE(b.Flags() & GKHS_TRACK);
    EXPECT_EQ(GKModifyButtonStyle(5, 8, -1), 72);
    EXPECT_EQ(b.style, 64u);
    EXPECT_FALSE(b.Flags() & GKHS_TRACK);
    EXPECT_EQ(b.ModifyStyle(0x10, 1), 64u);
    EXPECT_TRUE(b.Flags() & GKHS_TRACK);
    EXPECT_EQ(b.ModifyStyle(0x10, 7), 80u);
    EXPECT_EQ(b.style, 80u);
    EXPECT_EQ(GKGetButtonStyle(5), 80);
}

TEST_F(PushTest, ADisabledCaptureHolderReleasesTheCaptureOnItsNextMessage) {
    GKIPushButton& b = Make(5, 72, 3);
    Frame(b, 110, 110, kPress);
    ASSERT_EQ(GKCapturedHotspot, &b);
    b.AddFlags(GKHS_DISABLED);
    Frame(b, 110, 110, kHeld);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
}

// Enter with the pointer elsewhere: the focus moves to the default button, the pointer is
// warped onto it and the next mouse passes click it.
TEST_F(PushTest, EnterPressesTheDefaultButtonThroughThePointerWarp) {
    platform::WindowId main = MakeParent();
    ASSERT_NE(main, 0u);
    GKInstallInputBufferHooks();
    auto screen = std::make_unique<GKWinBuffer>(main, 16, true);
    GKIPushButton& other = Make(41, 72, 3, {50, 50, 80, 30});
    other.AddFlags(GKHS_TABSTOP);
    GKIPushButton& ok = Make(40, 72, 3, {300, 200, 80, 30});
    ok.AddFlags(GKHS_TABSTOP | GKHS_DEFAULT);
    other.buffer = ok.buffer = screen.get();
    GKInputState.buffer = screen.get();
    GKInputState.mouseX = 700;
    GKInputState.mouseY = 500;
    GKInputState.virtualKey = platform::VK_RETURN;
    ASSERT_EQ(GKDispatchKeys(), 0);
    uint32_t target = GKNavigateKey(platform::VK_RETURN, GKInputState.modifiers | 0x1400);
    EXPECT_EQ(target, 40u);
    EXPECT_EQ(GKActivateKeyTarget(target), 40u);
    EXPECT_EQ(GKFocusedHotspotId, 40u);
    EXPECT_EQ(GKInputState.mouseX, 340);
    EXPECT_EQ(GKInputState.mouseY, 215);
    EXPECT_EQ(GKInputState.left, uint32_t(GKButtonPressed));
    std::vector<uint32_t> notified;
    for (int frame = 0; frame < 4; ++frame) {
        gNotified.clear();
        GKHotspotProcessMouse(0);
        notified.insert(notified.end(), gNotified.begin(), gNotified.end());
        GKInputState.left = 0;
    }
    EXPECT_EQ(notified, (std::vector<uint32_t>{40}));
    for (auto& b : buttons) GKHotspotRemove(b->id, 0);
    screen.reset();
}
