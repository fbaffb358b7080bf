// Every built-in puzzle, opened as the game opens it out of the mounted "Levels.gkv": shown as its
// solution (mode 9) the Run button's loop solves it by frame 900, frame for frame as the stepper
// runs it; with its free parts in the bin (mode 0) it does not solve, nor (the Tutorial's) with any
// one of them deleted to the bin. Each category's puzzles as the player gets them, on one picture.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "core/GKRandom.h"
#include "game/EditActions.h"
#include "game/GameMain.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/RunControl.h"
#include "game/screens/ProgPartDialog.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKPalette.h"
#include "platform/Files.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/ShippedVolumes.h"
#include "tests/support/Png.h"

namespace {

constexpr uint32_t kSolvedBy = 900;
constexpr uint32_t kRunLimit = 1350;  // the frames a run is given before it stops
constexpr int32_t kBuiltInCategories = 6;

// The w x h picture at (x, y) of `to`: `from` from its corner, each pixel the mean of a block of
// shrink x shrink of its 565 pixels.
void ShrinkInto(const GKBuffer& from, int32_t shrink, GKBuffer& to, int32_t x, int32_t y, int32_t w,
                int32_t h) {
    const uint32_t n = uint32_t(shrink * shrink);
    for (int32_t row = 0; row < h; ++row) {
        uint16_t* d = reinterpret_cast<uint16_t*>(to.Pixels() + size_t(y + row) * size_t(to.Stride())) + x;
        for (int32_t col = 0; col < w; ++col) {
            uint32_t r = 0, g = 0, b = 0;
            for (int32_t dy = 0; dy < shrink; ++dy) {
                const uint16_t* s = reinterpret_cast<const uint16_t*>(
                                        from.Pixels() + size_t(row * shrink + dy) * size_t(from.Stride())) +
                                    col * shrink;
                for (int32_t dx = 0; dx < shrink; ++dx) {
                    r += s[dx] >> 11;
                    g += (s[dx] >> 5) & 63;
                    b += s[dx] & 31;
                }
            }
            d[col] = uint16_t((r / n) << 11 | (g / n) << 5 | (b / n));
        }
    }
}

class ShippedPuzzlesTest : public GameTest {
protected:
    // The shipped data mounted as start-up mounts it, the part types loaded. The sounds are there
    // too: a frame sound whose file is missing is looked for on disk at every frame it plays.
    void SetUp() override {
        GameTest::SetUp();
        CopyShippedVolumes(dir_, {"System.gkv", "Parts.gkv", "Levels.gkv", "Sounds.gkv"});
        if (HasFatalFailure()) return;
        OpenMainWindow();
        LoadGameData();
        LoadEveryPartType(Sim());
    }
    // The puzzles as the game finds them, category by category from 00 without gaps.
    static std::vector<std::string> Puzzles() {
        std::vector<std::string> names;
        for (int32_t category = 0; category < kBuiltInCategories; ++category)
            for (int32_t n = 1; GKFileExists(LevelFileName(category, n), false); ++n)
                names.push_back(LevelFileName(category, n));
        return names;
    }
    // Runs the opened level as the Run button does, within `limit` frames; true when it solved.
    static bool Run(uint32_t limit) {
        // The run loop waits on the clock between frames: the script keeps it going.
        EXPECT_TRUE(platform::test::LoadInputScript("wait 1000000\nmove 1 1\n"));
        Sim().context.SetRunFrameLimit(limit);
        GKGlobalRandom.Reset();
        RunUntilStopped();
        return Sim().runState == kRunStateSolved;
    }
    // The parts the player takes from the bin, as the level shows them solved.
    static std::vector<Part*> FreeParts() {
        std::vector<Part*> free;
        for (Part* p : Parts(Sim(), kListFixed | kListMoving))
            if (!(p->playFlags & (kPlayLocked | kPlayScenery)) && !(p->runFlags & kRunPlacedByPuzzle))
                free.push_back(p);
        return free;
    }
};

TEST_F(ShippedPuzzlesTest, EachSolutionSolvesAndNothingLessDoes) {
    const std::vector<std::string> puzzles = Puzzles();
    ASSERT_FALSE(puzzles.empty()) << "no puzzle in the mounted Levels.gkv";
    for (const std::string& name : puzzles) {
        SCOPED_TRACE(name);
        OpenLevel(name.c_str(), kModeReload);
        ASSERT_TRUE(Run(kSolvedBy)) << "the solution does not solve by frame " << kSolvedBy;
        const uint32_t frames = Sim().context.runFrameCount;
        const uint64_t hash = HashMachine(Sim());
        OpenLevel(name.c_str(), kModeReload);
        MachineSettings settings;
        settings.air = Sim().context.levelHeader.air;
        settings.gravity = Sim().context.levelHeader.gravity;
        const MachineRunResult stepped = MachineRun(Sim(), settings, kRunLimit);
        EXPECT_EQ(stepped.frames, int32_t(frames));
        EXPECT_EQ(HashMachine(Sim()), hash) << "the stepper's machine at the solving frame";

        OpenLevel(name.c_str(), kModePuzzle);
        EXPECT_FALSE(Run(kRunLimit)) << "it solves with the free parts in the bin";
        OpenLevel(name.c_str(), kModeReload);
        const size_t free = FreeParts().size();
        ASSERT_GT(free, 0u);
        // Categories 01 to 05 are held to this by scripts/check_puzzles.py, which leaves the part in
        // the bin as a spare: a pulley deleted from its rope here leaves the rope hanging straight.
        if (name.compare(0, 6, "Fngl00") != 0) continue;
        for (size_t i = 0; i < free; ++i) {
            OpenLevel(name.c_str(), kModeReload);
            Part* part = FreeParts()[i];
            const int32_t type = part->type;
            Sim().context.SelectPart(part);
            RemovePartToBin();
            Sim().context.ClearSelection();
            EXPECT_FALSE(Run(kRunLimit))
                << "it solves without its free part " << i << " (type " << type << ")";
        }
    }
}

// The Tutorial's lesson in a programmable part's settings: its trap taken from the bin and put
// where the solution has it does not hold the stroller; set in its dialog (the next choice, then
// OK) it does.
TEST_F(ShippedPuzzlesTest, TheSettingsLessonSolvesOnlyWithTheTrapSet) {
    const std::string name = LevelFileName(0, 11);
    OpenLevel(name.c_str(), kModeReload);
    ASSERT_EQ(FreeParts().size(), 1u);
    const Part solved = *FreeParts().front();
    OpenLevel(name.c_str(), kModePuzzle);
    Part* trap = FirstPart(Sim(), kListBin);
    ASSERT_NE(trap, nullptr);
    ASSERT_EQ(trap->type, solved.type);
    PlaceAtStart(trap, solved.x, solved.y);
    MovePartToList(Sim(), trap);
    UpdateBounds(Sim(), trap);
    EXPECT_FALSE(Run(kRunLimit)) << "the trap as the bin gives it holds the stroller";
    CopyShippedVolumes(dir_, {"ProgPartDialog.gkv"});
    // The parts dialog sits centred, 400 x 270: its choice bar's next arrow, then OK.
    std::string script = "wait 200\n";
    for (const char* at : {"532 361", "525 403"})
        script += std::string("move ") + at + "\npress left " + at + "\nwait 60\nrelease left " + at +
                  "\nwait 200\n";
    ASSERT_TRUE(platform::test::LoadInputScript(script));
    ProgPartDialogRun(trap);
    EXPECT_FALSE(platform::test::InputPending()) << "the dialog took the whole script";
    EXPECT_EQ(trap->startFrame, solved.startFrame) << "the dialog's first choice is the solution's";
    EXPECT_TRUE(Run(kSolvedBy)) << "the trap set in its dialog does not hold the stroller";
}

// Each category's puzzles as the player gets them (free parts in the bin), each playfield a
// quarter of its size, four to a row, in the category's order: one golden picture per category.
TEST_F(ShippedPuzzlesTest, EachCategoryOnOneContactSheet) {
    constexpr int32_t kShrink = 4, kColumns = 4, kGap = 2;
    constexpr uint16_t kBackground = 0x2104;  // dark grey between the cells
    ASSERT_TRUE(GKGlobalPalette.Load("kog.pal"));
    GKGlobalPalette.AddSystemColors();
    GKGlobalPalette.BuildColorTable();
    GKMemoryBuffer screen(800, 600, 16, GKPixelFormat565);
    for (int32_t category = 0; category < kBuiltInCategories; ++category) {
        SCOPED_TRACE(category);
        std::vector<std::string> names;
        for (int32_t n = 1; GKFileExists(LevelFileName(category, n), false); ++n)
            names.push_back(LevelFileName(category, n));
        ASSERT_FALSE(names.empty());
        OpenLevel(names.front().c_str(), kModePuzzle);
        const int32_t cellW = Sim().context.levelHeader.width / kShrink;
        const int32_t cellH = Sim().context.levelHeader.height / kShrink;
        const int32_t columns = std::min<int32_t>(kColumns, int32_t(names.size()));
        const int32_t rows = (int32_t(names.size()) + kColumns - 1) / kColumns;
        GKMemoryBuffer sheet(columns * (cellW + kGap) + kGap, rows * (cellH + kGap) + kGap, 16,
                             GKPixelFormat565);
        for (int32_t y = 0; y < sheet.Height(); ++y)
            std::fill_n(reinterpret_cast<uint16_t*>(sheet.Pixels() + size_t(y) * sheet.Stride()),
                        sheet.Width(), kBackground);
        for (size_t i = 0; i < names.size(); ++i) {
            OpenLevel(names[i].c_str(), kModePuzzle);
            const GKRect field{0, 0, Sim().context.levelHeader.width, Sim().context.levelHeader.height};
            ASSERT_EQ(field.w / kShrink, cellW) << names[i];
            ASSERT_EQ(field.h / kShrink, cellH) << names[i];
            Sim().draw.playfield.Set(&screen, field);
            Sim().context.SetScrollOrigin(0, 0);
            ClearEraseList(Sim());
            DrawPlayfieldWhole(Sim());
            Sim().draw.playfield.Set(nullptr, {});
            const int32_t x = kGap + int32_t(i % kColumns) * (cellW + kGap);
            const int32_t y = kGap + int32_t(i / kColumns) * (cellH + kGap);
            ShrinkInto(screen, kShrink, sheet, x, y, cellW, cellH);
        }
        char golden[32];
        std::snprintf(golden, sizeof golden, "puzzles_category_%02d", category);
        EXPECT_EQ(png::CompareWithGolden(sheet, golden), "");
    }
}

}  // namespace
