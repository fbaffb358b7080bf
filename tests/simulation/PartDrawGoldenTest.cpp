// Pictures of the playfield's line, fill and editor drawing, compared with tests/golden/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GKAnim.h"
#include "graphics/GKAnimWriter.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTableWriter.h"
#include "graphics/GKColor.h"
#include "simulation/draw/ConvexFill.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/DrawTestFixture.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"

namespace {

uint16_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return GKPackPixel(r, g, b, GKPixelFormat565); }

class PartDrawGolden : public DrawTest {
protected:
    void TearDown() override {
        DrawState& s = Sim().draw;
        if (s.handleIcons) s.handleIcons->Remove();
        if (s.handleDashes) s.handleDashes->Remove();
        s.handleIcons = nullptr;
        s.handleDashes = nullptr;
        DrawTest::TearDown();
    }
    // A playfield of its own size with the background drawn.
    void Field(int32_t w, int32_t h) {
        MakeScreen(w, h, {0, 0, w, h});
        DrawPlayfieldWhole(Sim());
    }
    // Six dashes, 0-2 across (8 x 2) and 3-5 down (2 x 8), each half one colour and half another.
    void LoadDashes() {
        const uint16_t colours[3][2] = {{Rgb(255, 255, 255), Rgb(0, 0, 0)},
                                        {Rgb(255, 220, 0), Rgb(40, 40, 200)},
                                        {Rgb(255, 60, 60), Rgb(255, 255, 255)}};
        std::vector<std::vector<uint16_t>> pixels(6);
        std::vector<GKBitmap> cels(6);
        for (int k = 0; k < 6; ++k) {
            bool down = k >= 3;
            int w = down ? 2 : 8, h = down ? 8 : 2;
            for (int i = 0; i < 16; ++i) {
                int along = down ? i / 2 : i % 8;
                pixels[k].push_back(colours[k % 3][along < 4 ? 0 : 1]);
            }
            cels[k].width = int16_t(w), cels[k].height = int16_t(h), cels[k].bytesPerPixel = 2;
            cels[k].stride = int16_t(w * 2);
            cels[k].pixels = reinterpret_cast<uint8_t*>(pixels[k].data());
            cels[k].flags = kGKBitmap565;
        }
        std::string path = testenv::MakeTempDir("dashes") + "/handles.gkb";
        ASSERT_TRUE(GKWriteBitmapTable(path.c_str(), 16, cels.data(), 6, nullptr));
        Sim().draw.handleDashes = GKBitmapTable::Load(path.c_str(), 0);
        ASSERT_NE(Sim().draw.handleDashes, nullptr);
    }
    // Thirteen icons of 36 x 36, each a two-frame hover loop at its sequence: a square in the
    // icon's colour with a spot that moves on the second frame.
    void LoadIcons() {
        static constexpr uint16_t kSequences[kEditHandleIconCount] = {25, 24, 23, 22, 20, 14, 13,
                                                                      2,  16, 18, 21, 26, 27};
        GKAnimSource anim;
        anim.width = anim.height = 36;
        for (int icon = 0; icon < kEditHandleIconCount; ++icon) {
            for (int step = 0; step < 2; ++step) {
                GKAnimSource::Frame f;
                f.w = f.h = 36;
                uint16_t colour = uint16_t(40 + icon * 13), spot = uint16_t(colour + 100);
                f.commands = {GKAnimRectangle,
                              1,
                              1,
                              34,
                              34,
                              colour,
                              uint16_t(kAnimFillBit | colour),
                              GKAnimRectangle,
                              uint16_t(6 + step * 16),
                              6,
                              8,
                              8,
                              spot,
                              uint16_t(kAnimFillBit | spot)};
                anim.frames.push_back(f);
            }
            anim.sequences.push_back({uint16_t(icon * 2), kSequences[icon]});
        }
        std::string path = testenv::MakeTempDir("icons") + "/handles.gka";
        ASSERT_TRUE(GKWriteAnim(path.c_str(), anim));
        Sim().draw.handleIcons = GKAnim::Load(path.c_str(), nullptr);
        ASSERT_NE(Sim().draw.handleIcons, nullptr);
    }
};

// Rows across and columns down in 132 to 136, then one colour without a table row.
TEST_F(PartDrawGolden, TheThickLineColours) {
    Field(120, 80);
    for (int32_t i = 0; i < 6; ++i) {
        SelectColour(Sim(), 132 + i);
        DrawThickLine(Sim(), 6, 6 + 12 * i, 60, 10 + 12 * i);
        DrawThickLine(Sim(), 70 + 8 * i, 6, 74 + 8 * i, 72);
    }
    EXPECT_EQ(png::CompareWithGolden(*screen, "thick_line_colours"), "");
}

// One triangle given clockwise, then the same counter-clockwise moved right: the same pixels;
// below them a flat-topped one.
TEST_F(PartDrawGolden, TrianglesInBothWindingsAndFlatTopped) {
    Field(140, 100);
    const IntPoint clockwise[3] = {{30, 4}, {60, 44}, {4, 36}};
    const IntPoint counter[3] = {{100, 4}, {74, 36}, {130, 44}};
    const IntPoint flat[3] = {{20, 56}, {110, 56}, {60, 96}};
    FillTriangle(clockwise, Rgb(230, 80, 40));
    FillTriangle(counter, Rgb(230, 80, 40));
    FillTriangle(flat, Rgb(40, 160, 220));
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 70; ++x) ASSERT_EQ(screen->At(x, y), screen->At(x + 70, y)) << x << "," << y;
    EXPECT_EQ(png::CompareWithGolden(*screen, "triangles"), "");
}

// The selection frame at phases 0 to 3 in mode 0, then a part that cannot be dropped (mode 2):
// its cross and the frame in mode 2's dashes.
TEST_F(PartDrawGolden, TheSelectionFrameAtItsPhasesAndTheCross) {
    MakeScreen(260, 70, {0, 0, 260, 70});
    LoadDashes();
    int32_t type = TypeBuilder(52).Box(40, 28).Fixed().Build();
    Paint(type, {{0, 0, 40, 28}}, 70);
    PartType(Sim(), type).Draw = DefaultDraw;
    Part* part = Place(type, 210, 36);
    DrawPlayfieldWhole(Sim());
    for (int32_t phase = 0; phase < 4; ++phase) {
        Sim().draw.selectionPhase = phase;
        DrawSelectionRect(Sim(), {6 + phase * 50, 6, 40, 28}, 0);
    }
    DrawPartDecorations(Sim(), part, 2, 0);
    EXPECT_EQ(png::CompareWithGolden(*screen, "selection_frames"), "");
}

// Handles round three rectangles, each a different set of controls; the hovered icon (the
// right resize handle of the first) has stepped to its second frame.
TEST_F(PartDrawGolden, EditHandlesForSeveralControlSets) {
    Field(420, 200);
    LoadIcons();
    Sim().draw.hoveredHandle = 1;
    const uint32_t sets[3] = {
        kControlResizeX | kControlResizeY | kControlToBin | kControlInfo | kControlLock,
        kControlInFront | kControlMirrorX | kControlProgram,
        kControlGoals | kControlProgramLow | kControlFlips | kControlUnlock,
    };
    for (int pass = 0; pass < 2; ++pass) {  // the second call steps the hovered icon
        Field(420, 200);
        for (int32_t k = 0; k < 3; ++k) {
            GKRect rect{40 + k * 130, 60, 48, 64};
            DrawEditHandles(Sim(), sets[k], &rect);
            if (pass == 0) {
                EXPECT_LT(rect.x, 40 + k * 130) << "grown on the left: " << k;
            }
        }
    }
    EXPECT_EQ(png::CompareWithGolden(*screen, "edit_handles"), "");
}

}  // namespace
