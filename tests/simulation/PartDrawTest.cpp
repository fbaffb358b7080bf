/*
 * Tests the part drawing pass and the helpers around it on the fixture's screen. Most tests
 * install a recording Draw handler on one built box type, set each part's redrawCode, run
 * DrawAllParts as a full pass (argument 1) or a partial pass (argument 0), then check the codes
 * left behind, the draw calls per part and layer, the mute flag or screen pixels. The rest cover
 * colour selection, part colour lookup, tile frame order, the tile-run contract check, triangle
 * filling and the input-release wait loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKInputState.h"
#include "graphics/GKAnimWriter.h"
#include "graphics/GKPalette.h"
#include "simulation/draw/ConvexFill.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/draw/PartColours.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/draw/TiledDraw.h"
#include "simulation/edit/InputRelease.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/DrawTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Counts the Draw calls of each part, by layer.
struct DrawCounter {
    // The calls vector is static so the plain function in Draw can record without captured state;
    // it outlives each test, so SetUp clears it.
    static inline std::vector<std::pair<const Part*, int32_t>> calls;
    // Records calls in the order they are made, so calls[0] is the first layer drawn.
    static void Draw(SimWorld&, Part* part, int32_t layer) { calls.push_back({part, layer}); }
    // Counts one part's calls across all layers; a two-layer type drawn once in a frame gives 2.
    static int32_t Of(const Part* part) {
        int32_t n = 0;
        for (auto& c : calls) n += c.first == part;
        return n;
    }
};

class PartDraw : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Without this clear, calls recorded by an earlier test would be counted here.
        DrawCounter::calls.clear();
        // Every test that places `box` records through DrawCounter unless it replaces the handler.
        box = TypeBuilder(40).Box(10, 10).Moving().Build();
        PartType(Sim(), box).Draw = DrawCounter::Draw;
    }
    int32_t box = 0;
};

TEST_F(PartDraw, AFullRedrawZeroesEveryCode) {
    Part* a = Place(box, 10, 10);
    Part* b = Place(box, 40, 10);
    // A full pass draws each part once and clears its code whatever its value, and a part whose
    // code is already 0 is still drawn.
    a->redrawCode = 65;
    b->redrawCode = 0;
    DrawAllParts(Sim(), 1);
    EXPECT_EQ(a->redrawCode, 0);
    EXPECT_EQ(b->redrawCode, 0);
    EXPECT_EQ(DrawCounter::Of(a), 1);
    EXPECT_EQ(DrawCounter::Of(b), 1);
}

TEST_F(PartDraw, CodeTwoDrawsOnTwoPartialFrames) {
    Part* a = Place(box, 10, 10);
    a->redrawCode = 2;
    // Code 2 is drawn on the first two partial frames; the third finds 0 and skips the part, so
    // the count is 2.
    for (int32_t frame = 0; frame < 3; ++frame) DrawAllParts(Sim(), 0);
    EXPECT_EQ(DrawCounter::Of(a), 2);
    EXPECT_EQ(a->redrawCode, 0);
}

TEST_F(PartDraw, CodeSixtyFourNeverBorrowsIntoItsMark) {
    Part* a = Place(box, 10, 10);
    // A partial frame leaves 64 as it is, and only the erase marking below brings it to 0.
    a->redrawCode = 64;
    DrawAllParts(Sim(), 0);
    EXPECT_EQ(a->redrawCode, 64);
    MarkPartsUnderErase(Sim());
    EXPECT_EQ(a->redrawCode, 0);
}

TEST_F(PartDraw, ATwoLayerTypeDrawsInBoth) {
    // The expectations below require layer[0]'s value to be drawn before layer[1]'s, not the
    // layers in numeric order.
    PartType(Sim(), box).layer[0] = 7;
    PartType(Sim(), box).layer[1] = 2;
    Part* a = Place(box, 10, 10);
    a->redrawCode = 1;
    DrawAllParts(Sim(), 0);
    ASSERT_EQ(DrawCounter::calls.size(), 2u);
    EXPECT_EQ(DrawCounter::calls[0].second, 7);
    EXPECT_EQ(DrawCounter::calls[1].second, 2);
}

// Whether each draw ran with the frame sounds muted.
struct MuteRecorder {
    static inline std::vector<std::pair<const Part*, bool>> calls;
    static void Draw(SimWorld& world, Part* part, int32_t) {
        // Stores the mute flag as each Draw call saw it.
        calls.push_back({part, world.draw.muteFrameSounds});
    }
};

// Gives the type an animation of one frame that starts a sound, or one that plays none.
void GiveAnimation(int32_t type, bool sounding) {
    GKAnimSource anim;
    anim.width = anim.height = 10;
    GKAnimSource::Frame f;
    f.w = f.h = 10;
    // Frames without commands play nothing, so only the sounding variant makes PlaysSounds true.
    if (sounding) f.commands = {GKAnimSound, 3001};
    anim.frames.push_back(f);
    // The directory is made once per process; including the type and variant in the file name
    // keeps the two files apart.
    static const std::string dir = testenv::MakeTempDir("sounding");
    const std::string name = dir + "/" + (sounding ? "SOUNDING" : "SILENT") + std::to_string(type) + ".gka";
    ASSERT_TRUE(GKWriteAnim(name.c_str(), anim));
    KogAnim*& slot = Sim().partAnims[type];
    // Releases the earlier animation before the slot is overwritten, since the test switches one
    // type between the two variants.
    if (slot) slot->Remove();
    slot = LoadKogAnim(name.c_str());
    ASSERT_NE(slot, nullptr);
    // The mute expectations depend on this matching, so the test stops here if it does not.
    ASSERT_EQ(slot->PlaysSounds(), sounding);
}

// A part whose animation plays no sound has nothing to mute: it is drawn as it comes.
TEST_F(PartDraw, APartDrawnTwiceInAFrameRunsItsSoundsOnlyTheFirstTime) {
    PartType(Sim(), box).layer[0] = 7;
    PartType(Sim(), box).layer[1] = 2;
    PartType(Sim(), box).Draw = MuteRecorder::Draw;
    std::vector<Part*> parts;
    // Places 150 parts in a grid 30 columns wide at a 12-pixel pitch; for example, i = 31 goes to
    // (22, 22).
    for (int32_t i = 0; i < 150; ++i) parts.push_back(Place(box, 10 + i % 30 * 12, 10 + i / 30 * 12));
    for (bool sounding : {true, false}) {
        SCOPED_TRACE(sounding ? "sounding" : "silent");
        GiveAnimation(box, sounding);
        for (int32_t frame = 0; frame < 2; ++frame) {
            MuteRecorder::calls.clear();
            for (Part* p : parts) p->redrawCode = 1;
            DrawAllParts(Sim(), 0);
            // Two layers for each part give 300 calls per frame.
            ASSERT_EQ(MuteRecorder::calls.size(), 2 * parts.size());
            for (Part* p : parts) {
                std::vector<bool> muted;
                for (auto& [part, m] : MuteRecorder::calls)
                    if (part == p) muted.push_back(m);
                // Each part's first draw is unmuted, and its second is muted only when its
                // animation sounds, on both frames.
                EXPECT_EQ(muted, (std::vector<bool>{false, sounding})) << "frame " << frame;
            }
        }
    }
}

TEST_F(PartDraw, HiddenAndOutOfPlayPartsAreNotDrawn) {
    Part* hidden = Place(box, 10, 10);
    Part* away = Place(box, 40, 10);
    hidden->shapeFlags |= kShapeHidden;
    away->playFlags |= kPlayOutOfPlay;
    DrawAllParts(Sim(), 1);
    EXPECT_TRUE(DrawCounter::calls.empty());
}

TEST_F(PartDraw, APartUnderEraseIsClippedToEachRestoredRectangle) {
    // Paints a 40 x 40 image in palette index 9, so visible pixels can be matched against that
    // palette colour.
    Paint(box, {{0, 0, 40, 40}}, 9);
    PartType(Sim(), box).Draw = DefaultDraw;
    Part* a = Place(box, 100, 100);
    // Erase rectangles are given in screen coordinates, so the playfield offset is added to the
    // part's position.
    AddEraseRect(Sim(), {100 + field.x, 100 + field.y, 10, 10}, 3);
    AddEraseRect(Sim(), {130 + field.x, 130 + field.y, 10, 10}, 3);
    for (int i = 0; i < 3; ++i) {
        MarkPartsUnderErase(Sim());
        EraseBackground(Sim());
    }
    // Three rounds of marking and erasing leave code 65, the value the full-pass test above starts
    // from.
    EXPECT_EQ(a->redrawCode, 65);
    DrawAllParts(Sim(), 0);
    uint16_t paint = GKGlobalPalette.colorTable[9];
    EXPECT_EQ(screen->At(100 + field.x, 100 + field.y), paint);
    EXPECT_EQ(screen->At(139 + field.x, 139 + field.y), paint);
    // (120, 120) lies inside the painted image but between the two erase rectangles, so the
    // clipped draw must not reach it.
    EXPECT_NE(screen->At(120 + field.x, 120 + field.y), paint) << "outside both rectangles";
}

TEST_F(PartDraw, SelectColourFollowsTheColourNumbers) {
    // Each row gives the number passed, the index SelectColour returns, and draw.colour
    // afterwards; rows run in order because the current colour carries over to the next row.
    struct Row {
        int32_t n, index, current;
    };
    // clang-format off
    const Row rows[] = {
        {0, 20, 20}, {1, 16, 16}, {15, 30, 30}, {16, 16, 16}, {132, 132, 132}, {-5, 5, 5},
        {kCurrentColour, 20, 20},  // the current 5 (after -5) is a colour number again
        {300, 300, 20},            // not a palette index: the current colour stays
    };
    // clang-format on
    for (const Row& r : rows) {
        EXPECT_EQ(SelectColour(Sim(), r.n), r.index) << r.n;
        EXPECT_EQ(Sim().draw.colour, r.current) << r.n;
    }
}

TEST_F(PartDraw, PartColoursByChoiceAndByColour) {
    Part* a = Place(box, 10, 10);
    EXPECT_EQ(SetPartColour(a, 4), 0);
    // Choice 4 stores 25 in value; the RGB lookups below read value.
    EXPECT_EQ(a->value, 25);
    EXPECT_EQ(GetPartColourRGB(a, -1), 0x01CF0083u);
    a->value = 179;  // listed with entry 9
    EXPECT_EQ(GetPartColourRGB(a, -1), 0x01EBB39Fu);
    a->value = 200;  // not listed
    EXPECT_EQ(GetPartColourRGB(a, -1), 0u);
    EXPECT_EQ(FindPartColour(0x0100A300), 14);
    EXPECT_EQ(FindPartColour(0x01123456), kNoPartColour);
    EXPECT_EQ(FindPartColour(GKPixelColor(GKPackPixel(0xFF, 0xFF, 0xFF, GKPixelFormat565))), 38);
    // Overwrites palette entry 77 so that looking it up by index must match a listed part colour.
    GKGlobalPalette.entries[77] = {0x00, 0xD7, 0x00, 0};
    EXPECT_EQ(FindPartColour(77), 15);
    EXPECT_EQ(GetPartColourEntry(33), 0x01000000u);
}

TEST_F(PartDraw, TileFramesRepeatTheMiddleOfTheRun) {
    struct Row {
        // TileFrame(10, length, k, count) gives the frame for tile k of a run of count. With
        // length 4 and count 5 it gives 10, then the middle frames 11, 12, 11 in turn, then the
        // last frame 13.
        int32_t length, count;
        std::vector<int32_t> frames;
    };
    const Row rows[] = {
        {4, 1, {10}},
        {4, 2, {10, 13}},
        {4, 5, {10, 11, 12, 11, 13}},
        {3, 4, {10, 11, 11, 12}},
        {2, 4, {10, 10, 10, 11}},  // no middle frame: the first repeats
        {1, 3, {10, 10, 10}},
    };
    for (const Row& r : rows) {
        std::vector<int32_t> got;
        for (int32_t k = 0; k < r.count; ++k) got.push_back(TileFrame(10, r.length, k, r.count));
        EXPECT_EQ(got, r.frames) << r.length << " x " << r.count;
    }
}

// A tiled part's runs across and down each need a middle frame, or the contract check names them.
TEST_F(PartDraw, TileRunsShorterThanThreeFramesAreNamed) {
    // Counts only the complaints that mention tile runs and ignores any other faults.
    auto tileFaults = [] {
        int32_t n = 0;
        for (const std::string& fault : CheckPartTypeNeeds(Sim(), 1, nullptr))
            n += fault.find("tile run") != std::string::npos;
        return n;
    };
    // With six frames and runs starting at frames 0 and 3, each run has three frames. With five
    // frames the run down has two, and with four frames and runs at 0 and 2, both runs have two.
    Paint(1, std::vector<GKRect>(6, GKRect{0, 0, 16, 16}), 20, {{0, 1}, {3, 2}});
    EXPECT_EQ(tileFaults(), 0);
    Paint(1, std::vector<GKRect>(5, GKRect{0, 0, 16, 16}), 20, {{0, 1}, {3, 2}});
    EXPECT_EQ(tileFaults(), 1) << "down has two frames";
    Paint(1, std::vector<GKRect>(4, GKRect{0, 0, 16, 16}), 20, {{0, 1}, {2, 2}});
    EXPECT_EQ(tileFaults(), 2);
}

TEST_F(PartDraw, ATriangleFillsTheSamePixelsInEitherWinding) {
    const IntPoint clockwise[3] = {{100, 50}, {160, 120}, {40, 100}};
    const IntPoint counter[3] = {{100, 50}, {40, 100}, {160, 120}};
    FillTriangle(clockwise, 0xF800);
    GKMemoryBuffer first(800, 600, 16, GKPixelFormat565);
    // Starts the second buffer at 0 like the screen, so only the triangle's pixels can differ.
    first.FillRaw(0);
    GKBuffer::SelectBuffer(&first);
    FillTriangle(counter, 0xF800);
    // Selects the screen again, so the later fills and reads go to it.
    GKBuffer::SelectBuffer(screen.get());
    EXPECT_EQ(FieldDifferences(first), 0);
    EXPECT_EQ(screen->At(100, 80), 0xF800u);
    // (100, 49) is one row above the apex at (100, 50), so it stays unfilled.
    EXPECT_EQ(screen->At(100, 49), 0u);
    // Two equal points and a third on the same column enclose no area, so nothing is drawn.
    ConvexPolygon flat{3, {{10, 10}, {10, 10}, {10, 30}}};  // no width
    FillConvexPolygon(flat, 0x1F);
    EXPECT_EQ(screen->At(10, 20), 0u);
}

}  // namespace

// The pump runs at 20 until no mouse button and none of the keys the latch watches (Ctrl, Alt,
// Shift, right Alt) is down; a press already released and a repeat bit are nothing held.
TEST_F(PartDraw, WaitForInputReleasePumpsWhileAButtonOrAWatchedKeyIsDown) {
    struct Case {
        const char* name;
        uint32_t left, right, middle, modifiers;
        int32_t pumps;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing held",            0,   0,   0,   0,             0},
        {"the left button down",    0x1, 0,   0,   0,             3},
        {"the right button held",   0,   0x9, 0,   0,             3},
        {"the middle button down",  0,   0,   0x1, 0,             3},
        {"a press let go",          0x2, 0,   0,   0,             0},
        {"Ctrl",                    0,   0,   0,   GKModCtrl,     3},
        {"Alt",                     0,   0,   0,   GKModAlt,      3},
        {"Shift",                   0,   0,   0,   GKModShift,    3},
        {"right Alt",               0,   0,   0,   GKModRightAlt, 3},
        {"only the repeat bit",     0,   0,   0,   GKModRepeat,   0},
    };
    // clang-format on
    static int32_t pumps = 0, rate = 0;
    // The third frame lets everything go.
    Sim().hooks.pumpCurrentLoop = [](int32_t r) {
        // Records the rate and clears all input on the third call, so every held case pumps
        // exactly three times.
        rate = r;
        if (++pumps == 3) GKInputState = {};
    };
    for (const Case& c : cases) {
        // The counters are statics because the hook lambda captures nothing; they are reset before
        // each case.
        pumps = rate = 0;
        GKInputState = {};
        GKInputState.left = c.left;
        GKInputState.right = c.right;
        GKInputState.middle = c.middle;
        GKInputState.modifiers = c.modifiers;
        WaitForInputRelease(Sim());
        EXPECT_EQ(pumps, c.pumps) << c.name;
        // A case that never pumps leaves rate at 0, so the rate is checked only when a pump ran.
        if (c.pumps) {
            EXPECT_EQ(rate, 20) << c.name;
        }
    }
    // Restores the global input state and the hook so that later tests do not inherit them.
    GKInputState = {};
    Sim().hooks.pumpCurrentLoop = nullptr;
}
