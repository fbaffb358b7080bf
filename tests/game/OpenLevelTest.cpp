/*
 * Tests that opening a saved level sets the game mode and rearranges the parts to suit that mode.
 * In the puzzle mode, unlocked parts go to the bin with their defaults restored. The reload mode
 * keeps the player's placed parts, and the builder clears the puzzle marks. Each test places parts
 * through the fixture and saves them with Save, which also empties the playfield. It then calls
 * OpenLevel and inspects the fixed, moving and bin lists, the goal rows and the level header. Most
 * tests end by checking that every pool record is free or listed, and the rope, pulley and 22/55
 * cases check that no link or goal row is left pointing at a binned or freed part.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/StartupSteps.h"
#include "platform/Files.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/game/GameTestFixture.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// Fixture shared by every test here: a full part pool, two part types, a counter of parts-bin
// rebuilds and a temporary level path.
class OpenLevelTest : public GameTest {
protected:
    // The pool is allocated at kGamePartPoolSize so that PoolRecords can later be compared with
    // that exact number.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(AllocPartPool(Sim(), kGamePartPoolSize));
        rebuilds = 0;
        // The hook is a captureless lambda, so its counter has to be the static member rebuilds;
        // the tests only require at least one rebuild per open.
        Sim().hooks.rebuildPartsBin = [](int32_t) { ++rebuilds; };
        // The box is a moving type with three frames and variants, so that frame, flip and width
        // changes can be seen being reset. The wall is a fixed type used for locked scenery.
        box = TypeBuilder(40).Box(10, 10).Frames(3).Variants(0x18).Moving().Build();
        wall = TypeBuilder(41).Box(20, 10).Fixed().Build();
        path = testenv::MakeTempDir("open") + "/p.lev";
    }
    void TearDown() override {
        // The hook is cleared before the base teardown, so it does not outlive the fixture that
        // owns the counter.
        Sim().hooks.rebuildPartsBin = nullptr;
        GameTest::TearDown();
    }
    // Sets the current and start positions alike, because the saved file and the reset-to-start
    // logic read the start values. The play flags are ORed over whatever CreatePart set, and
    // MovePartToList then files the part into the list that fits its type.
    Part* Place(int32_t type, int32_t x, int32_t y, uint32_t play = 0) {
        Part* p = CreatePart(Sim(), type);
        p->x = p->startX = x;
        p->y = p->startY = y;
        p->playFlags |= play;
        MovePartToList(Sim(), p);
        return p;
    }
    // Saves what is placed and empties the world again.
    void Save() {
        // SaveLevelFile reports success as 1; the playfield must be emptied afterwards, or
        // OpenLevel would add to parts still in place.
        ASSERT_EQ(SaveLevelFile(path.c_str()), 1);
        ResetPlayfield();
    }
    // A 22 and a 55 name each other in their second link slots, as dropping one makes them.
    static void JoinPair(Part* a, Part* b) {
        // Runs once for each order of the pair, so each part's slot 1 names the other. Copying the
        // slot into startLink makes the saved start state carry the same link.
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
            p->link[1].kind = PartLink::Kind::Part;
            p->link[1].part = q;
            p->startLink[1] = p->link[1];
        }
    }
    // Walks from head.next until null; the head record itself is not included.
    static std::vector<Part*> List(Part& head) {
        std::vector<Part*> v;
        for (Part* p = head.next; p; p = p->next) v.push_back(p);
        return v;
    }
    // Adds the free records to the records on the fixed, moving and bin lists. The sum equals the
    // pool size only when each record is either free or listed, so a record leaked by an open
    // shows up as a shortfall.
    static int32_t PoolRecords() {
        int32_t n = FreePartCount(Sim());
        for (Part* p : Parts(Sim(), kListFixed | kListMoving | kListBin)) n += p != nullptr;
        return n;
    }
    // Static inline because the rebuild hook cannot capture the fixture.
    static inline int32_t rebuilds = 0;
    int32_t box = 0, wall = 0;
    std::string path;
};

// Until a screen opens a level, the game is in its start-up mode, which no screen's rule takes
// for a puzzle (0) or a builder mode; opening a level sets the mode it names.
TEST_F(OpenLevelTest, TheGameModeStartsAtStartUpUntilALevelIsOpened) {
    EXPECT_EQ(GameMode(), kModeStartUp);
    EXPECT_FALSE(Sim().context.InBuilderOrTrialRun());
    Place(box, 40, 50, 0);
    Save();
    EXPECT_EQ(GameMode(), kModeStartUp) << "emptying the playfield keeps the mode";
    // Each mode reopens the same file, and GameMode must report the mode passed in, whatever the
    // file holds.
    for (int32_t mode : {kModePuzzle, kModeBuilder, kModeReload}) {
        OpenLevel(path.c_str(), mode);
        EXPECT_EQ(GameMode(), mode);
    }
}

TEST_F(OpenLevelTest, InThePuzzleModeUnlockedPartsStartInTheBinAsItHoldsThem) {
    Part* moved = Place(box, 40, 50, 0);
    // The part is given frame 2, an X flip and width 30, none of which is a default, so the bin
    // checks below can tell that the open reset them.
    moved->frame = moved->startFrame = 2;
    PartType(Sim(), box).Flip(Sim(), moved, kFlipX);
    moved->startShapeFlags = moved->shapeFlags;
    moved->width = 30;
    Place(box, 80, 50, 0);
    Place(wall, 0, 300, kPlayLocked);
    // AddGoal returns the one-based row number, so 1 means row 0 now names this part.
    ASSERT_EQ(AddGoal(Sim(), moved), 1);
    Save();
    OpenLevel(path.c_str(), kModePuzzle);
    EXPECT_EQ(GameMode(), kModePuzzle);
    // The default width is read from a throwaway part, which is freed again so the pool count
    // stays full.
    Part* fresh = CreatePart(Sim(), box);
    const int32_t defaultW = fresh->width;
    FreePart(Sim(), fresh);
    std::vector<Part*> bin = List(BinPartList(Sim()));
    // Both unlocked boxes are expected in the bin; only the locked wall may stay on the playfield.
    ASSERT_EQ(bin.size(), 2u);
    for (Part* p : bin) {
        EXPECT_EQ(p->frame, 0);
        EXPECT_EQ(p->startFrame, 0);
        EXPECT_EQ(p->shapeFlags & kShapeFlipBits, 0u);
        EXPECT_EQ(p->width, defaultW);
        EXPECT_EQ(p->playFlags & kPlayLocked, 0u);
    }
    std::vector<Part*> fixed = List(FixedPartList(Sim()));
    ASSERT_EQ(fixed.size(), 1u);
    // The locked wall stays fixed and is flagged as placed by the puzzle rather than by the
    // player.
    EXPECT_TRUE(fixed[0]->runFlags & kRunPlacedByPuzzle);
    EXPECT_EQ(List(MovingPartList(Sim())).size(), 0u);
    EXPECT_NE(Sim().goals.rows[0].part, nullptr) << "the goal survives";
    EXPECT_TRUE(Sim().goals.rows[0].part->runFlags & kRunInBin);
    EXPECT_EQ(Sim().context.selectedPart, nullptr);
    EXPECT_EQ(Sim().runState, kRunStateStopped);
    EXPECT_GE(rebuilds, 1);
    EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
}

TEST_F(OpenLevelTest, TheReloadModeLeavesThePlayersPartsPlaced) {
    Place(box, 40, 50, 0);
    // Three boxes: unmarked, marked, and marked plus locked. After a reload, only the marked
    // unlocked box at x = 80 goes to the bin; the other two stay on the moving list.
    Place(box, 80, 50, kPlayBuilderMark);
    Place(box, 120, 50, kPlayBuilderMark | kPlayLocked);
    Save();
    OpenLevel(path.c_str(), kModeReload);
    std::vector<Part*> moving = List(MovingPartList(Sim()));
    ASSERT_EQ(moving.size(), 2u);
    for (Part* p : moving) {
        bool locked = p->playFlags & kPlayLocked;
        // On the parts that stay, the placed-by-puzzle run flag must be set exactly when the part
        // is locked.
        EXPECT_EQ((p->runFlags & kRunPlacedByPuzzle) != 0, locked) << p->startX;
    }
    ASSERT_EQ(List(BinPartList(Sim())).size(), 1u);
    EXPECT_EQ(BinPartList(Sim()).next->startX, 80);
}

TEST_F(OpenLevelTest, TheBuilderUnlocksSceneryAndDropsTheMarks) {
    // Making the wall type scenery lets the check below tell scenery, which the builder unlocks,
    // from the locked box, which it keeps locked.
    PartType(Sim(), wall).initPlayFlags |= kPlayScenery;
    Place(wall, 0, 300, kPlayLocked);
    Place(box, 80, 50, kPlayBuilderMark | kPlayLocked);
    Save();
    OpenLevel(path.c_str(), kModeBuilder);
    std::vector<Part*> all = List(FixedPartList(Sim()));
    for (Part* p : List(MovingPartList(Sim()))) all.push_back(p);
    ASSERT_EQ(all.size(), 2u);
    for (Part* p : all) {
        EXPECT_EQ(p->runFlags & kRunPlacedByPuzzle, 0u);
        EXPECT_EQ(p->playFlags & kPlayBuilderMark, 0u);
        EXPECT_EQ((p->playFlags & kPlayLocked) != 0, p->type == box) << "scenery is unlocked";
    }
    EXPECT_EQ(List(BinPartList(Sim())).size(), 0u);
}

TEST_F(OpenLevelTest, AReloadWithoutAPathKeepsTheSettingsOrTheMusic) {
    // h is a reference, so each later read sees whatever the most recent open left in the header.
    const LevelHeader& h = Sim().context.levelHeader;
    Sim().context.SetLevelName("Stored");
    Sim().context.SetLevelMusic(1003);
    Sim().context.SetLevelPhysics(10, h.gravity);
    Save();
    OpenLevel(path.c_str(), kModePuzzle);
    EXPECT_STREQ(h.name, "Stored");
    Sim().context.SetLevelName("Changed");
    Sim().context.SetLevelMusic(1005);
    Sim().context.SetLevelPhysics(20, h.gravity);
    // A null path reopens the current level; in the puzzle mode the name and air set just before
    // it must survive.
    OpenLevel(nullptr, kModePuzzle);
    EXPECT_STREQ(h.name, "Changed") << "mode 0 keeps the settings before the reload";
    EXPECT_EQ(h.air, 20);
    // Name and music are changed again, so that the reload below can show which of them come from
    // the file.
    Sim().context.SetLevelName("Changed");
    Sim().context.SetLevelMusic(1005);
    OpenLevel(nullptr, kModeReload);
    EXPECT_STREQ(h.name, "Stored") << "mode 9 takes the file's settings";
    EXPECT_EQ(h.air, 10);
    EXPECT_EQ(h.musicTrack, 1005) << "but keeps the music";
}

TEST_F(OpenLevelTest, AWrongMagicLeavesAnEmptyDefaultPlayfield) {
    Place(box, 40, 50, 0);
    Save();
    // Overwriting the first byte with 0 breaks the file's magic and leaves the rest of it as it
    // was.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fputc(0, f);
    std::fclose(f);
    // Air is set to 5, so the check below can only pass if the failed open installs the default
    // header.
    Sim().context.SetLevelPhysics(5, Sim().context.levelHeader.gravity);
    rebuilds = 0;
    // The two-player mode is still set even though the file is rejected, as the mode check below
    // shows.
    OpenLevel(path.c_str(), kModeTwoPlayer);
    EXPECT_EQ(GameMode(), kModeTwoPlayer);
    EXPECT_EQ(FixedPartList(Sim()).next, nullptr);
    EXPECT_EQ(MovingPartList(Sim()).next, nullptr);
    EXPECT_EQ(Sim().context.levelHeader.air, 67);
    EXPECT_EQ(static_cast<uint8_t>(Sim().context.levelHeader.name[1]), 0xFF);
    EXPECT_GE(rebuilds, 1);
    EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
}

// Two unlocked pulleys on a rope between locked ends leave with the rope: no link is left dangling.
TEST_F(OpenLevelTest, UnlockedPulleysTakeTheirRopeAlong) {
    // A file keeps no anchor bits: the ends' type has them.
    PartType(Sim(), box).initShapeFlags |= kShapeAnchor | kShapeSecondAnchor;
    // Both rope ends are locked and so stay placed, while the pulleys between them are unlocked.
    // The test therefore checks that the rope leaves with the pulleys instead of staying tied to
    // parts in the bin.
    Part* a = Place(box, 0, 200, kPlayLocked);
    Part* b = Place(box, 160, 180, kPlayLocked);
    Part* rope = Place(10, 0, 0, kPlayLocked);
    Part* p1 = Place(kPulley, 40, 20);
    Part* p2 = Place(kPulley, 120, 30);
    // Ties end a at its slot 0 to end b at its slot 1, running through p1 and then p2.
    ASSERT_TRUE(JoinRope(Sim(), rope, a, 0, {p1, p2}, b, 1));
    Save();
    OpenLevel(path.c_str(), kModePuzzle);
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
        EXPECT_NE(p->type, kPulley);
        for (int k = 0; k < 2; ++k) {
            // A rope slot may be empty, but if it is set, its rope must name this part as its
            // owner.
            EXPECT_EQ(p->rope[k] == nullptr || p->rope[k]->ropePart == p, true) << p->type;
            Part* n = p->link[k].AsPart();
            EXPECT_FALSE(n && (n->runFlags & kRunInBin)) << p->type;
        }
    }
    // The bin must hold both pulleys and the one rope, and nothing may be lost from the pool.
    int32_t pulleys = 0, ropes = 0;
    for (Part* p : List(BinPartList(Sim()))) {
        pulleys += p->type == kPulley;
        ropes += IsRopeType(p->type);
    }
    EXPECT_EQ(pulleys, 2);
    EXPECT_EQ(ropes, 1);
    EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
}

// The refresh button shows the solved state only for the player's current level opened by name.
TEST_F(OpenLevelTest, TheRefreshButtonShowsWhetherThePlayersCurrentLevelIsSolved) {
    Place(wall, 0, 300, kPlayLocked);
    // Saved without emptying the playfield, so the same bytes can be copied under the file names
    // for levels 1 and 2 of set 0, giving the player record two levels to find.
    ASSERT_EQ(SaveLevelFile(path.c_str()), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/" + LevelFileName(0, n), bytes.data(), bytes.size()));
    SaveFolder = dir_ + "/saves/";
    ASSERT_TRUE(platform::MakeDirectories(SaveFolder));
    Player.Reset(nullptr, nullptr);
    ASSERT_EQ(Player.GetLevelCount(), 2u);
    // Level 1 becomes the player's current level, the one whose solved state the button may show.
    Player.SelectLevel(1);
    ASSERT_EQ(Player.GetLevel(), 1);
    struct Case {
        const char* name;
        const char* open;
        uint8_t status;
        int32_t shown;
    };
    // Two of the cases differ only in letter case, so the level name must be matched without
    // regard to case.
    const Case cases[] = {
        {"the current level, solved", "Fngl0001.lev", 1, 1},
        {"its name in another case", "fngl0001.LEV", 1, 1},
        {"the current level, to play", "Fngl0001.lev", 0, 0},
        {"another level", "Fngl0000.lev", 1, 0},
        {"a reload without a path", nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        // Level 0 is always marked solved, so the "another level" case would show 1 if the button
        // ignored which level was opened.
        Player.SetStatus(1, c.status);
        Player.SetStatus(0, 1);
        // The button is preset to the opposite of the expected value, so a case passes only if
        // OpenLevel itself sets it.
        Sim().draw.playfield.UpdateRefreshButton(Sim(), 1 - c.shown);
        OpenLevel(c.open, kModePuzzle);
        EXPECT_EQ(Sim().draw.playfield.RefreshState(), c.shown) << c.name;
        // Each open in the table, including the pathless reload, must leave a level whose magic is
        // kLevelFileMagic.
        EXPECT_EQ(Level().levelFileMagic, kLevelFileMagic) << c.name;
    }
}

// With two 22/55 pairs whose goal rows name the 55s, each row ends on its own pair's 22 in the bin
// (the 55s are freed): no row is left on a freed record and the rows do not swap.
TEST_F(OpenLevelTest, GoalRowsNamingA55MoveToTheirOwn22) {
    // Two 22/55 pairs are placed at x = 40/60 and x = 140/160, and the goal rows name the two 55s.
    // After the open, the rows must name the 22s at 40 and 140, in that order.
    const int32_t first = TypeBuilder(22).Box(10, 10).Moving().Build();
    const int32_t second = TypeBuilder(55).Box(10, 10).Moving().Build();
    Part* a22 = Place(first, 40, 50);
    Part* a55 = Place(second, 60, 50);
    Part* b22 = Place(first, 140, 50);
    Part* b55 = Place(second, 160, 50);
    JoinPair(a22, a55);
    JoinPair(b22, b55);
    ASSERT_EQ(AddGoal(Sim(), a55), 1);
    ASSERT_EQ(AddGoal(Sim(), b55), 2);
    Save();
    OpenLevel(path.c_str(), kModePuzzle);
    const int32_t expectedX[] = {40, 140};
    for (int row = 0; row < 2; ++row) {
        Part* p = Sim().goals.rows[row].part;
        ASSERT_NE(p, nullptr) << row;
        EXPECT_EQ(p->type, first) << row;
        // The x values are checked row by row, so a swap between the rows would fail even though
        // both rows would still name a 22.
        EXPECT_EQ(p->startX, expectedX[row]) << "row " << row + 1 << " names its own pair's 22";
        EXPECT_TRUE(p->runFlags & kRunInBin) << row;
    }
    for (Part* p : List(BinPartList(Sim())))
        EXPECT_NE(p->type, second) << "a 55 is freed on its way to the bin";
    EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
}

// The row that moved to the 22 holds states written for its 55: once the 22 is placed again with
// a new 55, the goal is judged on that 55's frame, not on the 22's.
TEST_F(OpenLevelTest, AGoalMovedToA22IsJudgedOnItsNew55) {
    // Four frames make frame 2 valid for both types, matching the goal state set below.
    const int32_t first = TypeBuilder(22).Box(10, 10).Frames(4).Moving().Build();
    const int32_t second = TypeBuilder(55).Box(10, 10).Frames(4).Moving().Build();
    Part* stored = Place(second, 60, 50);
    JoinPair(Place(first, 40, 50), stored);
    ASSERT_EQ(AddGoal(Sim(), stored), 1);
    Save();
    OpenLevel(path.c_str(), kModePuzzle);
    PuzzleGoal& row = Sim().goals.rows[0];
    ASSERT_NE(row.part, nullptr);
    ASSERT_EQ(row.part->type, first);
    Part* plunger = row.part;
    // The goal's 22 is unlinked and moved from the bin back to the playfield, then paired with a
    // new 55 at the stored place.
    UnlinkPart(Sim(), plunger);
    MovePartToList(Sim(), plunger);
    Part* charge = Place(second, 60, 50);
    JoinPair(plunger, charge);
    // Low and high states both 2: the goal holds only when the judged part shows frame 2.
    row.lowState = row.highState = 2;
    struct Case {
        const char* name;
        int32_t plungerFrame, chargeFrame, expected;
    };
    const Case cases[] = {
        {"the 55 in the goal's state", 0, 2, kSolved},
        {"only the 22 in it", 2, 0, kNotSolved},
    };
    for (const Case& c : cases) {
        plunger->frame = c.plungerFrame;
        charge->frame = c.chargeFrame;
        // The goal test count is reset before each judgement, so the two cases are judged
        // independently.
        ResetGoalTestCount(Sim());
        EXPECT_EQ(IsPuzzleSolved(Sim()), c.expected) << c.name;
    }
}

// A locked rope tied to an unlocked part leaves the playfield with it: nothing placed keeps a rope
// slot or link to what went to the bin.
TEST_F(OpenLevelTest, ALockedRopeOnAnUnlockedPartGoesToTheBin) {
    // Anchor bits on the type let both boxes act as rope ends; only one end is locked and no
    // pulleys are used.
    PartType(Sim(), box).initShapeFlags |= kShapeAnchor | kShapeSecondAnchor;
    Part* loose = Place(box, 0, 200, 0);
    Part* fixed = Place(box, 160, 180, kPlayLocked);
    Part* rope = Place(10, 0, 0, kPlayLocked);
    ASSERT_TRUE(JoinRope(Sim(), rope, loose, 0, {}, fixed, 1));
    Save();
    OpenLevel(path.c_str(), kModePuzzle);
    int32_t ropesInBin = 0, placed = 0;
    for (Part* p : List(BinPartList(Sim()))) ropesInBin += IsRopeType(p->type);
    EXPECT_EQ(ropesInBin, 1);
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
        ++placed;
        EXPECT_FALSE(IsRopeType(p->type));
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(p->rope[k], nullptr) << p->type;
            Part* n = p->link[k].AsPart();
            EXPECT_FALSE(n && (n->runFlags & kRunInBin)) << p->type;
        }
    }
    // The unlocked end and the rope go to the bin, so the locked box must be the only part still
    // placed.
    EXPECT_EQ(placed, 1) << "only the locked box stays";
    EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
}

// The pulleys lie before the rope that owns their chain in the file: reading alone leaves them
// without their rope, opening hangs it on them again, and the opened level saves as it was.
TEST_F(OpenLevelTest, PulleysStoredBeforeTheirRopeCarryItOnceOpened) {
    // A file keeps no anchor bits: the ends' type has them.
    const int32_t weight = TypeBuilder(42).Box(10, 10).Moving().Build();
    // Both ends get the anchor bits from their type, as the comment above notes.
    PartType(Sim(), weight).initShapeFlags |= kShapeAnchor | kShapeSecondAnchor;
    Part* a = Place(weight, 0, 200, kPlayLocked);
    Part* b = Place(weight, 160, 180, kPlayLocked);
    Part* rope = Place(10, 0, 0, kPlayLocked);
    Part* p1 = Place(kPulley, 40, 20, kPlayLocked);
    Part* p2 = Place(kPulley, 120, 30, kPlayLocked);
    ASSERT_TRUE(JoinRope(Sim(), rope, a, 0, {p1, p2}, b, 1));
    // The file bytes are taken before Save empties the playfield, so the last check can compare
    // them with what the reopened level builds.
    const std::vector<uint8_t> saved = BuildLevelFile();
    Save();
    auto pulleys = [] {
        std::vector<Part*> found;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving))
            if (p->type == kPulley) found.push_back(p);
        return found;
    };
    auto ropeLink = [] {
        for (Part* p : Parts(Sim(), kListFixed | kListMoving))
            if (IsRopeType(p->type)) return p->rope[0];
        return static_cast<RopeLink*>(nullptr);
    };
    // LoadLevelFile on its own reads the parts without the fix-ups that OpenLevel performs
    // afterwards.
    ASSERT_TRUE(LoadLevelFile(path.c_str()));
    ASSERT_EQ(pulleys().size(), 2u);
    // The index check confirms the file order this test depends on: the first pulley comes before
    // its rope.
    ASSERT_LT(PartToIndex(Sim(), pulleys()[0]), PartToIndex(Sim(), ropeLink()->ropePart))
        << "the rope comes later";
    for (Part* p : pulleys()) EXPECT_EQ(p->rope[1], nullptr);
    // Empties the playfield again, so OpenLevel starts from the same state as in the other tests.
    ResetPlayfield();
    OpenLevel(path.c_str(), kModeBuilder);
    RopeLink* link = ropeLink();
    ASSERT_NE(link, nullptr);
    // RopePulleys lists the chain starting from end A, so the pulley at x = 40 comes first.
    std::vector<Part*> chain = RopePulleys(link);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->startX, 40) << "from end A";
    for (Part* p : chain) EXPECT_EQ(p->rope[1], link);
    // Equal bytes show that reattaching the rope changed nothing that the file stores.
    EXPECT_EQ(BuildLevelFile(), saved);
    EXPECT_EQ(PoolRecords(), kGamePartPoolSize);
}

// In mode 0 a part's goal states follow it into the bin. Shown at frame 4 (the second variant
// column) its row names that column's "down" frames; back at frame 0 in the bin, the first column's.
TEST_F(OpenLevelTest, AGoalRowFollowsItsPartToTheBinsFrame) {
    constexpr int32_t kLever = 43;
    // Eight frames in four sequences of two, starting at frames 0, 2, 4 and 6. Frame 4 therefore
    // lies in a different variant column from frame 0.
    TypeBuilder(kLever)
        .Box(10, 10)
        .Frames(8)
        .Sequences({{0, 10}, {2, 11}, {4, 12}, {6, 13}})
        .Moving()
        .Build();
    std::string table;
    // One filler block for each type below kLever comes before the lever's own block in the memory
    // table.
    for (int32_t t = 0; t < kLever; ++t) table += "!\rtype\r";
    table += "!\rlever\r10,11 12,13\rup\r11,12 13,-1\rdown\r!\rnext\r";
    // GKAddMemoryFile makes the table readable under the name solve.gkt.
    ASSERT_TRUE(GKAddMemoryFile("solve.gkt", table.data(), table.size(), 0));
    Part* lever = Place(kLever, 40, 50);
    lever->frame = lever->startFrame = 4;
    ASSERT_EQ(AddGoal(Sim(), lever), 1);
    // The row is written for frame 4's column as 6..7; after the part returns to frame 0 in the
    // bin, the same states must read 2..3.
    Sim().goals.rows[0].lowState = 6;
    Sim().goals.rows[0].highState = 7;
    Save();
    OpenLevel(path.c_str(), kModePuzzle);
    const PuzzleGoal& row = Sim().goals.rows[0];
    ASSERT_NE(row.part, nullptr);
    EXPECT_TRUE(row.part->runFlags & kRunInBin);
    EXPECT_EQ(row.part->frame, 0);
    EXPECT_EQ(row.lowState, 2);
    EXPECT_EQ(row.highState, 3);
}

}  // namespace
