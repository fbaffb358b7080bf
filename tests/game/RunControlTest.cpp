// Run control on the test back-end: the end-of-run tests, the follow-up of each game mode and the
// playfield put back after every run. Input reaches the run through the back-end's queue, so it is
// latched by the run loop's own pump; the playfield screen's tick (which runs every frame of a run)
// queues it for the next frame.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/GameMain.h"
#include "game/GenericBox.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/RunControl.h"
#include "game/SimulationHooks.h"
#include "platform/InputEvent.h"
#include "platform/Messages.h"
#include "platform/headless/TestScreen.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/run/Goals.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/PlayfieldTestFixture.h"
#include "tests/simulation/SimTestFixture.h"
#include "ui/GKHotspot.h"

namespace {

constexpr uint32_t kPlayfieldId = 25008;
constexpr const char* kKeepInput = "wait 1000000\nmove 1 1\n";

class RunControlTest : public ScriptedPlayfieldTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenPlayfieldWorld();
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
        // A plain solid type, which stays at its frame 0 (the goal below holds by it).
        wall = TypeBuilder(104).Box(200, 10).Fixed().Build();
        field.id = kPlayfieldId;
        field.buffer = MainWindow::MainBuffer();
        field.SetRect({16, 16, 568, 378});
        field.notifyCallback = &Tick;
        GKHotspotAdd(&field);
        Sim().draw.playfield.Attach(Sim(), kPlayfieldId);
        onTick = nullptr;
        ticks = 0;
    }
    void TearDown() override {
        GKHotspotRemove(kPlayfieldId, 0);
        onTick = nullptr;
        GameTest::TearDown();
    }

    // The tick sees the number of the frame being run, from 1.
    static uint32_t Tick(uint32_t id, uint32_t flags) {
        EXPECT_EQ(id, 0xFFFFFFFFu);
        EXPECT_EQ(flags, 0u);
        ++ticks;
        if (onTick) onTick(Sim().context.runFrameCount + 1);
        return 0;
    }
    static void Queue(platform::InputEventKind kind, int virtualKey = 0) {
        platform::InputEvent e;
        e.kind = kind;
        e.x = e.y = 100;
        e.virtualKey = virtualKey;
        platform::test::QueueInputEvent(e);
    }
    // A left press latched in frame `frame` (queued by the tick of the frame before).
    static void ClickIn(uint32_t now, uint32_t frame) {
        if (now + 1 == frame) Queue(platform::InputEventKind::MouseDown);
        if (now == frame) Queue(platform::InputEventKind::MouseUp);
    }
    static void CtrlVIn(uint32_t now, uint32_t frame) {
        if (now + 1 != frame) return;
        Queue(platform::InputEventKind::KeyDown, platform::VK_CONTROL);
        Queue(platform::InputEventKind::KeyDown, 'V');
    }

    // A goal that holds from the start (the wall stays at frame 0), which the solved test passes
    // first in frame `frame`.
    PuzzleGoal& GoalFirstPassingIn(int32_t frame) {
        goalPart = Place(wall, 60, 300);
        int32_t row = AddGoal(Sim(), goalPart);
        EXPECT_EQ(row, 1);
        Sim().goals.minTestCount = frame;
        return Sim().goals.rows[row - 1];
    }

    static inline std::function<void(uint32_t frame)> onTick;
    static inline int32_t ticks = 0;
    GKHotspot field;
    Part* goalPart = nullptr;
    int32_t box = 0, wall = 0;
};

TEST_F(RunControlTest, TheEndOfRunTestsInTheirOrder) {
    struct Case {
        const char* name;
        int32_t solvedAt;  // 0: no goals
        uint32_t limit;
        uint32_t clickIn, ctrlVIn;  // 0: none
        int victory;
        uint32_t goalLostIn;  // from this frame on the goal no longer holds
        int32_t state;
        uint32_t frames;
    };
    // clang-format off
    const Case cases[] = {
        {"no goals, the limit",              0, 1350, 0,  0,  0, 0,  kRunStateStopped, 1351},
        {"no goals, a click",                0, 500,  12, 0,  0, 0,  kRunStateStopped, 12},
        {"solved 60 frames after passing",   10, 500, 0,  0,  0, 0,  kRunStateSolved,  70},
        {"the goal lost while settling",     10, 500, 0,  0,  0, 11, kRunStateSolved,  70},
        {"a click while settling",           10, 500, 40, 0,  0, 0,  kRunStateStopped, 40},
        {"a click in the solved frame",      10, 500, 70, 0,  0, 0,  kRunStateStopped, 70},
        {"the limit in the solved frame",    10, 69,  0,  0,  0, 0,  kRunStateStopped, 70},
        {"ctrl+v with victory on",           0, 500,  0,  20, 1, 0,  kRunStateSolved,  20},
        {"ctrl+v with victory off",          0, 100,  0,  20, 0, 0,  kRunStateStopped, 101},
    };
    // clang-format on
    for (const Case& c : cases) {
        ResetPlayfield();
        ASSERT_TRUE(platform::test::LoadInputScript(kKeepInput));
        GKSetProfileInt(nullptr, "Victory", c.victory, nullptr);
        PuzzleGoal* goal = c.solvedAt ? &GoalFirstPassingIn(c.solvedAt) : nullptr;
        Sim().context.SetRunFrameLimit(c.limit);
        onTick = [&](uint32_t now) {
            if (c.clickIn) ClickIn(now, c.clickIn);
            if (c.ctrlVIn) CtrlVIn(now, c.ctrlVIn);
            if (goal && now == c.goalLostIn) goal->lowState = goal->highState = 5;
        };
        RunUntilStopped();
        EXPECT_EQ(Sim().runState, c.state) << c.name;
        EXPECT_EQ(Sim().context.runFrameCount, c.frames) << c.name;
        EXPECT_EQ(ticks, static_cast<int32_t>(c.frames)) << c.name << ": the tick runs every frame";
        ticks = 0;
        Queue(platform::InputEventKind::KeyUp, platform::VK_CONTROL);
        Queue(platform::InputEventKind::KeyUp, 'V');
    }
}

// After every run the parts stand at their start, the hint markers are as they were, and neither
// the loop mode nor the unsaved-changes flag moved.
TEST_F(RunControlTest, AfterEachRunThePlayfieldIsAsBefore) {
    struct Case {
        bool hintsShown, modified;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        ResetPlayfield();
        ASSERT_TRUE(platform::test::LoadInputScript(kKeepInput));
        Place(wall, 40, 300);
        Place(box, 100, 100);
        std::strcpy(Level().hints.markers[0].text, "Look here");
        Level().hints.count = 1;
        if (c.hintsShown) Level().hints.Show(0);
        SetGameMode(kModePuzzle);
        SetLoopMode(1);
        PuzzleModified = c.modified;
        ResetMachine(Sim());
        SnapshotParts(Sim());
        const uint64_t start = HashMachine(Sim());
        bool hiddenDuringRun = true, moved = false;
        onTick = [&](uint32_t now) {
            hiddenDuringRun = hiddenDuringRun && !Level().hints.shown;
            moved = moved || HashMachine(Sim()) != start;
            ClickIn(now, 30);
        };
        RunMachine();
        EXPECT_TRUE(moved) << "the box fell during the run";
        EXPECT_TRUE(hiddenDuringRun);
        EXPECT_EQ(HashMachine(Sim()), start);
        EXPECT_EQ(Level().hints.shown, c.hintsShown);
        EXPECT_EQ(PuzzleModified, c.modified);
        EXPECT_EQ(GetLoopMode(), 1);
        EXPECT_EQ(CurrentLoop, &PuzzleLoop);
        EXPECT_EQ(Sim().runState, kRunStateStopped);
        EXPECT_EQ(Sim().context.selectedPart, nullptr);
    }
}

// The solved dialog comes back after every replay, also after one a click stopped; leaving the run
// state Solved asks again, anything else goes on.
TEST_F(RunControlTest, AReplayBringsTheSolvedDialogBack) {
    ASSERT_TRUE(platform::test::LoadInputScript(kKeepInput));
    GoalFirstPassingIn(5);
    SetGameMode(kModePuzzle);
    static std::vector<std::string> seen;
    seen.clear();
    static int32_t replayClick = 0;
    Level().solvedDialog = [] {
        const size_t n = seen.size();
        seen.push_back(std::to_string(Sim().runState) + "@" + std::to_string(Sim().context.runFrameCount));
        // A replay solved, a replay stopped by a click, ask again, stay.
        const int32_t next[] = {kRunStateRunning, kRunStateRunning, kRunStateSolved, kRunStateStopped};
        replayClick = n == 1 ? 3 : 0;
        Sim().runState = next[n < 4 ? n : 3];
    };
    onTick = [](uint32_t now) {
        if (replayClick) ClickIn(now, replayClick);
    };
    RunMachine();
    const std::vector<std::string> expected = {"512@65", "512@65", "512@3", "512@3"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Sim().runState, kRunStateStopped);
}

// The builder's follow-up: one message when solved (dismissed by its key), nothing after a click.
TEST_F(RunControlTest, TheBuilderShowsOneMessageWhenSolved) {
    ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
    ASSERT_TRUE(LoadGenericResources());
    WriteGameText({"#Common", "00 OK", "#1", "#2", "#3", "#4", "00", "01", "02", "03", "04", "05", "06", "07",
                   "08", "09 Machine solved!"});
    static int32_t refreshShown = 0;
    refreshShown = 0;
    Sim().hooks.showRefreshState = [](int32_t state) { refreshShown += state == 1; };
    struct Case {
        const char* name;
        uint32_t clickIn;
        int32_t messages;
    };
    for (Case c : {Case{"solved", 0, 1}, Case{"stopped by a click", 3, 0}}) {
        refreshShown = 0;
        ResetPlayfield();
        GoalFirstPassingIn(5);
        SetGameMode(kModeBuilder);
        // The message's key comes well after the run; without a message it is never taken in.
        ASSERT_TRUE(platform::test::LoadInputScript(c.messages ? "wait 5000\ntext o\n" : kKeepInput));
        onTick = [&](uint32_t now) {
            if (c.clickIn) ClickIn(now, c.clickIn);
        };
        RunMachine();
        EXPECT_EQ(refreshShown, c.messages) << c.name;
        if (c.messages) {
            EXPECT_FALSE(platform::test::InputPending()) << "the message took its key";
        }
        EXPECT_FALSE(GenericBoxShowing());
        EXPECT_EQ(Sim().runState, kRunStateStopped);
    }
    Sim().hooks.showRefreshState = nullptr;
}

// A quit question asked mid-run is a modal box: its frames run the run loop's Present (the frame
// count goes on while the machine stands), so the click on its "No" is the run's left press and
// ends the run stopped; the program goes on. The frame limit and a late Escape (which closes a box
// the click missed) keep a failure from running on.
TEST_F(RunControlTest, AQuitQuestionMidRunRunsThePresentAndNoStopsIt) {
    ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
    ASSERT_TRUE(LoadGenericResources());
    WriteQuitTexts();
    Place(box, 100, 100);
    SetGameMode(kModePuzzle);
    constexpr uint32_t kLimit = 600;
    Sim().context.SetRunFrameLimit(kLimit);
    // The box (398 x 267, centred in the 800 x 600 window) has "No" at (413, 322), 129 x 45.
    ASSERT_TRUE(platform::test::LoadInputScript(
        "wait 300\nclose\nwait 500\npress left 480 340\nwait 60\nrelease left\nwait 2000\nkey escape\n"
        "wait 1000000\nmove 1 1\n"));
    uint32_t countAtTick = 0;
    bool presentWithoutUpdate = false;
    onTick = [&](uint32_t now) {
        presentWithoutUpdate = presentWithoutUpdate || now > countAtTick + 1;
        countAtTick = now;
    };
    RunUntilStopped();
    EXPECT_EQ(Sim().runState, kRunStateStopped);
    EXPECT_TRUE(presentWithoutUpdate) << "the box's frames ran the run loop's Present";
    EXPECT_LT(Sim().context.runFrameCount, 60u) << "the click on No stopped the run, not the limit";
    EXPECT_FALSE(GenericBoxShowing());
    EXPECT_EQ(GetLoopMode(), 0);
}

}  // namespace
