/*
 * Tests GKWinBuffer, a memory buffer that presents into windows of the headless platform backend.
 * Each test sets up the graphics API, and Window creates a visible window with a given rectangle.
 * Presents are checked through test::PresentLog, which records each present's target rectangle,
 * and through test::WindowPicture, which reads back a window's pixels. The tests also cover
 * counted Prepare and Unprepare calls, the realized window palette, and GKWinBufferManager
 * clearing window buffers from the circular buffer list.
 */
#include <gtest/gtest.h>

#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Screen.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "tests/graphics/GraphicsTestFixture.h"

using namespace platform;

namespace {

class GKWinBufferTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        GKSetUpGraphicsApi();
    }
    void TearDown() override {
        GKResetCurrentBuffer();
        GKReleaseGraphicsApi();
        GraphicsTest::TearDown();
    }
    static WindowId Window(Rect r) {
        WindowDesc d;
        d.style = WS_VISIBLE;
        d.rect = r;
        return NewWindow(d);
    }
};

TEST_F(GKWinBufferTest, AWindowBufferTakesTheClientSizeAnd555) {
    WindowId w = Window({0, 0, 640, 480});
    // A buffer made from a window takes the window's size: 640 pixels of 2 bytes give a stride of
    // 1280, in the 555 layout.
    GKWinBuffer b(w, 16, true);
    EXPECT_EQ(b.Kind(), GKBufferWindow);
    EXPECT_EQ(b.Width(), 640);
    EXPECT_EQ(b.Stride(), 1280);
    EXPECT_EQ(b.GetPixelFormat(), GKPixelFormat555);
    ASSERT_NE(b.Pixels(), nullptr);
    // Depth 0 asks for the screen's depth, and that still yields 2 bytes per pixel.
    GKWinBuffer screenDepth(w, 0, true);  // the screen's depth: window pictures are 16-bit
    EXPECT_EQ(screenDepth.BytesPerPixel(), 2);
    // FromWindow finds the newest buffer made for the window, and window id 0 finds none.
    EXPECT_EQ(GKWinBuffer::FromWindow(w), &screenDepth);  // the newest sits first after the current one
    EXPECT_EQ(GKWinBuffer::FromWindow(0), nullptr);
}

TEST_F(GKWinBufferTest, PresentCutsNegativeEdges) {
    WindowId w = Window({0, 0, 100, 100});
    GKWinBuffer b(100, 100, 16, true);
    b.SetWindow(w);
    test::ClearPresentLog();
    // Rectangles are x, y, width, height. A left edge of -10 with width 50 covers 0 to 40 on
    // screen.
    GKRect r{-10, 0, 50, 20};
    b.Present(&r);
    ASSERT_EQ(test::PresentLog().size(), 1u);
    EXPECT_EQ(test::PresentLog()[0].target, (Rect{0, 0, 40, 20}));
}

TEST_F(GKWinBufferTest, StretchDoublesOnAWindowTwiceTheSize) {
    WindowId w = Window({0, 0, 200, 100});
    GKWinBuffer b(100, 50, 16, true);
    b.SetWindow(w);
    // A 100 x 50 buffer stretched onto a 200 x 100 window doubles every coordinate: {10, 5, 20,
    // 10} becomes {20, 10, 40, 20}.
    b.SetFlags(GKDrawStretch);
    test::ClearPresentLog();
    GKRect r{10, 5, 20, 10};
    b.Present(&r);
    ASSERT_EQ(test::PresentLog().size(), 1u);
    EXPECT_EQ(test::PresentLog()[0].target, (Rect{20, 10, 40, 20}));
}

TEST_F(GKWinBufferTest, NestedPreparesTakeTheWindowOnce) {
    GKWinBuffer b(10, 10, 16, true);
    // Only non-zero requests count. The window is taken on the first Prepare(1) and released when
    // the last Unprepare(1) brings the count back to 0.
    b.Prepare(1);
    b.Prepare(1);
    b.Prepare(0);  // drawing needs nothing
    b.Unprepare(1);
    EXPECT_EQ(b.WindowReleases(), 0);
    b.Unprepare(1);
    EXPECT_EQ(b.WindowTakes(), 1);
    EXPECT_EQ(b.WindowReleases(), 1);
    EXPECT_EQ(b.PrepareCount(), 0);
}

TEST_F(GKWinBufferTest, WithoutAWindowPresentGoesToTheOutput) {
    GKWinBuffer target(20, 20, 16, true);
    // Built over another buffer, this one has no window, so Present writes into its output and the
    // window log stays empty.
    GKWinBuffer b(&target, true);
    EXPECT_EQ(b.Output(), &target);
    test::ClearPresentLog();
    GKRect r{0, 0, 5, 5};
    b.Present(&r);
    EXPECT_TRUE(test::PresentLog().empty());
}

TEST_F(GKWinBufferTest, EightBitBuffersAreShownThroughTheirPalette) {
    WindowId w = Window({0, 0, 4, 1});
    GKWinBuffer b(4, 1, 8, true);
    b.SetWindow(w);
    ASSERT_NE(b.Palette(), nullptr);
    GKPalette p;
    p.entries[20] = {255, 0, 0, 0};
    p.entries[21] = {0, 0, 255, 0};
    b.SetPalette(&p);
    // Indices 20 and 21 map through the set palette to red and blue, 255 is the system white, and
    // pixel 3 is left alone. The window reads back in 565 values.
    b.Pixels()[0] = 20;
    b.Pixels()[1] = 21;
    b.Pixels()[2] = 255;  // a system colour: white
    GKBuffer::PresentWhole(&b);
    test::Picture pic = test::WindowPicture(w);
    ASSERT_EQ(pic.size, (Size{4, 1}));
    EXPECT_EQ(pic.At(0, 0), 0xf800);
    EXPECT_EQ(pic.At(1, 0), 0x001f);
    EXPECT_EQ(pic.At(2, 0), 0xffff);
    EXPECT_EQ(pic.At(3, 0), 0);
}

TEST_F(GKWinBufferTest, TheWindowPaletteIsMadeOncePerPalette) {
    GKPalette a, b;
    b.entries[50] = {1, 2, 3, 0};
    // made counts the window palettes built. An equal palette in mode 0 builds none, and neither
    // does a null palette in mode 7.
    GKRealizePalette(&a, 0);
    EXPECT_EQ(GKWindowPalette.made, 1);
    GKRealizePalette(&a, 0);  // equal, mode 0: nothing
    EXPECT_EQ(GKWindowPalette.made, 1);
    GKRealizePalette(&b, 0);
    EXPECT_EQ(GKWindowPalette.made, 2);
    GKRealizePalette(nullptr, 7);
    EXPECT_EQ(GKWindowPalette.made, 2);
}

TEST_F(GKWinBufferTest, WindowPaletteEntriesStayDistinctFromSystemColours) {
    GKPalette p;
    // Entries equal to a system colour are moved one step off it, so 255 becomes 254. Black is not
    // a colour in the 246-255 range and stays as it is.
    p.entries[100] = {255, 255, 255, 0};  // equals system colour 255
    p.entries[101] = {0, 0, 255, 0};      // equals system colour 252
    p.entries[102] = {0, 0, 0, 0};        // black is not among 246-255
    GKPalette::Entry out[256];
    GKWindowPaletteEntries(p, out);
    EXPECT_EQ(out[100].red, 254);
    EXPECT_EQ(out[101].blue, 254);
    EXPECT_EQ(out[102].red + out[102].green + out[102].blue, 0);
    EXPECT_EQ(out[100].flags, 4);
    // Entry 0 takes the system colour's flags, and entry 255 keeps the system white.
    EXPECT_EQ(out[0].flags, GKSystemColors::kLow[0].flags);
    EXPECT_EQ(out[255].red, 255);
}

TEST_F(GKWinBufferTest, TheManagerDeletesLeftoverWindowBuffers) {
    // Two buffers are left in the buffer list on purpose. After the manager runs, a full walk of
    // the circular list from the current buffer must find no window buffer.
    new GKWinBuffer(8, 8, 16, true);
    new GKWinBuffer(8, 8, 16, true);
    GKWinBufferManager();
    int left = 0;
    GKBuffer* b = GKCurrentBuffer;
    do {
        left += b->Kind() == GKBufferWindow;
        b = b->Next();
    } while (b != GKCurrentBuffer);
    EXPECT_EQ(left, 0);
}

TEST_F(GKWinBufferTest, TheOldLibraryDoesNotApply) {
    // Asking for the old library still succeeds and fills CreateBitmap, but no library handle is
    // kept.
    EXPECT_TRUE(GKSetUpGraphicsApi(true));
    EXPECT_NE(GKGraphics.CreateBitmap, nullptr);
    EXPECT_EQ(GKGraphics.library, nullptr);
}

}  // namespace
