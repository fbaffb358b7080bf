// The programmable parts' choices over the shipped part set: the table's line rule, the choices a
// type gets (at most 16, none without lines), the ball's sliders, the number, colour and letter
// types, the wrap of the choice and the parts dialog's OK.
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "game/EditActions.h"
#include "game/OpenLevel.h"
#include "game/ProgramLoop.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/ProgPartDialog.h"
#include "platform/headless/TestBackend.h"
#include "simulation/draw/PartColours.h"
#include "simulation/parts/PartTypeTable.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/Png.h"
#include "ui/GKHotspot.h"

namespace {

using Kind = ProgPartLine::Kind;

TEST(ProgPartLineTest, TheColumnsAndTheLinesSkipped) {
    struct Case {
        const char* line;
        Kind kind;
        int32_t type, value, frame;
    };
    // clang-format off
    const Case cases[] = {
        {"",              Kind::Skipped, 0, 0, 0},
        {"   ",           Kind::Skipped, 0, 0, 0},
        {">  87   5 1",   Kind::Skipped, 0, 0, 0},
        {"  87   5 1",    Kind::Choice, 87, 5, 1},
        {" 136  12  40 ", Kind::Choice, 136, 12, 40},
        {"8100   3 7",    Kind::Choice, 8100, 3, 7},
        {"  87   5",      Kind::Refused, 0, 0, 0},  // no frame column
        {"  8x   5 1",    Kind::Refused, 0, 0, 0},
        {"  87  5a 1",    Kind::Refused, 0, 0, 0},
        {"  87   5 1x",   Kind::Refused, 0, 0, 0},
        {"  87   5 1 2",  Kind::Refused, 0, 0, 0},
        {"       5 1",    Kind::Refused, 0, 0, 0},  // no type
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ProgPartLine line = ParseProgPartLine(c.line);
        EXPECT_EQ(line.kind, c.kind);
        if (c.kind == Kind::Choice) {
            EXPECT_EQ((std::vector{line.type, line.value, line.frame}),
                      (std::vector{c.type, c.value, c.frame}));
        }
    }
    EXPECT_EQ(ParseProgPartLine(nullptr).kind, Kind::Skipped);
}

TEST(ProgPartLineTest, TheBallsSlidersStartAtTheFirstValueReached) {
    const auto& mass = kProgBallTables[0];
    EXPECT_EQ(ProgBallSliderStart(mass, 1), 0);
    EXPECT_EQ(ProgBallSliderStart(mass, 22), 5);
    EXPECT_EQ(ProgBallSliderStart(mass, 1801), 9);
    EXPECT_EQ(ProgBallSliderStart(mass, 2000), 9) << "nothing larger is offered";
    EXPECT_EQ(ProgBallSliderStart(kProgBallTables[2], 9001), 9);
}

class ProgPartDialogTest : public ShippedPartSet {
protected:
    void TearDown() override {
        GKText::Unload(kProgPartsTextBase);
        ResetProgPartDialog();
        ShippedPartSet::TearDown();
    }
    // The table's lines after its remark line, CR LF ended, as the loader reads them.
    void Table(const std::vector<std::string>& lines) {
        table_ = "> type value frame\r\n";
        for (const std::string& l : lines) table_ += l + "\r\n";
        ASSERT_TRUE(GKAddMemoryFile("ProgrammableParts.gkt", table_.data(), table_.size(), 5));
        ASSERT_NE(GKText::Load(kProgPartsTextBase, "ProgrammableParts.gkt", 0), nullptr);
    }
    ProgPartDialogState& Load(Part* part) {
        ProgPartDialog().part = part;
        ProgPartDialogLoadChoices();
        return ProgPartDialog();
    }
    static std::string Line(int32_t type, int32_t value, int32_t frame) {
        char text[32];
        std::snprintf(text, sizeof text, "%4d%4d%d", type, value, frame);
        return text;
    }
    std::string table_;
};

// A type's own lines, in order, skipping the others and the bad ones: each a value, its range's
// length and first frame; the one starting at the part's start frame is current. Type 81's frame
// numbers are its frames.
TEST_F(ProgPartDialogTest, TheChoicesOfTheType) {
    Part* ball = Place(kProgBall, 100, 100);
    Part* launcher = Place(kTimedLauncher, 200, 100);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(launcher, nullptr);
    Table({Line(kProgBall, 1, 1), Line(kTimedLauncher, 2, 7), "", "> a remark", "  87 bad 1",
           Line(kProgBall, 5, 5)});
    KogAnim* anim = PartAnim(Sim(), kProgBall);
    ASSERT_NE(anim, nullptr);
    ProgPartDialogState& s = Load(ball);
    ASSERT_EQ(s.count, 2);
    EXPECT_EQ(s.choices[0].value, 1);
    EXPECT_EQ(s.choices[0].count, anim->GetSequenceLength(1));
    EXPECT_EQ(s.choices[1].value, 5);
    EXPECT_EQ(s.choices[1].firstFrame, anim->GetSequenceStart(5));
    EXPECT_EQ(s.choices[2].value, -1) << "the rest of the table stays -1";
    EXPECT_EQ(s.current, ball->startFrame == s.choices[0].firstFrame ? 0 : 1);
    Load(launcher);
    ASSERT_EQ(s.count, 1);
    EXPECT_EQ(s.choices[0].count, 1);
    EXPECT_EQ(s.choices[0].firstFrame, 7);
}

// The shipped table gives every programmable type its own choices (the number, colour and letter
// types count theirs without lines): each a range inside the type's animation starting at a frame
// of its own, type 81's a frame among the dialog's three delays.
TEST_F(ProgPartDialogTest, TheShippedTableGivesEveryProgrammableTypeItsOwnChoices) {
    constexpr uint32_t kPlayProgrammable = 0x400;
    ASSERT_NE(GKText::Load(kProgPartsTextBase, "ProgrammableParts.gkt", 0), nullptr);
    int32_t placed = 0;
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        const PartTypeStatic* row = StaticPartTypeRow(type);
        if (!row || !(row->play & kPlayProgrammable) || type == kGun || type == kColourBlock ||
            type == kLetterBlock)
            continue;
        SCOPED_TRACE(type);
        Part* part = Place(type, 60 + 70 * (placed % 7), 100 + 120 * (placed / 7));
        ++placed;
        ASSERT_NE(part, nullptr);
        KogAnim* anim = PartAnim(Sim(), type);
        ASSERT_NE(anim, nullptr);
        const ProgPartDialogState& s = Load(part);
        EXPECT_GE(s.count, 2);
        for (int32_t i = 0; i < s.count; ++i) {
            const ProgPartChoice& c = s.choices[i];
            EXPECT_GE(c.count, 1) << i;
            for (int32_t j = 0; j < i; ++j) EXPECT_NE(s.choices[j].firstFrame, c.firstFrame) << j << " " << i;
            if (type == kTimedLauncher) {
                EXPECT_EQ(c.value, i) << "the delay shown";
            } else {
                EXPECT_LE(c.firstFrame + c.count, anim->FrameCount()) << i;
            }
        }
    }
    EXPECT_EQ(placed, 11) << "the programmable types of the type table";
}

// Twenty lines offer the first sixteen; a type without lines gets none, and then OK, the preview
// and the live update change nothing.
TEST_F(ProgPartDialogTest, SixteenChoicesAtMostAndNoneWithoutLines) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < 20; ++i) lines.push_back(Line(kTimedLauncher, i, i));
    Table(lines);
    Part* launcher = Place(kTimedLauncher, 200, 100);
    EXPECT_EQ(Load(launcher).count, kProgPartMaxChoices);
    EXPECT_EQ(ProgPartDialog().choices[15].value, 15);
    Part* bag = Place(kBag, 300, 100);
    ASSERT_NE(bag, nullptr);
    ProgPartDialogState& s = Load(bag);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.current, -1);
    const int32_t frame = bag->frame, start = bag->startFrame;
    ProgPartApplyChoice();
    EXPECT_EQ(ProgPartChooseAt(-1), -1);
    EXPECT_EQ(ProgPartsConfirm(), 0);
    GKHotspot preview;
    EXPECT_EQ(ProgPartPreviewTick(&preview, 0), 0u);
    EXPECT_EQ(s.previewFrame, -1);
    EXPECT_EQ(bag->frame, frame);
    EXPECT_EQ(bag->startFrame, start);
}

// The choice wraps at both ends of the scroll bar's range (-1 to count).
TEST_F(ProgPartDialogTest, TheChoiceWraps) {
    Table({Line(kTimedLauncher, 0, 0), Line(kTimedLauncher, 1, 1), Line(kTimedLauncher, 2, 2)});
    Load(Place(kTimedLauncher, 200, 100));
    EXPECT_EQ(ProgPartChooseAt(-1), 2);
    EXPECT_EQ(ProgPartChooseAt(3), 0);
    EXPECT_EQ(ProgPartChooseAt(1), 1);
    EXPECT_TRUE(ProgPartDialog().changed);
}

// The ball's sliders start from its mass and properties (a mass of 2000 shows 9) and OK writes the
// tables' values.
TEST_F(ProgPartDialogTest, TheBallsSlidersAndItsOk) {
    Table({});
    Part* ball = Place(kProgBall, 100, 100);
    ASSERT_EQ(ball->link[0].kind, PartLink::Kind::Properties);
    ball->mass = 2000;
    ball->link[0].properties->elasticity = 100;
    ball->link[0].properties->density = 1;
    ball->link[0].properties->friction = 99;
    ProgPartDialogState& s = Load(ball);
    EXPECT_EQ((std::vector<int32_t>(s.sliders, s.sliders + 4)), (std::vector<int32_t>{9, 3, 0, 9}));
    s.sliders[0] = 3;
    s.sliders[1] = 10;  // past the table: the last step
    ProgBallConfirm();
    EXPECT_EQ(ball->mass, 10);
    EXPECT_EQ(ball->link[0].properties->elasticity, 302);
    EXPECT_EQ(ball->link[0].properties->density, 1);
    EXPECT_EQ(ball->link[0].properties->friction, 98);
}

// The number type's value is its choice of 100; the colour block's last colour (38) is a choice
// like any other; the letters stop at the 80th, and a letter not offered shows the first.
TEST_F(ProgPartDialogTest, TheNumberColourAndLetterChoices) {
    Table({});
    Part* gun = Place(kGun, 100, 100);
    gun->value = 42;
    ProgPartDialogState& s = Load(gun);
    EXPECT_EQ(s.count, 100);
    EXPECT_EQ(s.current, 42);
    // A number past the table's sixteen lines shows no line in the preview.
    GKHotspot preview;
    ProgPartPreviewTick(&preview, 0);
    EXPECT_EQ(s.previewFrame, -1);
    s.current = 7;
    EXPECT_EQ(ProgPartsConfirm(), 0);
    EXPECT_EQ(gun->value, 7);

    Part* block = Place(kColourBlock, 200, 100);
    ASSERT_NE(block, nullptr);
    SetPartColour(block, kPartColourCount - 1);
    const int32_t value = block->value;
    Load(block);
    EXPECT_EQ(s.count, kPartColourCount);
    EXPECT_EQ(s.current, kPartColourCount - 1);
    EXPECT_EQ(ProgPartsConfirm(), 0);
    EXPECT_EQ(block->value, value) << "colour 38 kept";

    Part* letter = Place(kLetterBlock, 300, 100);
    struct Case {
        int32_t value, index;
    };
    for (Case c : {Case{'A', 27}, Case{0xA0, 79}, Case{0x85, 0}, Case{'@', 0}, Case{'z', 78}}) {
        letter->value = c.value;
        Load(letter);
        EXPECT_EQ(s.count, kProgLettersOffered);
        EXPECT_EQ(s.current, c.index) << c.value;
    }
    s.current = 79;
    EXPECT_EQ(ProgPartsConfirm(), 0);
    EXPECT_EQ(letter->value, 0xA0);
}

}  // namespace

// The parts dialog over the builder screen, driven by script: it sits centred, 400 x 270.
class ProgPartsDialogScriptTest : public BuilderScreenTest {
protected:
    static std::string At(int32_t x, int32_t y) {
        return std::to_string((800 - 400) / 2 + x) + " " + std::to_string((600 - 270) / 2 + y);
    }
    static std::string Click(const std::string& at) {
        return "move " + at + "\npress left " + at + "\nwait 60\nrelease left " + at + "\nwait 200\n";
    }
    // The choice bar's arrows (the bar lies at 60, 186, 280 x 20) and OK.
    const std::string kNext = Click(At(332, 196)), kPrevious = Click(At(68, 196)), kOk = Click(At(325, 238));
    void Run(Part* part, const std::string& script) {
        ASSERT_TRUE(platform::test::LoadInputScript("wait 200\n" + script)) << script;
        ProgPartDialogRun(part);
        EXPECT_FALSE(platform::test::InputPending()) << "the dialog took the whole script";
    }
};

// A scenery piece whose next look would overlap its neighbour: OK is refused with the message and
// the dialog comes back, until a look that fits is chosen.
TEST_F(ProgPartsDialogScriptTest, AChoiceThatOverlapsRefusesOk) {
    Part* piece = PlaceTestPart(kTwoLayerScenery, 200, 200);
    ASSERT_NE(piece, nullptr);
    KogAnim* anim = PartAnim(Sim(), kTwoLayerScenery);
    ASSERT_NE(anim, nullptr);
    // A ball where the fourth look (the whole square) has an outline and the third (a low strip)
    // none.
    auto overlapsAs = [&](int32_t sequence) {
        piece->frame = piece->startFrame = anim->GetSequenceStart(sequence);
        RefreshShape(piece);
        UpdateBounds(Sim(), piece);
        return PartsOverlap(Sim(), piece);
    };
    Part* neighbour = PlaceTestPart(kProgBall, 200, 200);
    ASSERT_NE(neighbour, nullptr);
    bool found = false;
    for (int32_t y = 200; y < 264 && !found; y += 4)
        for (int32_t x = 200; x < 264 && !found; x += 4) {
            PlaceAtStart(neighbour, x, y);
            UpdateBounds(Sim(), neighbour);
            found = overlapsAs(4) && !overlapsAs(3);
        }
    ASSERT_TRUE(found) << "no place where the fourth look overlaps and the third fits";
    overlapsAs(3);
    Run(piece, kNext + kOk + BoxAnswer("o") + kPrevious + kOk);
    EXPECT_EQ(piece->frame, anim->GetSequenceStart(3)) << "the look that fits is kept";
    EXPECT_FALSE(PartsOverlap(Sim(), piece));
}

// The walking creature set walking in its dialog walks from the start of a run; the countdown ram
// set to its last count (the choice wraps back to it) starts two frames short of its stroke.
TEST_F(ProgPartsDialogScriptTest, TheCreatureAndTheRamTakeTheirChoices) {
    Part* creature = PlaceTestPart(kCreature, 100, 200);
    Part* ram = PlaceTestPart(kCountdownRam, 300, 200);
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(ram, nullptr);
    Run(creature, kNext + kOk);
    EXPECT_EQ(creature->startFrame, PartAnim(Sim(), kCreature)->GetSequenceStart(3));
    EXPECT_NE(creature->value, 0) << "its walk mark";
    Run(ram, kPrevious + kOk);
    KogAnim* anim = PartAnim(Sim(), kCountdownRam);
    EXPECT_EQ(ram->startFrame, anim->GetSequenceStart(4));
    EXPECT_EQ(ram->startFrame + 2, anim->GetSequenceStart(35)) << "set off, it takes two frames to strike";
}

// The three dialogs as pictures: the ball's, the paint bucket's and the catapult's choice, each a
// frame of its own loop with the pointer off its buttons, then closed by Escape.
TEST_F(ProgPartsDialogScriptTest, TheDialogsAsPictures) {
    struct Case {
        int32_t type;
        const char* golden;
    };
    for (Case c : {Case{kProgBall, "prog_ball_dialog"}, Case{kSupplyCarrier, "prog_paint_dialog"},
                   Case{kTimedLauncher, "prog_parts_dialog"}}) {
        Part* part = PlaceTestPart(c.type, 100 + 150 * (c.type % 3), 120);
        ASSERT_NE(part, nullptr) << c.golden;
        const size_t taken = platform::test::CapturedFrames().size();
        platform::test::CaptureFrameAfter(600);
        Run(part, "move 790 590\nwait 600\nkey escape\nwait 100\n");
        ASSERT_EQ(platform::test::CapturedFrames().size(), taken + 1) << c.golden;
        EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(platform::test::CapturedFrames().back()), c.golden),
                  "");
    }
}
