/*
 * Tests the puzzle goal table: how a check answers and counts, ordered rectangle goals,
 * leave-the-field goals, state renumbering for old files, reading and writing the goal section,
 * removing a goal by game mode, and loading goal states from a solve table. Every test starts from
 * an empty table with a moving box type and a fixed eight-frame lever type. Row adds a goal for a
 * part through AddGoal and fills its state range, so a test can set frames, positions or the
 * minimum test count and then call IsPuzzleSolved.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/GKFile.h"
#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "graphics/GKAnimWriter.h"
#include "simulation/edit/Hosts.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/run/Goals.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

class Goals : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // Each test starts with no goal rows, and the counts checked below rely on that.
        ClearGoals(Sim());
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
        // Eight frames make 0..7 the lever's valid goal states, so Row(p, 0, 7) accepts any frame.
        lever = TypeBuilder(41).Box(10, 10).Frames(8).Fixed().Build();
    }
    void TearDown() override {
        // Drops the memory files the tests add with GKAddMemoryFile.
        GKResetFileSources();
        SimTest::TearDown();
    }
    // A goal row for the part: frames lo..hi, or a rectangle.
    static PuzzleGoal& Row(Part* p, int32_t lo = 0, int32_t hi = 0) {
        // AddGoal returns a 1-based row number, the same numbering FindGoalRow uses, so 1 is
        // subtracted to index rows.
        PuzzleGoal& row = Sim().goals.rows[AddGoal(Sim(), p) - 1];
        row.lowState = lo;
        row.highState = hi;
        return row;
    }
    int32_t box = 0, lever = 0;
};

TEST_F(Goals, NoGoalsAnswersNoGoalsEveryTimeAndCounts) {
    Place(box, 10, 10);
    // With no rows, each call answers kNoGoals and still adds one to testCount.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(IsPuzzleSolved(Sim()), kNoGoals);
    EXPECT_EQ(Sim().goals.testCount, 3);
}

TEST_F(Goals, AGoalPartInTheBinIsNotSolvedAndNotCounted) {
    Part* p = Place(lever, 10, 10);
    Row(p, 0, 7);
    // The lever is on the playfield at frame 0, inside 0..7, so the goal is met and this first
    // check is counted.
    EXPECT_EQ(IsPuzzleSolved(Sim()), kSolved);
    ReturnPartToBin(Sim(), p);
    // A goal part back in the bin fails the check, and this check leaves testCount unchanged at 1.
    EXPECT_EQ(IsPuzzleSolved(Sim()), kNotSolved);
    EXPECT_EQ(Sim().goals.testCount, 1);
}

TEST_F(Goals, AMinimumTestCountHoldsTheAnswerBack) {
    Part* p = Place(lever, 10, 10);
    Row(p, 3, 3);
    Sim().goals.minTestCount = 5;
    std::vector<int32_t> answers;
    for (int32_t test = 1; test <= 6; ++test) {
        p->frame = test >= 3 ? 3 : 0;  // the goal holds from the third test on
        answers.push_back(IsPuzzleSolved(Sim()));
    }
    // The goal holds from the third test, but the answer only changes at the fifth, when testCount
    // reaches minTestCount 5.
    EXPECT_EQ(answers, (std::vector<int32_t>{1, 1, 1, 1, 2, 2}));
}

TEST_F(Goals, AnOrderCountsPartsOfTheTypeInsideTheRectangle) {
    std::vector<Part*> boxes;
    // Boxes at x 100, 120, 140 and 160, each 10 wide, so their centres are 105, 125, 145 and 165.
    for (int32_t i = 0; i < 4; ++i) boxes.push_back(Place(box, 100 + 20 * i, 100));
    PuzzleGoal& row = Row(boxes[0]);
    // An order of 3 needs at least three parts of the row part's type inside the rectangle, not
    // the row part itself at a frame.
    row.order = 3;
    row.x = 90, row.y = 90, row.w = 60, row.h = 30;  // centres 105, 125, 145 inside; 165 not
    EXPECT_EQ(IsPuzzleSolved(Sim()), kSolved);
    // A centre of 205 leaves the rectangle, which spans x 90..150, so only two boxes remain
    // inside.
    boxes[2]->x = 200;
    EXPECT_EQ(IsPuzzleSolved(Sim()), kNotSolved) << "only two inside";
    EXPECT_EQ(Sim().goals.testCount, 2) << "a failed goal still counts the test";
}

TEST_F(Goals, LeavingTheFieldMeansACentrePastItsEdges) {
    Part* p = Place(box, 0, 0);
    // A width of -1 turns the row into a goal of leaving the field.
    Row(p).w = -1;
    struct Row {
        int32_t x, y;
        int32_t answer;
    };
    // Centre x 641 is past the right edge but 640 is not; centre y -1 is past the top but 0 is
    // not.
    for (Row r :
         {Row{636, 100, kSolved}, {635, 100, kNotSolved}, {100, -6, kSolved}, {100, -5, kNotSolved}}) {
        p->x = r.x, p->y = r.y;  // centre x + 5, y + 5
        EXPECT_EQ(IsPuzzleSolved(Sim()), r.answer) << r.x << "," << r.y;
    }
}

TEST_F(Goals, OldFilesRenumberTheStatesOfTheirTypes) {
    struct Row {
        int32_t type, state, renumbered;
    };
    // Only some states move: for type 12, 330 and 75 are renumbered while 74 stays, and a state of
    // type 40 is kept as it is.
    for (Row r :
         {Row{12, 330, 254}, {12, 75, 35}, {12, 74, 74}, {13, 29, 59}, {15, 260, 308}, {40, 330, 330}})
        EXPECT_EQ(RenumberState(r.type, r.state), r.renumbered) << r.type << " " << r.state;
}

// The goal section's bytes: has-goals, 8 rows, minTestCount.
std::vector<uint8_t> Section(int32_t hasGoals, const std::vector<std::vector<int16_t>>& rows, int32_t min) {
    // Each value is written as a 16-bit little-endian word, low byte first.
    std::vector<uint8_t> b;
    auto put = [&b](int32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    put(hasGoals);
    for (const auto& row : rows)
        for (int16_t v : row) put(v);
    put(min);
    return b;
}

TEST_F(Goals, AVersion0x114FileReadsAType12StateRenumbered) {
    Part* p = CreatePart(Sim(), 12);
    ASSERT_NE(p, nullptr);
    // Sets a load table of one part, so a reference of 0 in the section names p.
    SetPartLoadTable(Sim(), &p, 1);
    // Each row: ref, low, high, order, x, y, w, h.
    std::vector<std::vector<int16_t>> rows(8, std::vector<int16_t>{-1, 0, 0, 0, 0, 0, 0, 0});
    rows[0] = {0, 330, 330, 0, 0, 0, 0, 0};
    std::vector<uint8_t> bytes = Section(1, rows, 7);
    ASSERT_TRUE(GKAddMemoryFile("goals.bin", bytes.data(), bytes.size(), 0));
    GKFile f("goals.bin", "rb");
    ASSERT_TRUE(ReadGoals(Sim(), &f, 0x114));
    EXPECT_EQ(Sim().goals.rows[0].part, p);
    // Version 0x114 reads type 12's state 330 as 254, the same value RenumberState gives.
    EXPECT_EQ(Sim().goals.rows[0].lowState, 254);
    EXPECT_EQ(Sim().goals.rows[0].highState, 254);
    EXPECT_EQ(Sim().goals.rows[1].part, nullptr);
    EXPECT_EQ(Sim().goals.minTestCount, 7);

    // Before version 0x10A a row has no high state: it is the low one.
    std::vector<uint8_t> old = Section(1, {}, 0);
    // Keeps only the has-goals word, then adds eight rows of seven words each, with no high state.
    old.resize(2);
    for (int32_t i = 0; i < 8; ++i)
        for (int16_t v : {int16_t(i == 0 ? 0 : -1), int16_t(5), int16_t(0), int16_t(0), int16_t(0),
                          int16_t(0), int16_t(0)})
            old.push_back(uint8_t(v)), old.push_back(uint8_t(v >> 8));
    // The trailing minTestCount word.
    old.push_back(0), old.push_back(0);
    ASSERT_TRUE(GKAddMemoryFile("old.bin", old.data(), old.size(), 0));
    GKFile g("old.bin", "rb");
    ASSERT_TRUE(ReadGoals(Sim(), &g, 0x109));
    EXPECT_EQ(Sim().goals.rows[0].highState, 5);

    // Twenty bytes hold the has-goals word, the whole first row and one word of the second, so the
    // section ends mid-row.
    std::vector<uint8_t> shortBytes(bytes.begin(), bytes.begin() + 20);
    ASSERT_TRUE(GKAddMemoryFile("short.bin", shortBytes.data(), shortBytes.size(), 0));
    GKFile s("short.bin", "rb");
    EXPECT_FALSE(ReadGoals(Sim(), &s, 0x115)) << "a cut section is refused";
}

TEST_F(Goals, WritingDropsRowsOfPartsOffThePlayfield) {
    Part* a = Place(lever, 10, 10);
    Part* binned = Place(lever, 30, 10);
    Part* c = Place(lever, 50, 10);
    Row(a, 1, 2);
    Row(binned, 3, 4);
    Row(c, 5, 6);
    Sim().goals.minTestCount = 9;
    // The binned part's row sits between the other two, so writing must move c's row up.
    ReturnPartToBin(Sim(), binned);
    std::string path = testenv::MakeTempDir("goals") + "/goals.bin";
    {
        GKFile f(path.c_str(), "wb");
        ASSERT_TRUE(WriteGoals(Sim(), &f));
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // The buffer is larger than the 132-byte section, so after the resize it holds exactly the
    // file's bytes.
    std::vector<uint8_t> bytes(300);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    std::vector<std::vector<int16_t>> rows(8, std::vector<int16_t>{-1, 0, 0, 0, 0, 0, 0, 0});
    rows[0] = {int16_t(PartToIndex(Sim(), a)), 1, 2, 0, 0, 0, 0, 0};
    // The rows of a and c come first, in their old order, followed by six empty rows with
    // reference -1.
    rows[1] = {int16_t(PartToIndex(Sim(), c)), 5, 6, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, Section(1, rows, 9));
    EXPECT_EQ(Sim().goals.rows[1].part, c) << "the table itself was compacted";

    // With every goal part gone the has-goals word is still the one from before the removals.
    ReturnPartToBin(Sim(), a);
    ReturnPartToBin(Sim(), c);
    {
        GKFile f(path.c_str(), "wb");
        ASSERT_TRUE(WriteGoals(Sim(), &f));
    }
    in = std::fopen(path.c_str(), "rb");
    uint8_t head[2] = {};
    ASSERT_EQ(std::fread(head, 1, 2, in), 2u);
    std::fclose(in);
    // The low byte of the has-goals word stays 1 even though no goal part is left on the
    // playfield.
    EXPECT_EQ(head[0], 1);
    // The table is empty after the write dropped both rows.
    EXPECT_EQ(PuzzleHasGoals(Sim()), 0);
}

TEST_F(Goals, RemovingAGoalWorksInTheBuilderModesOnly) {
    Part* a = Place(lever, 10, 10);
    Part* b = Place(lever, 30, 10);
    Row(a);
    Row(b);
    Sim().context.SelectPart(a);
    Sim().context.SetGameMode(2);
    // In game mode 2 RemoveGoal leaves a's row where it is.
    RemoveGoal(Sim());
    EXPECT_EQ(FindGoalRow(Sim(), a), 1);
    Sim().context.SetGameMode(1);
    RemoveGoal(Sim());
    // In mode 1 the selected part's row goes, and b's row moves up to row 1.
    EXPECT_EQ(FindGoalRow(Sim(), a), 0);
    EXPECT_EQ(FindGoalRow(Sim(), b), 1);
    EXPECT_EQ(PuzzleHasGoals(Sim()), 1);
    Sim().context.SelectPart(b);
    RemoveGoal(Sim());
    // Removing the last row leaves the puzzle with no goals.
    EXPECT_EQ(PuzzleHasGoals(Sim()), 0);
}

// A type of 8 frames in four sequences (ids 10, 11, 12, 13 at frames 0, 2, 4, 6), and a solve
// table whose type 41 has two states in two variant columns.
TEST_F(Goals, SolveStatesFollowThePartsVariantColumn) {
    GKAnimSource anim;
    anim.width = anim.height = 10;
    for (int i = 0; i < 8; ++i) anim.frames.push_back(GKAnimSource::Frame{0, 0, 10, 10, {}});
    // Sequence ids 10, 11, 12 and 13 start at frames 0, 2, 4 and 6.
    anim.sequences = {{0, 10}, {2, 11}, {4, 12}, {6, 13}};
    std::string dir = testenv::MakeTempDir("solve");
    ASSERT_TRUE(GKWriteAnim((dir + "/PART41.gka").c_str(), anim));
    KogAnim*& slot = Sim().partAnims[41];
    if (slot) slot->Remove();
    slot = LoadKogAnim((dir + "/PART41.gka").c_str());
    ASSERT_NE(slot, nullptr);
    std::string table;
    // Forty-one entries for types 0 to 40 come before the lever's, so the lever entry is the one
    // read for type 41.
    for (int32_t t = 0; t < 41; ++t) table += "!\rtype\r";
    // State 1 ("up") uses sequences 10 to 11 in column 0 and 12 to 13 in column 1; state 2
    // ("down") uses 11 to 12 and 13 to -1.
    table += "!\rlever\r10,11 12,13\rup\r11,12 13,-1\rdown\r!\rnext\r";
    ASSERT_TRUE(GKAddMemoryFile("solve.gkt", table.data(), table.size(), 0));

    Part* p = Place(lever, 10, 10);
    PuzzleGoal& row = Row(p, 2, 3);  // state 2 ("down") of column 0
    p->frame = 4;                    // the part now shows column 1
    LoadSolveStates(Sim(), p);
    // In column 1, "down" runs from sequence 13, which starts at frame 6, to -1, the frame count
    // of 8, so the range is 6..7.
    EXPECT_EQ(row.lowState, 6);
    EXPECT_EQ(row.highState, 7) << "up to the frame before the end (sequence -1 is the frame count)";
    p->frame = 0;
    LoadSolveStates(Sim(), p);
    // In column 0, "down" runs from sequence 11 at frame 2 to sequence 12 at frame 4, so the range
    // is 2..3.
    EXPECT_EQ(row.lowState, 2);
    EXPECT_EQ(row.highState, 3);
    EXPECT_EQ(GKText::Find(6000), nullptr) << "the table is unloaded again";

    Part* stranger = Place(lever, 30, 10);
    LoadSolveStates(Sim(), stranger);  // no goal row: nothing happens
    EXPECT_EQ(FindGoalRow(Sim(), stranger), 0);
}

}  // namespace
