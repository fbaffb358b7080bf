// Editing the playfield with the mouse and keys, by scripted input through the message queue and
// the latch, one frame of the puzzle loop at a time on the virtual clock.
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GKRandom.h"

#include "game/EditActions.h"
#include "game/EditorState.h"
#include "game/GenericBox.h"
#include "game/LevelFile.h"
#include "game/PlayerRecord.h"
#include "game/RunControl.h"
#include "game/TwoPlayerState.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "simulation/draw/Attachments.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/Hosts.h"
#include "simulation/edit/Picking.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartReferences.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/game/BeltAndRopeMachine.h"
#include "tests/game/PlayfieldTestFixture.h"
#include "tests/support/TestEnv.h"
#include "tools/gk/Command.h"
#include "ui/GKIEditButton.h"
#include "ui/GKUiState.h"

namespace {

class PlayfieldEditingTest : public PlayfieldTest {
protected:
    // The part in the hand as the parts bin leaves it after a click on its icon, held at (gx, gy)
    // from its top-left.
    void Carry(Part* part, int32_t gx, int32_t gy) {
        ReturnPartToBin(Sim(), part);
        Sim().context.SelectPart(part);
        Sim().editAction = kEditActionCarry;
        Editor().grabOffsetX = gx;
        Editor().grabOffsetY = gy;
    }
    Part* CarryNew(int32_t type, int32_t gx, int32_t gy) {
        Part* p = CreatePart(Sim(), type);
        if (p) Carry(p, gx, gy);
        return p;
    }
    // Picks the part up with a click on its centre.
    void PickUp(Part* p) { ClickAt(CentreX(p), CentreY(p)); }

    // The message box's resources and the game texts it shows; its key comes well after it opens.
    void AllowMessages() {
        ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
        ASSERT_TRUE(LoadGenericResources());
        WriteGameText({"#Common", "00 OK", "#1", "#2", "#3", "00 Only the part you moved", "#4", "#5", "00",
                       "01", "02", "03", "04", "05", "06", "07 No room for more parts"});
    }
    static constexpr const char* kDismiss = "\nwait 3000\ntext o";

    // Runs gk with its printed output kept in toolOutput; its exit code.
    int Tool(const std::vector<std::string>& args) {
        testing::internal::CaptureStdout();
        const int code = gk::RunTool(args);
        toolOutput = testing::internal::GetCapturedStdout();
        return code;
    }
    std::string toolOutput;
};

// Where a dropped part lands: on its type's grid, kept inside the playfield's limits (564 x 374).
TEST_F(PlayfieldEditingTest, ADroppedPartSnapsToItsTypesGridWithinTheLimits) {
    struct Case {
        const char* name;
        int32_t type;
        int32_t gx, gy;  // where it is held
        int32_t px, py;  // where the mouse puts its top-left
        int32_t x, y;    // where it lands
    };
    // clang-format off
    const Case cases[] = {
        {"gear on the 8-grid",             14, 16, 16, 200, 160, 200, 160},
        {"gear one pixel past",            14, 16, 16, 201, 161, 200, 160},
        {"gear one pixel short",           14, 16, 16, 199, 159, 192, 152},
        {"gear at the bottom limit",       14, 1,  1,  200, 376, 200, 368},
        {"gear off the left side",         14, 31, 31, -31, -31, -24, -24},
        {"pipe on its grid",               57, 32, 32, 200, 163, 200, 163},
        {"pipe one pixel past",            57, 32, 32, 201, 164, 200, 163},
        {"pipe one pixel short",           57, 32, 32, 199, 162, 200, 163},
        {"pipe past the right limit",      57, 1,  1,  566, 200, 552, 195},
        {"pipe off the left side",         57, 63, 63, -63, -63, -56, -61},
        {"tilt on the 8-grid",             3,  40, 20, 200, 160, 200, 160},
        {"tilt one pixel past",            3,  40, 20, 201, 161, 200, 160},
        {"tilt off both near sides",       3,  79, 39, -79, -39, -72, -32},
        {"ramp on the 16-grid at 8",       2,  32, 16, 200, 168, 200, 168},
        {"ramp one pixel short",           2,  32, 16, 199, 167, 200, 168},
        {"ramp half a step short",         2,  32, 16, 191, 151, 184, 152},
        {"kept ball, no grid",             0,  8,  8,  201, 163, 201, 163},
        {"kept ball past the far limits",  0,  1,  1,  566, 376, 564, 374},
        {"kept ball shows 4 pixels",       0,  15, 15, -15, -15, -12, -12},
    };
    // clang-format on
    for (const Case& c : cases) {
        FreeAllParts(Sim());
        Part* p = CarryNew(c.type, c.gx, c.gy);
        ASSERT_NE(p, nullptr) << c.name;
        ClickAt(c.px + c.gx, c.py + c.gy);
        EXPECT_EQ(Sim().editAction, 0) << c.name << ": dropped";
        EXPECT_FALSE(p->runFlags & kRunInBin) << c.name;
        EXPECT_EQ(p->x, c.x) << c.name;
        EXPECT_EQ(p->y, c.y) << c.name;
        EXPECT_EQ(p->startX, c.x) << c.name;
        EXPECT_EQ(p->startY, c.y) << c.name;
    }
}

// Over another part the carried part shows the overlap and a click leaves it in the hand.
TEST_F(PlayfieldEditingTest, APartOverAnotherShowsTheOverlapAndIsNotDropped) {
    Part* wall = Place(1, 160, 200);
    ASSERT_NE(wall, nullptr);
    Part* gear = CarryNew(14, 16, 16);
    MoveTo(CentreX(wall), CentreY(wall));
    EXPECT_EQ(Sim().context.heldPartPlacement, 2);
    ClickAt(CentreX(wall), CentreY(wall));
    EXPECT_EQ(Sim().editAction, kEditActionCarry);
    EXPECT_TRUE(gear->runFlags & kRunInBin);
    MoveTo(300, 100);
    EXPECT_EQ(Sim().context.heldPartPlacement, 1) << "clear of the wall it fits";
}

// A part picked up by a press is dropped by releasing the button once it was held 500 ms.
TEST_F(PlayfieldEditingTest, HoldingTheButtonHalfASecondDropsOnRelease) {
    struct Case {
        int heldFrames;  // 50 ms each
        bool dropped;
    };
    for (Case c : {Case{8, false}, Case{12, true}}) {
        FreeAllParts(Sim());
        Part* gear = Place(14, 200, 160);
        MoveTo(CentreX(gear), CentreY(gear));
        Input(Button("press", "left"));
        ASSERT_EQ(Sim().editAction, kEditActionCarry) << "the press picked it up";
        Frames(c.heldFrames - 1);
        Input(Button("release", "left"), 2);
        EXPECT_EQ(Sim().editAction == kEditActionCarry, !c.dropped) << c.heldFrames;
        EXPECT_EQ(InFixedList(gear), c.dropped) << c.heldFrames;
        if (!c.dropped) ClickAt(CentreX(gear), CentreY(gear));
    }
}

// Parts the puzzle placed are never selected; a click on them does nothing.
TEST_F(PlayfieldEditingTest, PartsPlacedByThePuzzleCannotBeTouched) {
    Part* gear = Place(14, 200, 160);
    gear->runFlags |= kRunPlacedByPuzzle;
    MoveTo(CentreX(gear), CentreY(gear));
    EXPECT_EQ(Sim().context.selectedPart, nullptr);
    ClickAt(CentreX(gear), CentreY(gear));
    EXPECT_EQ(Sim().editAction, 0);
    EXPECT_TRUE(InFixedList(gear));
    Key("delete");
    EXPECT_TRUE(InFixedList(gear));
}

// Delete sends the hovered part to the bin, X and Y mirror or turn it as its flags allow.
TEST_F(PlayfieldEditingTest, DeleteXAndYActOnTheHoveredPart) {
    struct Case {
        const char* name;
        uint32_t mayFlip;  // runFlags 0x400 and 0x200
        uint32_t before;   // shape flags 0x30 before the key
        const char* key;
        uint32_t after;
        bool toBin;
    };
    constexpr uint32_t kBoth = kRunMayMirrorX | kRunMayMirrorY;
    // clang-format off
    const Case cases[] = {
        {"X mirrors with 0x400",          kRunMayMirrorX, 0,             "x", kShapeMirrorX,  false},
        {"Y without 0x200",               kRunMayMirrorX, 0,             "y", 0,              false},
        {"Y mirrors with 0x200",          kRunMayMirrorY, 0,             "y", kShapeMirrorY,  false},
        {"X without 0x400",               kRunMayMirrorY, 0,             "x", 0,              false},
        {"X turns with both",             kBoth,          kShapeMirrorX, "x", kShapeFlipBits, false},
        {"Y turns with both",             kBoth,          0,             "y", kShapeMirrorX,  false},
        {"Delete to the bin",             kRunMayMirrorX, 0,             "delete", 0,         true},
    };
    // clang-format on
    for (const Case& c : cases) {
        FreeAllParts(Sim());
        Part* p = Place(14, 200, 160);
        p->runFlags = (p->runFlags & ~kBoth) | c.mayFlip;
        p->shapeFlags = (p->shapeFlags & ~kShapeFlipBits) | c.before;
        MoveTo(CentreX(p), CentreY(p));
        ASSERT_EQ(Sim().context.selectedPart, p) << c.name;
        Key(c.key);
        EXPECT_EQ(bool(p->runFlags & kRunInBin), c.toBin) << c.name;
        EXPECT_EQ(p->shapeFlags & kShapeFlipBits, c.after) << c.name;
        EXPECT_EQ(p->startShapeFlags & kShapeFlipBits,
                  c.toBin ? p->startShapeFlags & kShapeFlipBits : c.after)
            << c.name;
    }
}

// The thick wall standing upright swaps X and Y: X mirrors it, Y does nothing; lying, Y does.
TEST_F(PlayfieldEditingTest, TheUprightThickWallSwapsXAndY) {
    struct Case {
        int32_t w, h;
        const char* key;
        bool flips;
    };
    for (Case c : {Case{32, 96, "x", true}, Case{32, 96, "y", false}, Case{96, 32, "y", true},
                   Case{96, 32, "x", false}}) {
        FreeAllParts(Sim());
        Part* wall = CreatePart(Sim(), 118);
        ASSERT_NE(wall, nullptr);
        wall->width = c.w, wall->height = c.h;
        PartType(Sim(), 118).Resized(Sim(), wall);
        PlaceAtStart(wall, 200, 120);
        UpdateBounds(Sim(), wall);
        MovePartToList(Sim(), wall);
        const uint32_t before = wall->shapeFlags;
        MoveTo(CentreX(wall), CentreY(wall));
        Key(c.key);
        EXPECT_EQ(wall->shapeFlags != before, c.flips) << c.w << "x" << c.h << " " << c.key;
    }
}

// Typing into a text field with the mouse over the playfield leaves the hovered part alone; a
// read-only field takes no keys.
TEST_F(PlayfieldEditingTest, KeysTypedIntoATextFieldDoNotEditThePlayfield) {
    struct Case {
        const char* name;
        bool field;
        uint32_t style;
        bool acts;
    };
    for (Case c : {Case{"an editable field", true, 0, false},
                   Case{"a read-only field", true, GKES_READONLY, true}, Case{"no field", false, 0, true}}) {
        FreeAllParts(Sim());
        Part* p = Place(14, 200, 160);
        p->runFlags = (p->runFlags & ~kRunMayMirrorY) | kRunMayMirrorX;
        MoveTo(CentreX(p), CentreY(p));
        ASSERT_EQ(Sim().context.selectedPart, p) << c.name;
        // The name field while it is being edited: it holds the capture.
        GKIEditButton field(nullptr, 11, nullptr);
        field.id = 25037;
        field.SetStyle(c.style);
        if (c.field) GKCapturedHotspot = &field;
        Key("x");
        EXPECT_EQ((p->shapeFlags & kShapeMirrorX) != 0, c.acts) << c.name;
        Key("delete");
        EXPECT_EQ(bool(p->runFlags & kRunInBin), c.acts) << c.name;
        GKCapturedHotspot = nullptr;
    }
}

// A resize handle drags its edge in whole 16-pixel steps between the type's sizes, backing off
// while the part would overlap another.
TEST_F(PlayfieldEditingTest, AResizeHandleMovesItsEdgeInStepsWithinTheSizes) {
    struct Case {
        const char* name;
        int32_t dragTo;  // playfield x of the mouse
        bool neighbour;  // a second wall stands at x 240
        int32_t width;
    };
    // clang-format off
    const Case cases[] = {
        {"two steps right",      244, false, 64},
        {"past the maximum",     780, false, 560},
        {"past the minimum",     100, false, 32},
        {"backs off a neighbour", 300, true, 80},
    };
    // clang-format on
    for (const Case& c : cases) {
        FreeAllParts(Sim());
        Part* wall = Place(118, 160, 160);
        ASSERT_NE(wall, nullptr);
        ASSERT_EQ(wall->width, 32);
        if (c.neighbour) Place(118, 240, 160);
        MoveTo(CentreX(wall), CentreY(wall));
        // The right handle's band: right of the part, across its middle.
        MoveTo(wall->x + wall->width + 12, wall->y + 14);
        Input(Button("press", "left"));
        ASSERT_EQ(Sim().editAction, kEditResizeRight | kEditResizing) << c.name;
        MoveTo(c.dragTo, wall->y + 14);
        Frames(1);
        Input(Button("release", "left"), 2);
        EXPECT_EQ(Sim().editAction, 0) << c.name;
        EXPECT_EQ(wall->x, 160) << c.name;
        EXPECT_EQ(wall->width, c.width) << c.name;
        EXPECT_FALSE(PartsOverlap(Sim(), wall)) << c.name;
    }
}

// A right click carries a copy: in the builder only while 26 part records are free.
TEST_F(PlayfieldEditingTest, DuplicatingInTheBuilderNeedsTwentySixFreeRecords) {
    AllowMessages();
    for (int32_t free : {26, 25}) {
        FreeAllParts(Sim());
        Sim().editAction = 0;
        Sim().context.ClearSelection();
        Part* source = Place(14, 200, 160);
        source->shapeFlags |= kShapeMirrorX;
        std::vector<Part*> fill;
        while (FreePartCount(Sim()) > free) fill.push_back(InBin(9));
        ASSERT_EQ(FreePartCount(Sim()), free);
        MoveTo(CentreX(source), CentreY(source));
        Input(Button("press", "right") + "\nwait 5\n" + Button("release", "right") +
                  (free == 25 ? kDismiss : ""),
              free == 25 ? 2 : 1);
        Part* held = Sim().context.selectedPart;
        if (free == 26) {
            ASSERT_NE(held, source);
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->type, 14);
            EXPECT_EQ(Sim().editAction, kEditActionCarry);
            EXPECT_TRUE(held->runFlags & kRunInBin);
            EXPECT_EQ(held->shapeFlags & kShapeMirrorX, kShapeMirrorX) << "it looks like its source";
            EXPECT_EQ(Editor().grabOffsetX, source->boxW / 2);
            EXPECT_EQ(FreePartCount(Sim()), 25);
        } else {
            EXPECT_FALSE(platform::test::InputPending()) << "the message took its key";
            EXPECT_NE(Sim().editAction, kEditActionCarry);
            EXPECT_EQ(FreePartCount(Sim()), 25) << "nothing was made";
        }
    }
}

// Dropping a 22 brings a new 55 into the hand, each naming the other.
TEST_F(PlayfieldEditingTest, DroppingATwentyTwoPutsItsPartnerInTheHand) {
    Part* first = CarryNew(22, 4, 4);
    ClickAt(200, 160);
    ASSERT_TRUE(InFixedList(first) || InMovingList(first));
    Part* partner = Sim().context.selectedPart;
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->type, 55);
    EXPECT_EQ(Sim().editAction, kEditActionCarry);
    EXPECT_EQ(first->link[1].AsPart(), partner);
    EXPECT_EQ(partner->link[1].AsPart(), first);
    EXPECT_EQ(partner->startLink[1].AsPart(), first);
    ClickAt(320, 100);
    EXPECT_EQ(Sim().editAction, 0) << "the partner is placed, no third part comes";
    EXPECT_FALSE(partner->runFlags & kRunInBin);
}

// A belt goes on a first wheel, then a second within reach; the drag line tells which.
TEST_F(PlayfieldEditingTest, ABeltIsLaidOnTwoGearsWithinReach) {
    Part* a = Place(14, 100, 160);
    Part* b = Place(14, 200, 160);
    Part* far = Place(14, 520, 40);
    Part* belt = CarryNew(kBelt, 8, 8);
    ClickAt(CentreX(a), CentreY(a));
    ASSERT_EQ(belt->belt->wheelA, a);
    EXPECT_EQ(Sim().editAction, kEditActionCarry) << "still in the hand";
    MoveTo(CentreX(b), CentreY(b));
    EXPECT_EQ(Sim().context.dragLineColour, 136);
    MoveTo(CentreX(far), CentreY(far));
    EXPECT_EQ(Sim().context.dragLineColour, 135) << "out of reach";
    ClickAt(CentreX(far), CentreY(far));
    EXPECT_EQ(belt->belt->wheelB, nullptr) << "no belt that far";
    EXPECT_EQ(far->belt, nullptr);
    ClickAt(CentreX(b), CentreY(b));
    EXPECT_EQ(Sim().editAction, 0);
    EXPECT_EQ(belt->belt->wheelB, b);
    EXPECT_EQ(a->belt, belt->belt);
    EXPECT_EQ(b->belt, belt->belt);
    EXPECT_TRUE(b->startShapeFlags & kShapeHasBelt);
    EXPECT_TRUE(InFixedList(belt));
    EXPECT_EQ(ReferenceFaults(belt), std::vector<std::string>{});
}

// A rope runs from a first anchor over a pulley to a last one; a pulley cannot start it, and a
// click on the pulley at its tip takes the pulley off again.
TEST_F(PlayfieldEditingTest, ARopeIsLaidOverAPulley) {
    Part* endA = Place(3, 48, 200);
    Part* pulley = Place(kPulley, 200, 64);
    Part* endB = Place(3, 328, 200);
    Part* rope = CarryNew(10, 4, 4);
    RopeLink* link = rope->rope[0];
    ASSERT_NE(link, nullptr);
    ClickAt(CentreX(pulley), CentreY(pulley));
    EXPECT_EQ(link->endA, nullptr) << "a pulley does not start a rope";
    const IntPoint anchorA = AnchorPoint(endA, 1);
    ClickAt(anchorA.x, anchorA.y);
    ASSERT_EQ(link->endA, endA);
    ClickAt(CentreX(pulley), CentreY(pulley));
    EXPECT_EQ(Editor().ropeTip, pulley);
    EXPECT_EQ(pulley->rope[1], link);
    ClickAt(CentreX(pulley), CentreY(pulley));
    EXPECT_EQ(Editor().ropeTip, endA) << "the tip's pulley came off";
    EXPECT_EQ(pulley->rope[1], nullptr);
    ClickAt(CentreX(pulley), CentreY(pulley));
    ASSERT_EQ(Editor().ropeTip, pulley);
    const IntPoint anchorB = AnchorPoint(endB, 0);
    MoveTo(anchorB.x, anchorB.y);
    EXPECT_EQ(Sim().context.dragLineColour, 136);
    ClickAt(anchorB.x, anchorB.y);
    EXPECT_EQ(Sim().editAction, 0);
    EXPECT_EQ(link->endB, endB);
    EXPECT_EQ(RopePulleys(link), std::vector<Part*>{pulley});
    EXPECT_EQ(ReferenceFaults(rope), std::vector<std::string>{});
}

// In a two-player turn only the part moved may be touched again (and its 22/55 partner).
TEST_F(PlayfieldEditingTest, ATwoPlayerTurnMovesOnePart) {
    AllowMessages();
    SetGameMode(kModeTwoPlayer);
    TwoPlayerState().lastLevel = CurrentLevelIndex;  // the match's puzzle: no new turn at once
    TwoPlayerState().deadline = platform::TimeGetTime() + 100000;
    Part* moved = Place(14, 100, 160);
    Part* other = Place(14, 300, 160);
    PickUp(moved);
    ClickAt(CentreX(moved) + 16, CentreY(moved));
    ASSERT_EQ(Sim().editAction, 0);
    EXPECT_EQ(TwoPlayerState().movedPart, moved);
    MoveTo(CentreX(other), CentreY(other));
    Input(Button("press", "left") + "\nwait 5\n" + Button("release", "left") + kDismiss, 2);
    EXPECT_FALSE(platform::test::InputPending()) << "the refusal's message took its key";
    EXPECT_EQ(Sim().editAction, 0);
    EXPECT_TRUE(InFixedList(other));
    PickUp(moved);
    EXPECT_EQ(Sim().editAction, kEditActionCarry) << "the moved part may move again";
}

// When the turn's time is up a carried part is dropped where it is.
TEST_F(PlayfieldEditingTest, TheTurnsEndDropsTheCarriedPart) {
    SetGameMode(kModeTwoPlayer);
    TwoPlayerState().lastLevel = CurrentLevelIndex;  // the match's puzzle: no new turn at once
    TwoPlayerState().deadline = platform::TimeGetTime() + 100000;
    Part* gear = Place(14, 100, 160);
    PickUp(gear);
    ASSERT_EQ(Sim().editAction, kEditActionCarry);
    MoveTo(CentreX(gear) + 64, CentreY(gear));
    TwoPlayerState().deadline = platform::TimeGetTime();
    Input("wait 100\nkey return", 1);  // Enter closes the new turn's message
    EXPECT_EQ(Sim().context.selectedPart, nullptr);
    EXPECT_EQ(Sim().editAction, 0);
    EXPECT_TRUE(InFixedList(gear));
}

// A carried part that overlaps another when the turn ends cannot be dropped there: it goes back
// to the bin.
TEST_F(PlayfieldEditingTest, TheTurnsEndSendsBackACarriedPartThatOverlaps) {
    SetGameMode(kModeTwoPlayer);
    TwoPlayerState().lastLevel = CurrentLevelIndex;
    TwoPlayerState().deadline = platform::TimeGetTime() + 100000;
    Part* wall = Place(1, 160, 200);
    Part* gear = Place(14, 100, 120);
    PickUp(gear);
    ASSERT_EQ(Sim().editAction, kEditActionCarry);
    MoveTo(CentreX(wall), CentreY(wall));
    ASSERT_EQ(Sim().context.heldPartPlacement, 2) << "the gear overlaps the wall";
    TwoPlayerState().deadline = platform::TimeGetTime();
    Input("wait 100\nkey return", 1);
    EXPECT_EQ(Sim().context.selectedPart, nullptr);
    EXPECT_TRUE(gear->runFlags & kRunInBin);
    EXPECT_FALSE(InFixedList(gear));
    EXPECT_TRUE(InFixedList(wall));
}

// A belt and a rope laid with the mouse, then run as the Run button runs them, end as the same
// machine run by gk from its level source: the saved file, printed as a source and built again.
TEST_F(PlayfieldEditingTest, ALaidBeltAndRopeRunAsTheirLevelSourceRuns) {
    const BeltAndRopeMachine m = PlaceBeltAndRopeMachine();
    ASSERT_TRUE(m.Placed());
    Part *wheel = m.wheel, *gear = m.gear, *seesaw = m.seesaw, *pulley = m.pulley, *basket = m.basket;
    Part* belt = CarryNew(kBelt, 8, 8);
    ClickAt(CentreX(wheel), CentreY(wheel));
    ClickAt(CentreX(gear), CentreY(gear));
    ASSERT_EQ(belt->belt->wheelB, gear);
    Part* rope = CarryNew(kRopeA, 4, 4);
    RopeLink* link = rope->rope[0];
    const IntPoint anchorA = AnchorPoint(seesaw, 1);
    ClickAt(anchorA.x, anchorA.y);
    ClickAt(CentreX(pulley), CentreY(pulley));
    const IntPoint anchorB = AnchorPoint(basket, 0);
    ClickAt(anchorB.x, anchorB.y);
    ASSERT_EQ(link->endB, basket);
    ASSERT_EQ(Sim().editAction, 0);

    const std::string folder = testenv::MakeTempDir("laid-machine");
    ASSERT_EQ(SaveLevel((folder + "/laid.lev").c_str()), 1);

    constexpr uint32_t kFrames = 150;
    ASSERT_TRUE(platform::test::LoadInputScript("wait 1000000\nmove 1 1\n"));
    Sim().context.SetRunFrameLimit(kFrames);
    GKGlobalRandom.Reset();
    const int32_t basketY = basket->y;
    RunUntilStopped();
    EXPECT_NE(basket->y, basketY) << "the basket moved on its rope";
    char expected[64];
    std::snprintf(expected, sizeof expected, "stopped frames=%u hash=%016" PRIx64 "\n",
                  unsigned(Sim().context.runFrameCount), HashMachine(Sim()));

    // gk's own world from here on.
    const std::string parts = GK_PARTS_VOLUME;
    EXPECT_EQ(Tool({"level", "dump", folder + "/laid.lev", "--parts", parts}), 0);
    EXPECT_NE(toolOutput.find("\"belts\""), std::string::npos) << toolOutput;
    EXPECT_NE(toolOutput.find("\"ropes\""), std::string::npos) << toolOutput;
    ASSERT_TRUE(platform::WriteFileAtomic(folder + "/laid.json", toolOutput.data(), toolOutput.size()));
    ASSERT_EQ(Tool({"level", "build", folder + "/laid.json", folder + "/built.lev", "--parts", parts}), 0);
    Tool({"level", "run", folder + "/built.lev", "--mode", "1", "--limit", std::to_string(kFrames), "--parts",
          parts});
    EXPECT_EQ(toolOutput, expected);
}

// A belt on its first wheel is drawn again with that wheel only while the cursor is over a free
// wheel within its reach, where a click would lay it; the drawing asks the editor's picking through
// the world's hook, and without that hook no wheel is under the cursor.
TEST_F(PlayfieldEditingTest, AHalfLaidBeltIsDrawnWithItsWheelWhileAFreeWheelInReachIsUnderTheCursor) {
    Part* first = Place(kLargeGear, 100, 160);
    Part* inReach = Place(kLargeGear, 200, 160);
    Part* outOfReach = Place(kLargeGear, 520, 40);
    Part* belt = CarryNew(kBelt, 8, 8);
    ClickAt(CentreX(first), CentreY(first));
    ASSERT_EQ(belt->belt->wheelA, first);
    ASSERT_EQ(belt->belt->wheelB, nullptr);
    const struct {
        const char* name;
        IntPoint cursor;
        bool picking;  // the game's hook in place
        bool drawn;
    } cases[] = {
        {"over a free wheel in reach", {CentreX(inReach), CentreY(inReach)}, true, true},
        {"over a free wheel out of reach", {CentreX(outOfReach), CentreY(outOfReach)}, true, false},
        {"over no wheel", {300, 300}, true, false},
        {"over a free wheel in reach, no picking", {CentreX(inReach), CentreY(inReach)}, false, false},
    };
    for (const auto& c : cases) {
        MoveTo(c.cursor.x, c.cursor.y);
        SimHooks& hooks = Sim().hooks;
        auto picking = hooks.freeWheelAtCursor;
        if (!c.picking) hooks.freeWheelAtCursor = nullptr;
        // An erase rectangle over the first wheel, as when something passes over it.
        belt->redrawCode = 0;
        ClearEraseList(Sim());
        InvalidatePart(Sim(), first, 4);
        MarkPartsUnderErase(Sim());
        hooks.freeWheelAtCursor = picking;
        ASSERT_NE(first->redrawCode, 0) << c.name;
        EXPECT_EQ(belt->redrawCode, c.drawn ? first->redrawCode : 0) << c.name;
    }
}

// A wheel carried off the playfield takes its belt out of the picture: an erase rectangle over the
// belt between its wheels draws it again only while the cursor is over the playfield.
TEST_F(PlayfieldEditingTest, ABeltWhoseWheelIsCarriedOffThePlayfieldIsNotDrawnAgain) {
    Part* still = Place(kLargeGear, 470, 160);
    Part* carried = Place(kLargeGear, 520, 160);
    Part* belt = CarryNew(kBelt, 8, 8);
    ClickAt(CentreX(still), CentreY(still));
    ClickAt(CentreX(carried), CentreY(carried));
    ASSERT_EQ(belt->belt->wheelB, carried);
    // Beside the wheel's hub a click takes the wheel, not its belt.
    ClickAt(carried->x + 7, CentreY(carried));
    ASSERT_EQ(Sim().context.selectedPart, carried);
    ASSERT_EQ(Sim().editAction, kEditActionCarry);
    ASSERT_EQ(carried->belt, belt->belt);
    // The playfield is 568 pixels wide: the cursor leaves it at the right, the wheel still in reach.
    const struct {
        const char* name;
        int32_t cursorX;
        bool drawn;
    } cases[] = {
        {"over the playfield", 540, true},
        {"just off its right edge", 575, false},
        {"further off", 600, false},
        {"back over the playfield", 540, true},
    };
    for (const auto& c : cases) {
        MoveTo(c.cursorX, 176);
        ASSERT_TRUE(BeltInReach(Sim(), belt->belt)) << c.name;
        const IntSegment line = belt->belt->line1;
        belt->redrawCode = 0;
        ClearEraseList(Sim());
        InvalidateBox(Sim(), {(line.x1 + line.x2) / 2 - 2, line.y1 - 2}, {4, 4}, 1);
        MarkPartsUnderErase(Sim());
        EXPECT_EQ(still->redrawCode, 0) << c.name << ": the rectangle is clear of the wheels";
        EXPECT_EQ(belt->redrawCode != 0, c.drawn) << c.name;
    }
}

}  // namespace
