// The builder's goal editor driven by script over the builder screen and the shipped data: every
// goal kind's row, the layouts, the full table, the plunger's charge, the rubber band, the number
// fields, the trial run, Escape, one-state types and the preview's clock; a puzzle made on the
// builder's screens saved and opened again; golden pictures of the four layouts.
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GKClock.h"
#include "core/GKFileSource.h"
#include "core/GKRandom.h"
#include "core/GKText.h"
#include "game/EditActions.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/HomemadePuzzles.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PartsBin.h"
#include "game/RunControl.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/ProgPartDialog.h"
#include "game/screens/SaveLoad.h"
#include "game/screens/SolutionDialog.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/headless/TestBackend.h"
#include "simulation/physics/Links.h"
#include "simulation/run/Goals.h"
#include "simulation/run/SimHash.h"
#include "simulation/run/SolveLookup.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "tests/game/BeltAndRopeMachine.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/Png.h"
#include "tools/gk/Command.h"
#include "ui/GKIEditButton.h"

namespace {

// Where the layouts lie: centred on the screen, 480 wide, 350 (N) or 430 (A) high.
constexpr int32_t kLeft = (800 - 480) / 2;
constexpr int32_t Top(bool advanced) { return (600 - (advanced ? 430 : 350)) / 2; }

// The goal-kind radio buttons of the M layouts, from the top (30018 to 30023).
std::string KindPoint(uint32_t id, bool advanced = false) {
    return std::to_string(kLeft + 340) + " " + std::to_string(Top(advanced) + 106 + 32 * int32_t(id - 30018));
}
std::string OkPoint(bool advanced = false) {
    return std::to_string(kLeft + 405) + " " + std::to_string(Top(advanced) + (advanced ? 430 : 350) - 32);
}
std::string SwitchPoint(bool advanced = false) {
    return std::to_string(kLeft + 159) + " " + std::to_string(Top(advanced) + (advanced ? 430 : 350) - 32);
}
std::string TogglePoint(uint32_t id) {
    return std::to_string(kLeft + 295) + " " + std::to_string(Top(true) + 316 + 36 * int32_t(id - 30024));
}
std::string At(int32_t x, int32_t y) { return std::to_string(x) + " " + std::to_string(y); }
std::string Click(const std::string& at) {
    return "move " + at + "\npress left " + at + "\nwait 60\nrelease left " + at + "\nwait 200\n";
}
// A press at one point, a move to another and the release there, as the rubber band takes it.
std::string Drag(const std::string& from, const std::string& to) {
    return "move " + from + "\nwait 40\npress left " + from + "\nwait 40\nmove " + to +
           "\nwait 40\nrelease left " + to + "\nwait 200\n";
}
// The message box's first button, typed well after it opens.
const std::string kAnswerOk = "wait 3000\ntext o\nwait 200\n";

// The same table for a test type: three named states, the second with the preview's delay mark.
std::string StateTable(int32_t type) {
    std::string table;
    for (int32_t t = 0; t < type; ++t) table += "!\r\ntype\r\n";
    return table + "!\r\nHopper\r\n1,8\r\nSitting\r\n8,7%\r\nCrouching\r\n7,6\r\nJumping\r\n!\r\nnext\r\n";
}

class SolutionDialogTest : public BuilderScreenTest {
protected:
    // A type with three states in a table of its own, in front of the shipped one.
    void UseStateTable() {
        table = StateTable(kHoppingCreature);
        ASSERT_TRUE(GKAddMemoryFile("solve.gkt", table.data(), table.size(), 5));
    }
    // The editor on the part, run by the script, which must end it.
    void Edit(Part* part, const std::string& script) {
        ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + script)) << script;
        Sim().context.SelectPart(part);
        SolutionDialogRun();
        EXPECT_FALSE(platform::test::InputPending()) << "the dialog took the whole script";
        EXPECT_EQ(Sim().context.selectedPart, nullptr);
    }
    PuzzleGoal* Row(const Part* p) {
        const int32_t n = FindGoalRow(Sim(), p);
        return n ? &Sim().goals.rows[n - 1] : nullptr;
    }
    Part* Hopper() { return PlaceTestPart(kHoppingCreature, 200, 100); }

    std::string table;
};

// Each kind of goal writes its row; choosing another replaces it at the end of the table.
TEST_F(SolutionDialogTest, EachKindWritesItsRow) {
    UseStateTable();
    struct Case {
        uint32_t id;
        PuzzleGoal row;
    };
    // clang-format off
    const Case cases[] = {
        {30019, {nullptr, 0, 0, 0, -500, -2000, 1640, 2000}},
        {30020, {nullptr, 0, 0, 0, -500, 400, 1640, 3000}},
        {30021, {nullptr, 0, 0, 0, -1, -1, -1, -1}},
        {30022, {nullptr, 0, 0, 0, 0, 0, 0, 0}},
    };
    // clang-format on
    Part* other = PlaceTestPart(kLargeGear, 300, 200);
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(AddGoal(Sim(), other), 1);
    for (const Case& c : cases) {
        Edit(p, Click(KindPoint(c.id)) + Click(OkPoint()));
        PuzzleGoal* row = Row(p);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row - Sim().goals.rows, 1) << "behind the other part's row";
        EXPECT_EQ((std::array{row->lowState, row->highState, row->x, row->y, row->w, row->h}),
                  (std::array{c.row.lowState, c.row.highState, c.row.x, c.row.y, c.row.w, c.row.h}))
            << c.id;
    }
    Edit(p, Click(KindPoint(30018)) + Click(OkPoint()));
    EXPECT_EQ(Row(p), nullptr);
    EXPECT_EQ(p->frame, 0) << "the start frame comes back";
}

// The state buttons step through the three states; the state goal takes the shown state's range.
TEST_F(SolutionDialogTest, TheStateGoalTakesTheShownStatesRange) {
    UseStateTable();
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    const std::string next = std::to_string(kLeft + 175) + " " + std::to_string(Top(false) + 246);
    Edit(p, Click(next) + Click(next) + Click(OkPoint()));
    PuzzleGoal* row = Row(p);
    ASSERT_NE(row, nullptr);
    KogAnim* anim = PartAnim(Sim(), kHoppingCreature);
    EXPECT_EQ(row->lowState, anim->GetSequenceStart(7));
    EXPECT_EQ(row->highState, anim->GetSequenceStart(6) - 1);
    // Opened again, the editor shows that state; stepping back wraps to the last one.
    const std::string previous = std::to_string(kLeft + 45) + " " + std::to_string(Top(false) + 246);
    Edit(p, Click(previous) + Click(previous) + Click(previous) + Click(OkPoint()));
    EXPECT_EQ(Row(p)->lowState, anim->GetSequenceStart(7)) << "3 -> 2 -> 1 -> 3";
}

// The layout switch shows the other layout of the same part and keeps its goal; the numbers
// fields of the A layout write the row's order and the minimum test count.
TEST_F(SolutionDialogTest, ALayoutSwitchKeepsTheGoalAndTheNumbersAreTaken) {
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    Edit(p, Click(KindPoint(30019)) + Click(SwitchPoint()) + Click(OkPoint(true)));
    EXPECT_EQ(SolutionDialog().layout, 2);
    ASSERT_NE(Row(p), nullptr);
    EXPECT_EQ(Row(p)->y, -2000);
    // The order number typed into its field turns its box on; the minimum test count too.
    const std::string orderField = std::to_string(kLeft + 420) + " " + std::to_string(Top(true) + 316);
    const std::string testsField = std::to_string(kLeft + 420) + " " + std::to_string(Top(true) + 352);
    Edit(p, Click(orderField) + "text 3\nwait 100\n" + Click(testsField) + "text 7\nwait 100\n" +
                Click(OkPoint(true)));
    EXPECT_EQ(Row(p)->order, 3);
    EXPECT_EQ(Sim().goals.minTestCount, 7);
    EXPECT_EQ(GetMinTestsShown(), 7);
    // Its box switched off clears the count.
    Edit(p, Click(TogglePoint(30025)) + Click(OkPoint(true)));
    EXPECT_EQ(Sim().goals.minTestCount, 0);
}

// Without a goal row the order number's box asks for a goal first and the editor comes again; with
// an empty table the minimum test count's box says there are no goals.
TEST_F(SolutionDialogTest, TheCheckBoxesWithoutARowOnlyExplain) {
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    Edit(p, Click(SwitchPoint()) + Click(TogglePoint(30024)) + kAnswerOk + Click(TogglePoint(30025)) +
                kAnswerOk + Click(OkPoint(true)));
    EXPECT_EQ(Row(p), nullptr);
    EXPECT_TRUE(GoalTableEmpty());
    EXPECT_EQ(GetMinTestsShown(), 0);
}

// With eight rows used, a ninth part's goal is refused and it has none.
TEST_F(SolutionDialogTest, AFullTableFallsBackToNoGoal) {
    for (int32_t i = 0; i < kGoalRows; ++i)
        ASSERT_EQ(AddGoal(Sim(), PlaceTestPart(kLargeGear, 20 + 60 * i, 300)), i + 1);
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    Edit(p, Click(KindPoint(30020)) + kAnswerOk + Click(OkPoint()));
    EXPECT_EQ(Row(p), nullptr);
    EXPECT_NE(Sim().goals.rows[kGoalRows - 1].part, nullptr) << "the other rows stay";
}

// A plunger's goal is its charge's; a plunger without one opens nothing.
TEST_F(SolutionDialogTest, APlungersGoalIsOnItsCharge) {
    Part* plunger = PlaceTestPart(kPlunger, 100, 100);
    Part* charge = PlaceTestPart(kDoubleCharge, 200, 100);
    ASSERT_NE(plunger, nullptr);
    ASSERT_NE(charge, nullptr);
    ASSERT_EQ(AddGoal(Sim(), plunger), 1);
    ASSERT_EQ(AddGoal(Sim(), charge), 2);
    Sim().context.SelectPart(plunger);
    SolutionDialogRun();
    EXPECT_EQ(Sim().context.selectedPart, plunger) << "no charge: nothing opened";
    plunger->link[1].kind = PartLink::Kind::Part;
    plunger->link[1].part = charge;
    Edit(plunger, Click(KindPoint(30018)) + Click(OkPoint()));
    EXPECT_EQ(Row(charge), nullptr) << "the charge's goal was edited";
    EXPECT_NE(Row(plunger), nullptr);
}

// Escape ends the editor at once: Escape on it is OK's, and an Escape the dialog latched without
// a press counts as the same.
TEST_F(SolutionDialogTest, EscapeEndsTheEditor) {
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    Edit(p, Click(KindPoint(30019)) + "key escape\nwait 100\n");
    ASSERT_NE(Row(p), nullptr);
    EXPECT_EQ(Row(p)->y, -2000);
}

// A type of one state hides the state goal and the state buttons.
TEST_F(SolutionDialogTest, OneStateTypesHideTheStateButtons) {
    Part* p = PlaceTestPart(kSquashBall, 200, 100);
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->runFlags & kRunBelongsFixed) << "a moving part: the layout with every goal kind";
    // Clicked where the state goal would be, nothing is chosen.
    Edit(p, Click(KindPoint(30022)) + Click(OkPoint()));
    EXPECT_EQ(Row(p), nullptr);
}

// The rubber band: a drag of 3 x 3 keeps the old rectangle, 4 x 1 takes the new one, in
// playfield pixels.
TEST_F(SolutionDialogTest, DragsOfThreeByThreeKeepAndFourByOneTake) {
    const GKRect field = Sim().draw.playfield.Rect();
    const int32_t sx = Sim().context.scrollX, sy = Sim().context.scrollY;
    auto drag = [&](int32_t dx, int32_t dy) {
        const int32_t x0 = field.x + 100, y0 = field.y + 80;
        const std::string from = std::to_string(x0) + " " + std::to_string(y0);
        const std::string to = std::to_string(x0 + dx) + " " + std::to_string(y0 + dy);
        ASSERT_TRUE(platform::test::LoadInputScript("move " + from + "\nwait 40\npress left " + from +
                                                    "\nwait 40\nmove " + to + "\nwait 40\nrelease left " +
                                                    to + "\nwait 40\n"));
    };
    int32_t x = 10, y = 20, w = 30, h = 40;
    drag(3, 3);
    DragGoalRectangle(x, y, w, h);
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{10, 20, 30, 40}));
    drag(4, 1);
    DragGoalRectangle(x, y, w, h);
    EXPECT_EQ((std::array{x, y, w, h}), (std::array{field.x + 100 + sx, field.y + 80 + sy, 4, 1}));
}

// The location goal through the editor: the question, the drag, the row with the rectangle.
TEST_F(SolutionDialogTest, TheLocationGoalTakesTheDraggedRectangle) {
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    const GKRect field = Sim().draw.playfield.Rect();
    const std::string from = std::to_string(field.x + 50) + " " + std::to_string(field.y + 60);
    const std::string to = std::to_string(field.x + 150) + " " + std::to_string(field.y + 120);
    Edit(p, Click(KindPoint(30023)) + kAnswerOk + Drag(from, to) + Click(OkPoint()));
    PuzzleGoal* row = Row(p);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->w, 100);
    EXPECT_EQ(row->h, 60);
    EXPECT_EQ(row->x, field.x + 50 + Sim().context.scrollX);
    EXPECT_EQ(row->lowState, 0);
}

// The trial run's frames become the minimum test count; a run of none clears it. The run keeps
// the builder's unsaved state.
TEST_F(SolutionDialogTest, TheTrialRunSetsTheMinimumTestCount) {
    Part* ball = PlaceTestPart(kRollingBallA, 300, 300);
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(AddGoal(Sim(), ball), 1);
    Sim().goals.rows[0] = PuzzleGoal{ball, 0, 0, 0, -500, 400, 1640, 3000};  // leaves at the bottom
    PuzzleModified = true;
    Edit(ball,
         Click(SwitchPoint()) + Click(TogglePoint(30025)) + kAnswerOk + "wait 5000\n" + Click(OkPoint(true)));
    EXPECT_GT(Sim().goals.minTestCount, 0);
    EXPECT_EQ(uint32_t(Sim().goals.minTestCount), Sim().context.runFrameCount);
    EXPECT_TRUE(PuzzleModified);
    SetMinTestsFromRun(0);
    EXPECT_EQ(GetMinTestsShown(), 0);
    SetMinTestsFromRun(12);
    EXPECT_EQ(GetMinTestsShown(), 12);
    Sim().goals.rows[0].part = nullptr;
    EXPECT_EQ(GetMinTestsShown(), 0) << "an empty table shows none";
}

// A puzzle made on the builder's screens and saved through the save screen, which opens it again:
// a belt laid from its bin icon round a hamster wheel and a gear, a rope from the bin over a pulley
// from the seesaw to a basket, a goal of every kind the editor offers, a marker turned by its
// handle, and the programmable ball made light (it rises) and heavier on its sliders. The
// playfield writes the file's bytes, the links and goals come back, and gk runs the file as Run
// ran it in the builder.
TEST_F(SolutionDialogTest, APuzzleSavedThroughTheScreensOpensAndRunsAlike) {
    HomemadeFolder = dir_ + "/Homemade/";
    ASSERT_TRUE(platform::MakeDirectories(HomemadeFolder));
    ResetHomemadeSave();
    // The script, then frames until it is used up.
    auto play = [&](const std::string& script) {
        ASSERT_TRUE(platform::test::LoadInputScript(script)) << script;
        for (int i = 0; i < 200 && platform::test::InputPending(); ++i) Frames(1);
        Frames(2);
    };
    const SimContext& c = Sim().context;
    auto on = [&](int32_t x, int32_t y) { return At(x - c.scrollX, y - c.scrollY); };
    auto centre = [&](const Part* p) { return on(p->x + p->boxW / 2, p->y + p->boxH / 2); };
    auto anchor = [&](const Part* p, int32_t k) {
        const IntPoint a = AnchorPoint(p, k);
        return on(a.x, a.y);
    };
    // A new part of the type in the hand from its icon, in the category the letter picks.
    auto take = [&](const char* letter, int32_t type) {
        play(std::string("text ") + letter + "\nwait 40\n");
        PartsBin& bin = PartsBin::Instance();
        for (int32_t i = 0; i < bin.items.count; ++i) {
            const PartsBinItem& it = bin.items.data[i];
            if (it.type != type) continue;
            bin.ScrollTo(it.y);
            play(Click(At(bin.left + it.x + it.w / 2, bin.top + it.y - bin.scroll + it.h / 2)));
            return c.selectedPart && c.selectedPart->type == type ? c.selectedPart : nullptr;
        }
        return static_cast<Part*>(nullptr);
    };

    // The belt and rope machine; two balls leave at the bottom, the programmable ball at the top.
    const BeltAndRopeMachine m = PlaceBeltAndRopeMachine();
    ASSERT_TRUE(m.Placed());
    Part *wheel = m.wheel, *gear = m.gear, *seesaw = m.seesaw, *pulley = m.pulley, *basket = m.basket;
    Part* low = PlaceTestPart(kRollingBallA, 300, 300);
    Part* away = PlaceTestPart(kRollingBallA, 540, 300);
    Part* weighed = PlaceTestPart(kProgBall, 40, 200);
    for (Part* p : {low, away, weighed}) ASSERT_NE(p, nullptr);
    Part* belt = take("g", kBelt);
    ASSERT_NE(belt, nullptr);
    play(Click(centre(wheel)) + Click(centre(gear)));
    ASSERT_EQ(belt->belt->wheelB, gear);
    Part* rope = take("r", kRopeA);
    ASSERT_NE(rope, nullptr);
    RopeLink* link = rope->rope[0];
    play(Click(anchor(seesaw, 1)) + Click(centre(pulley)) + Click(anchor(basket, 0)));
    ASSERT_EQ(link->endB, basket);
    EXPECT_EQ(RopePulleys(link), std::vector<Part*>{pulley});
    ASSERT_NE(Sim().editAction, kEditActionCarry) << "nothing in the hand";

    // Each kind of goal; the wheel's state goal on its second state (a fixed part's layout has it
    // second), the basket's rectangle dragged round where it hangs.
    Edit(weighed, Click(KindPoint(30019)) + Click(OkPoint()));
    Edit(low, Click(KindPoint(30020)) + Click(OkPoint()));
    Edit(away, Click(KindPoint(30021)) + Click(OkPoint()));
    const std::string next = At(kLeft + 175, Top(false) + 246);
    Edit(wheel, Click(KindPoint(30019)) + Click(next) + Click(OkPoint()));
    const std::string from = on(basket->x - 120, basket->y - 60), to = on(basket->x + 120, basket->y + 100);
    Edit(basket, Click(KindPoint(30023)) + kAnswerOk + Drag(from, to) + Click(OkPoint()));
    for (Part* p : {weighed, low, away, wheel, basket}) ASSERT_NE(Row(p), nullptr) << p->type;

    HintSet& hints = Level().hints;
    ASSERT_EQ(hints.Add(420, 120, "drop"), 0);
    hints.Show(1);
    const GKRect marker = hints.markers[0].hotspot.Bounds();
    Input("wait 20\nmove " + At(marker.x + 20, marker.y + 20) + "\nwait 100\n" +
              Click(At(marker.x - 18, marker.y + marker.h + 18)),
          12);
    EXPECT_EQ(hints.markers[0].orientation, 1);

    // The ball's dialog sits centred, 460 x 330; its weight slider runs from (160, 90), its
    // density slider from (160, 194), OK at (330, 274).
    const int32_t left = (800 - 460) / 2, top = (600 - 330) / 2;
    const int32_t mass = weighed->mass;
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + Click(At(left + 430, top + 100)) +
                                                Click(At(left + 170, top + 204)) +
                                                Click(At(left + 385, top + 294))));
    ProgPartDialogRun(weighed);
    EXPECT_FALSE(platform::test::InputPending());
    const int32_t weight = weighed->mass;
    EXPECT_GT(weight, mass);
    ASSERT_EQ(weighed->link[0].kind, PartLink::Kind::Properties);
    EXPECT_EQ(weighed->link[0].properties->density, kProgBallTables[2][0]) << "lighter than the air";

    // What must come back: each goal row by its part's type, the belt's wheels, the rope's way.
    struct Kept {
        int32_t type, low, high, x, y, w, h;
        bool operator==(const Kept&) const = default;
    };
    auto kept = [&] {
        std::vector<Kept> rows;
        for (const PuzzleGoal& g : Sim().goals.rows)
            if (g.part) rows.push_back({g.part->type, g.lowState, g.highState, g.x, g.y, g.w, g.h});
        return rows;
    };
    const std::vector<Kept> goals = kept();
    ASSERT_EQ(goals.size(), 5u);

    SaveLoadProcessLogic(kSaveLoadSaveCode, 0);
    Frames(2);
    auto* name = dynamic_cast<GKIEditButton*>(GKFindButton(23012));
    ASSERT_NE(name, nullptr);
    name->SetText("Round trip", 39);
    ClickCentre(23004);
    Frames(2);
    const std::string path = HomemadePath(HomeFileName(1));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(platform::ReadWholeFile(path, saved));
    EXPECT_EQ(BuildLevelFile(), saved) << "as opened again";
    EXPECT_EQ(hints.markers[0].orientation, 1);
    EXPECT_EQ(kept(), goals);
    int32_t weighedBalls = 0, belts = 0, ropes = 0;
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
        weighedBalls += p->type == kProgBall && p->mass == weight;
        belts += p->type == kBelt && p->belt && p->belt->wheelB && p->belt->wheelA->type == kCreatureWheel &&
                 p->belt->wheelB->type == kLargeGear;
        if (p->type == kRopeA && p->rope[0] && p->rope[0]->endB) {
            const std::vector<Part*> way = RopePulleys(p->rope[0]);
            ropes += p->rope[0]->endA->type == kSeesaw && p->rope[0]->endB->type == kBasket &&
                     way.size() == 1 && way[0]->type == kPulley;
        }
    }
    EXPECT_EQ(weighedBalls, 1) << "the ball's weight kept";
    EXPECT_EQ(belts, 1);
    EXPECT_EQ(ropes, 1);

    constexpr uint32_t kFrames = 200;
    ASSERT_TRUE(platform::test::LoadInputScript("wait 1000000\nmove 1 1\n"));
    Sim().context.SetRunFrameLimit(kFrames);
    GKGlobalRandom.Reset();
    RunUntilStopped();
    char expected[64];
    std::snprintf(expected, sizeof expected, "%s frames=%u hash=%016" PRIx64 "\n",
                  Sim().runState == kRunStateSolved ? "solved" : "stopped",
                  unsigned(Sim().context.runFrameCount), HashMachine(Sim()));
    EXPECT_EQ(std::string(expected, 7), "solved ");
    testing::internal::CaptureStdout();
    gk::RunTool({"level", "run", path, "--mode", "1", "--limit", std::to_string(kFrames), "--options",
                 std::to_string(Sim().context.gameOptions), "--parts", GK_PARTS_VOLUME});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

// The preview: a frame every 50 ms on the game clock, a second's pause at the end, and a second
// more before a range with the delay mark.
TEST_F(SolutionDialogTest, ThePreviewStepsEveryFiftyMillisecondsAndPauses) {
    UseStateTable();
    GKText::Load(kSolveTextBase, "solve.gkt", 0);
    Part* p = Hopper();
    ASSERT_NE(p, nullptr);
    SolutionDialogState& s = SolutionDialog();
    s.part = p;
    s.anim = PartAnim(Sim(), kHoppingCreature);
    GetPartSubtype(Sim(), p, s.at);
    SetPartState(Sim(), p, s.at, 2, -1);  // frames 1 and 2, with the delay mark
    // The clock moves on as frames do: the game clock leaves out longer gaps.
    auto at = [&](uint32_t ms) {
        for (uint32_t step; ms > 0; ms -= step) {
            step = std::min(ms, 20u);
            platform::AdvanceVirtualClock(step);
            GKClock::Update();
            SolutionDialogPreviewUpdate(nullptr, 0);
        }
        return s.current;
    };
    GKClock::Update();
    SolutionDialogStartPreview();
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(at(49), 1);
    EXPECT_EQ(at(1), 2) << "50 ms";
    EXPECT_EQ(at(50), 2) << "the end: the pause begins";
    EXPECT_TRUE(s.paused);
    EXPECT_EQ(at(999), 2);
    EXPECT_EQ(at(1), 1) << "after the pause it starts again";
    EXPECT_EQ(at(1000 + 49), 1) << "the delay mark waits a second more";
    EXPECT_EQ(at(1), 2);
    s.part = nullptr;
    GKText::Unload(kSolveTextBase);
}

class SolutionDialogGoldenTest : public SolutionDialogTest {
protected:
    // The layout as a frame of its own loop, the pointer off its buttons, then closed.
    void ExpectLayout(Part* p, const std::string& before, uint32_t ms, const char* name) {
        const size_t taken = platform::test::CapturedFrames().size();
        platform::test::CaptureFrameAfter(ms);
        Edit(p, before + "move 790 590\nwait " + std::to_string(ms) + "\nkey escape\nwait 100\n");
        ASSERT_EQ(platform::test::CapturedFrames().size(), taken + 1);
        EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(platform::test::CapturedFrames().back()), name), "");
    }
};

TEST_F(SolutionDialogGoldenTest, TheFourLayouts) {
    Part* moving = Hopper();
    Part* fixed = PlaceTestPart(kLargeGear, 400, 200);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(fixed, nullptr);
    ASSERT_TRUE(fixed->runFlags & kRunBelongsFixed);
    // The layout switch lasts from one opening to the next.
    ExpectLayout(moving, "", 300, "goal_editor_mn");
    ExpectLayout(moving, Click(SwitchPoint()), 600, "goal_editor_ma");
    ExpectLayout(fixed, "", 300, "goal_editor_sa");
    ExpectLayout(fixed, Click(SwitchPoint(true)), 600, "goal_editor_sn");
}

}  // namespace
