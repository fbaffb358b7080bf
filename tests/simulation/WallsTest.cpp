/*
 * Checks how walls find the walls they join and record the corner codes, how thick walls are inset
 * by their mirroring, how walls and four-length parts keep their sizes and outlines when resized,
 * and how walls and scenery are drawn. The Walls fixture paints images for types 1 and 118 before
 * each test and then resets the type state. WallAt builds a part in a fixed order: size and flips,
 * then Resized, then RefreshShape, then UpdateBounds, so the bounds come from the final shape.
 * Tests that loop over cases free both parts at the end of each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GKAnimWriter.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKMemoryBuffer.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/draw/WallJoins.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/DrawState.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/DrawTestFixture.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"

namespace {

// Fixture for the wall tests; its SetUp gives the thin wall (type 1) and the thick wall (type 118)
// images before any test places one.
class Walls : public DrawTest {
protected:
    // A wall of the type at (x, y) sized w x h.
    Part* WallAt(int32_t type, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t flips = 0) {
        Part* p = Place(type, x, y);
        p->width = w;
        p->height = h;
        p->shapeFlags |= flips;
        // Resized runs before RefreshShape because it may change the size just set; the resizing
        // test shows a horizontal type 1 wall keeping its height of 16. UpdateBounds runs last,
        // once the shape is final.
        PartType(Sim(), type).Resized(Sim(), p);
        PartType(Sim(), type).RefreshShape(Sim(), p);
        UpdateBounds(Sim(), p);
        return p;
    }
    // Tiles 0-2 across, 3-5 down, the twelve corners from 6 (thick wall: its corner at sequence 3).
    void PaintWalls() {
        // Type 1 gets eighteen 16 x 16 rects and type 118 gets seven 32 x 32 rects; the sequence
        // pairs are the same for both.
        std::vector<GKRect> tiles(18, GKRect{0, 0, 16, 16});
        Paint(1, tiles, 20, {{0, 1}, {3, 2}, {6, 3}});
        std::vector<GKRect> thick(7, GKRect{0, 0, 32, 32});
        Paint(118, thick, 60, {{0, 1}, {3, 2}, {6, 3}});
        // Runs once, after both types are painted.
        PartTypeState::ResetAll(Sim());
    }
    void SetUp() override {
        DrawTest::SetUp();
        PaintWalls();
    }
};

// Wall at (100, 200), 64 x 16, spans x 100-163 and y 200-215. A neighbour at x 84 that is 16 wide
// ends at x 99, against the left end. If its top is at 200 the code is 1. If it is at y 152 and 64
// high, its bottom is 215, level with the wall's bottom, giving 5; otherwise 3. At x 164 it
// touches the right end and goes in value2 as 2, 6 or 4. A vertical wall uses 7/9/8 above and
// 10/12/11 below.
TEST_F(Walls, JoinCodesByWhereTheNeighbourLies) {
    struct Case {
        const char* name;
        int32_t x, y, w, h;      // the wall
        int32_t nx, ny, nw, nh;  // its neighbour
        // The expected codes: first for the wall's left or top end, second for its right or bottom
        // end.
        int32_t first, second;
    };
    // clang-format off
    const Case cases[] = {
        {"tops level at the left end",        100, 200, 64, 16,   84, 200, 16, 64,  1, 0},
        {"bottoms level at the left end",     100, 200, 64, 16,   84, 152, 16, 64,  5, 0},
        {"neither level at the left end",     100, 200, 64, 16,   84, 180, 16, 64,  3, 0},
        {"tops level at the right end",       100, 200, 64, 16,  164, 200, 16, 64,  0, 2},
        {"bottoms level at the right end",    100, 200, 64, 16,  164, 152, 16, 64,  0, 6},
        {"neither level at the right end",    100, 200, 64, 16,  164, 190, 16, 64,  0, 4},
        {"lefts level above",                 200, 100, 16, 64,  200,  84, 64, 16,  7, 0},
        {"rights level above",                200, 100, 16, 64,  152,  84, 64, 16,  9, 0},
        {"neither level above",               200, 100, 16, 64,  180,  84, 64, 16,  8, 0},
        {"lefts level below",                 200, 100, 16, 64,  200, 164, 64, 16,  0, 10},
        {"rights level below",                200, 100, 16, 64,  152, 164, 64, 16,  0, 12},
        {"neither level below",               200, 100, 16, 64,  190, 164, 64, 16,  0, 11},
        {"a wall of the same direction",      100, 200, 64, 16,   36, 200, 64, 16,  0, 0},
        {"one pixel short of the end",        100, 200, 64, 16,   67, 200, 16, 64,  0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Part* wall = WallAt(1, c.x, c.y, c.w, c.h);
        // The neighbour is type 46, not the wall's type 1, and it still joins in the rows that
        // expect a code.
        Part* other = WallAt(46, c.nx, c.ny, c.nw, c.nh);
        // JoinWalls returns 1 when it set either end's code and 0 when it set neither.
        EXPECT_EQ(JoinWalls(Sim(), wall), c.first || c.second) << c.name;
        EXPECT_EQ(wall->value, c.first) << c.name;
        EXPECT_EQ(wall->value2, c.second) << c.name;
        // Both parts are freed so that a neighbour from one case is not present when the next case
        // joins its wall.
        for (Part* p : {wall, other}) {
            UnlinkPart(Sim(), p);
            FreePart(Sim(), p);
        }
    }
}

// A neighbour is skipped if it is hidden or if its kPlayJoiningWall flag is cleared. A null part
// makes JoinWalls join every joining wall.
TEST_F(Walls, OnlyJoiningWallsInPlayAreFound) {
    Part* wall = WallAt(1, 100, 200, 64, 16);
    // Placed as in the first case of the table, against the left end with the tops level, so it
    // gives code 1 once it counts.
    Part* other = WallAt(1, 84, 200, 16, 64);
    other->shapeFlags |= kShapeHidden;
    EXPECT_EQ(JoinWalls(Sim(), wall), 0);
    other->shapeFlags &= ~kShapeHidden;
    other->playFlags &= ~kPlayJoiningWall;
    EXPECT_EQ(JoinWalls(Sim(), wall), 0);
    EXPECT_EQ(JoinWalls(Sim(), other), 0) << "a wall that does not join keeps no corners";
    other->playFlags |= kPlayJoiningWall;
    EXPECT_EQ(JoinWalls(Sim(), nullptr), 1) << "with no part every joining wall is joined";
    // The left end's code, set by the null-part call.
    EXPECT_EQ(wall->value, 1);
}

// Thick walls (type 118) join only against the faces their mirroring allows. Unmirrored wall at x
// 100, 96 wide, spans 100-195. A neighbour at 68 that is 32 wide ends at 99 and touches the left
// end. At 67 it ends at 98, leaving a one-pixel gap, so nothing joins. At the left end only an
// unmirrored neighbour joins. At the right end (x 196) only a mirrored one joins: code 2 for an
// unmirrored wall, 6 when both are mirrored. A mirrored wall joins where the bottoms are level: y
// 136 + 96 - 1 = 231 = 200 + 32 - 1.
TEST_F(Walls, ThickWallsJoinEdgeToEdgeWithTheirMirroring) {
    struct Case {
        const char* name;
        int32_t x, y, w, h;
        uint32_t flips;
        int32_t nx, ny, nw, nh;
        uint32_t nflips;
        int32_t first, second;
    };
    constexpr uint32_t M = kShapeMirrorY;
    // clang-format off
    const Case cases[] = {
        {"left, tops level",             100, 200, 96, 32, 0,  68, 200, 32, 96, 0,  1, 0},
        {"left, mirrored, bottoms level", 100, 200, 96, 32, M,  68, 136, 32, 96, 0,  5, 0},
        {"left neighbour mirrored",      100, 200, 96, 32, 0,  68, 200, 32, 96, M,  0, 0},
        {"left, one pixel apart",        100, 200, 96, 32, 0,  67, 200, 32, 96, 0,  0, 0},
        {"right, mirrored neighbour",    100, 200, 96, 32, 0, 196, 200, 32, 96, M,  0, 2},
        {"right, both mirrored",         100, 200, 96, 32, M, 196, 136, 32, 96, M,  0, 6},
        {"right, one pixel apart",       100, 200, 96, 32, 0, 197, 200, 32, 96, M,  0, 0},
        {"above, lefts level",           200, 100, 32, 96, 0, 200,  68, 96, 32, 0,  7, 0},
        {"above, mirrored, rights level", 200, 100, 32, 96, M, 136,  68, 96, 32, 0,  9, 0},
        {"below, mirrored neighbour",    200, 100, 32, 96, 0, 200, 196, 96, 32, M,  0, 10},
        {"below, both mirrored",         200, 100, 32, 96, M, 136, 196, 96, 32, M,  0, 12},
        {"a thin wall does not count",   100, 200, 96, 32, 0,  68, 200, 32, 96, 0,  0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The thin row has the same geometry as the first row. Only the neighbour's type (1
        // instead of 118) changes, and the expected codes drop to 0.
        bool thin = std::string(c.name).find("thin") != std::string::npos;
        Part* wall = WallAt(118, c.x, c.y, c.w, c.h, c.flips);
        Part* other = WallAt(thin ? 1 : 118, c.nx, c.ny, c.nw, c.nh, c.nflips);
        JoinWalls(Sim(), wall);
        EXPECT_EQ(wall->value, c.first) << c.name;
        EXPECT_EQ(wall->value2, c.second) << c.name;
        for (Part* p : {wall, other}) {
            UnlinkPart(Sim(), p);
            FreePart(Sim(), p);
        }
    }
}

// For 96 x 32 unmirrored, the third outline point is at y 28, three pixels above the bottom edge
// at 31. Mirrored, the first point moves down to y 3 and the third reaches 31, so the inset moves
// to the top. Vertical walls move the inset between the right (x 28) and the left (x 3) in the
// same way.
TEST_F(Walls, TheThickWallIsInsetOnTheSideItsMirroringChooses) {
    struct Case {
        int32_t w, h;
        uint32_t flips;
        OutlinePoint first, third;
    };
    const Case cases[] = {{96, 32, 0, {0, 0, 0}, {95, 28, 0}},
                          {96, 32, kShapeMirrorY, {0, 3, 0}, {95, 31, 0}},
                          {32, 96, 0, {0, 0, 0}, {28, 95, 0}},
                          {32, 96, kShapeMirrorY, {3, 0, 0}, {31, 95, 0}}};
    for (const Case& c : cases) {
        Part* wall = WallAt(118, 100, 100, c.w, c.h, c.flips);
        // The wall uses its own outline buffer, so the inset is written into ownOutline.
        ASSERT_EQ(wall->outline, wall->ownOutline);
        EXPECT_EQ(wall->outline[0].x, c.first.x) << c.w << "x" << c.h << " " << c.flips;
        EXPECT_EQ(wall->outline[0].y, c.first.y) << c.w << "x" << c.h << " " << c.flips;
        EXPECT_EQ(wall->outline[2].x, c.third.x) << c.w << "x" << c.h << " " << c.flips;
        EXPECT_EQ(wall->outline[2].y, c.third.y) << c.w << "x" << c.h << " " << c.flips;
    }
}

// The edit action chooses which side is the thickness. Resizing from the right to 80 x 40 snaps
// the height back to 16 and puts the corner at (79, 15). Resizing from the bottom to a height of
// 96 sets the width to 16 and boxH to 96.
TEST_F(Walls, ResizingKeepsTheThicknessAndWritesNoOutlineAPartLacks) {
    Part* wall = WallAt(1, 100, 100, 64, 16);
    Sim().editAction = kResizeRight;
    wall->width = 80;
    wall->height = 40;
    PartType(Sim(), 1).Resized(Sim(), wall);
    EXPECT_EQ(wall->height, 16);
    EXPECT_EQ(wall->outline[2].x, 79);
    EXPECT_EQ(wall->outline[2].y, 15);
    Sim().editAction = kResizeBottom;
    // With no outline set, Resized leaves ownOutline as it was, including the marker (7, 7).
    wall->outline = nullptr;
    wall->ownOutline[2] = {7, 7, 0};
    wall->height = 96;
    PartType(Sim(), 1).Resized(Sim(), wall);
    EXPECT_EQ(wall->width, 16);
    EXPECT_EQ(wall->boxH, 96);
    EXPECT_EQ(wall->ownOutline[2].x, 7) << "nothing is written without an outline";
}

// Type 2 has boxes 16, 32, 48 and 64 wide for frames 0-3. The ramps are placed as type 101 and
// checked against type 2's outline frames. A width of 48 picks frame 2; mirrored, the outline is
// frame 6 (2 + 4). A width of 0 clamps to frame 0, and 640 clamps to frame 3. A width of -32 with
// mirroring gives frame 0 with outline 4.
TEST_F(Walls, AFourLengthPartTakesItsLengthFromItsWidthWithinTheFour) {
    TypeBuilder(2)
        .Wedge(64, 32)
        .Frames(4)
        .Variants(kPartVariantX)
        .Boxes({{0, 0, 16, 32}, {0, 0, 32, 32}, {0, 0, 48, 32}, {0, 0, 64, 32}})
        .Build();
    // Runs after the type is built and before any part of it is placed.
    PartType(Sim(), 2).SetUp(Sim(), nullptr);
    struct Case {
        int32_t width;
        bool mirrored;
        int32_t frame, outlineFrame;
    };
    const Case cases[] = {{48, false, 2, 2}, {48, true, 2, 6},   {16, false, 0, 0},
                          {0, false, 0, 0},  {640, false, 3, 3}, {-32, true, 0, 4}};
    for (const Case& c : cases) {
        Part* ramp = Place(101, 100, 100);
        ramp->width = c.width;
        // Flipped before Resized, so the chosen outline comes from the mirrored half.
        if (c.mirrored) PartType(Sim(), 101).Flip(Sim(), ramp, kFlipX);
        PartType(Sim(), 101).Resized(Sim(), ramp);
        EXPECT_EQ(ramp->frame, c.frame) << c.width;
        EXPECT_EQ(ramp->outline, PartType(Sim(), 2).outlines->Frame(c.outlineFrame)) << c.width;
    }
    Part* ramp = Place(2, 100, 100);
    ramp->frame = 9;  // as a level file may give it
    // Frame 9 lies outside frames 0-3.
    PartType(Sim(), 2).RefreshShape(Sim(), ramp);
    EXPECT_EQ(ramp->outline, nullptr) << "a length outside the four has no outline";
}

// The screen-copy list as a frame that restores the whole playfield has it.
class WholeFieldCopy {
public:
    // The rectangle's corners are inclusive. A field 200 wide from x 0 gives x2 = 199.
    explicit WholeFieldCopy(const GKRect& field) {
        node_.x1 = field.x, node_.y1 = field.y, node_.x2 = field.x + field.w - 1,
        node_.y2 = field.y + field.h - 1;
        Sim().draw.screenCopyList = &node_;
    }
    // Clears the pointer so that no later draw reads node_ after the object is gone.
    ~WholeFieldCopy() { Sim().draw.screenCopyList = nullptr; }

private:
    EraseRect node_;
};

// Draws the whole playfield, then the wall corners, and compares the screen with a stored image;
// an empty string from CompareWithGolden means they match.
TEST_F(Walls, AWalledBoxWithItsCorners) {
    MakeScreen(200, 160, {0, 0, 200, 160});
    WallAt(1, 48, 16, 112, 16);   // top
    WallAt(1, 48, 128, 112, 16);  // bottom
    WallAt(1, 32, 16, 16, 128);   // left: its top level with the top wall's
    WallAt(1, 160, 16, 16, 128);  // right
    WallAt(118, 64, 64, 64, 32);  // a thick ledge inside
    // Joined before drawing so that the corner codes are set when DrawWallJoins reads them.
    JoinWalls(Sim(), nullptr);
    DrawPlayfieldWhole(Sim());
    {
        WholeFieldCopy copy(field);
        // Only fixed-list parts with kPlayJoiningWall get corners. DrawWallJoins runs while the
        // whole-field copy node is installed.
        for (Part* p : Parts(Sim(), kListFixed))
            if (p->playFlags & kPlayJoiningWall) DrawWallJoins(Sim(), p);
    }
    EXPECT_EQ(png::CompareWithGolden(*screen, "walled_box"), "");
}

// The layers draw puzzle scenery with option 0x2; scenery draws itself with 0x4.
constexpr uint32_t kShowScenery = 0x2 | 0x4;

// The screen's pixels, row by row.
std::vector<uint32_t> Pixels(const GKMemoryBuffer& b) {
    // Row-major order, so pixel (x, y) is at index y * Width + x.
    std::vector<uint32_t> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) out.push_back(b.At(x, y));
    return out;
}

// A tile of 12 x 10 in one colour with a 4 x 3 spot of another at (2, 2), so a pattern shows.
void PaintSpottedTile(int32_t type) {
    // Counts the calls so that each tile is written to a new file name, and no file that is
    // already loaded gets overwritten.
    static int32_t painted = 0;
    GKAnimSource anim;
    anim.width = 12;
    anim.height = 10;
    GKAnimSource::Frame f;
    f.w = 12, f.h = 10;
    // A full 12 x 10 fill, then the 4 x 3 spot at (2, 2) in a second colour.
    f.commands = {GKAnimRectangle, 0, 0, 12, 10, 90, uint16_t(kAnimFillBit | 90),
                  GKAnimRectangle, 2, 2, 4,  3,  91, uint16_t(kAnimFillBit | 91)};
    anim.frames.push_back(f);
    // The directory is created once and shared by every call.
    static const std::string dir = testenv::MakeTempDir("tile");
    std::string name = dir + "/TILE" + std::to_string(++painted) + ".gka";
    ASSERT_TRUE(GKWriteAnim(name.c_str(), anim));
    KogAnim*& slot = Sim().partAnims[type];
    // Any animation already loaded for the type is removed before the slot takes the new one.
    if (slot) slot->Remove();
    slot = LoadKogAnim(name.c_str());
}

// First draws with no options as the baseline. With both option bits the screen changes. With bit
// 0x4 cleared the screen matches the baseline again, so 0x2 alone draws none of the scenery.
TEST_F(Walls, SceneryNeedsTheSceneryOption) {
    PaintSpottedTile(205);  // an id sharing 121's record, with an animation of its own
    Place(205, 40, 40);
    Part* block = Place(127, 100, 40);
    EXPECT_EQ(block->boxW, 48);
    DrawPlayfieldWhole(Sim());
    std::vector<uint32_t> without = Pixels(*screen);
    Sim().context.SetGameOptions(kShowScenery);
    DrawPlayfieldWhole(Sim());
    EXPECT_NE(Pixels(*screen), without) << "with the option the scenery shows";
    EXPECT_EQ(block->value, 5) << "a block of colour 0 shows colour 5";
    Sim().context.SetGameOptions(kShowScenery & ~0x4u);
    DrawPlayfieldWhole(Sim());
    EXPECT_EQ(Pixels(*screen), without) << "without it nothing of the scenery is drawn";
}

// Before the move the scenery spans x 20-83 and y 20-67; after it, x 25-88 and y 25-72. Inside the
// overlap (x 25-83, y 25-67) every pixel must stay the same, so the tiles are aligned to the
// screen, not to the part. The edges still change.
TEST_F(Walls, TiledSceneryKeepsItsPatternOnTheScreenWhenMoved) {
    MakeScreen(120, 90, {0, 0, 120, 90});
    Sim().context.SetGameOptions(kShowScenery);
    PaintSpottedTile(121);
    Part* s = Place(121, 20, 20);
    s->width = 64;
    s->height = 48;
    PartType(Sim(), 121).Resized(Sim(), s);
    DrawPlayfieldWhole(Sim());
    std::vector<uint32_t> before = Pixels(*screen);
    s->x += 5;
    s->y += 5;
    // Bounds are updated so that the redraw uses the moved position.
    UpdateBounds(Sim(), s);
    DrawPlayfieldWhole(Sim());
    std::vector<uint32_t> after = Pixels(*screen);
    for (int32_t y = 25; y < 68; ++y)
        for (int32_t x = 25; x < 84; ++x)
            ASSERT_EQ(after[y * 120 + x], before[y * 120 + x]) << "the pattern moved at " << x << "," << y;
    EXPECT_NE(after, before) << "cut at its new edges";
    EXPECT_EQ(png::CompareWithGolden(*screen, "scenery_moved"), "");
}

}  // namespace
