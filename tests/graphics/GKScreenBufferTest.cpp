/*
 * Tests GKWinDDBuffer, the screen buffer, against the headless platform backend. The fixture opens
 * a visible 64 by 48 window, and each test builds a buffer for it. test:: hooks set the
 * presentation masks, make mode switches fail or the screen unavailable, and record every upload
 * in a present log. Together they check lock counting in Prepare and Unprepare, the pixel format
 * read from the red mask, display-mode switches, and which rectangles Present, FlushDirty and
 * Paint upload.
 */
#include <gtest/gtest.h>

#include "core/GKError.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKScreenBuffer.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "tests/graphics/GraphicsTestFixture.h"

using namespace platform;

namespace {

class GKScreenBufferTest : public GraphicsTest {
protected:
    WindowId window = 0;

    void SetUp() override {
        GraphicsTest::SetUp();
        WindowDesc d;
        d.style = WS_VISIBLE;
        d.rect = {0, 0, 64, 48};
        window = NewWindow(d);
        ASSERT_NE(window, 0u);
    }
};

TEST_F(GKScreenBufferTest, PrepareNestsAndPresentingNeverLocks) {
    GKWinDDBuffer b(window, false, 64, 48, 16, true);
    ASSERT_TRUE(b.HasSurfaces());
    EXPECT_EQ(b.Kind(), GKBufferScreen);
    // Nested Prepare(0) calls share one surface lock, which is released only by the matching last
    // Unprepare.
    b.Prepare(0);
    b.Prepare(0);
    b.Unprepare(0);
    EXPECT_EQ(b.LockCount(), 1);
    EXPECT_EQ(b.SurfaceLocks(), 1);
    EXPECT_EQ(b.SurfaceUnlocks(), 0);
    b.Unprepare(0);
    EXPECT_EQ(b.SurfaceUnlocks(), 1);
    // Prepare(1) takes no lock: the lock and surface-lock counts stay unchanged.
    b.Prepare(1);
    b.Unprepare(1);
    EXPECT_EQ(b.LockCount(), 0);
    EXPECT_EQ(b.SurfaceLocks(), 1);
    // Prepare(2) locks the primary surface instead.
    b.Prepare(2);
    EXPECT_EQ(b.PrimaryLockCount(), 1);
    b.Unprepare(2);
    EXPECT_EQ(b.PrimaryLockCount(), 0);
    EXPECT_EQ(b.LockCount(), 0);
}

TEST_F(GKScreenBufferTest, PixelFormatFollowsTheRedMask) {
    struct Case {
        bool masks555;
        int format;
    };
    for (Case c : {Case{true, GKPixelFormat555}, Case{false, GKPixelFormat565}}) {
        test::SetPresentationMasks555(c.masks555);
        GKWinDDBuffer b(window, false, 64, 48, 16, true);
        EXPECT_EQ(b.GetPixelFormat(), c.format);
        // A red mask of 0x7c00 gives 555, and 0xf800 gives 565.
        EXPECT_EQ(b.PrimaryRedMask(), c.masks555 ? 0x7c00u : 0xf800u);
    }
}

TEST_F(GKScreenBufferTest, DisplayModeSwitchesAreNoOpsWhenAlreadyThere) {
    GKWinDDBuffer b(window, false, 64, 48, 16, true);
    // Restoring while already windowed succeeds without a switch.
    EXPECT_TRUE(b.RestoreDisplayMode(64, 48, 16));  // already windowed
    EXPECT_FALSE(ScreenFullScreen());
    EXPECT_TRUE(b.SetDisplayMode(64, 48, 16));
    // Both the global GKFullScreen flag and the platform's full-screen state follow the switch.
    EXPECT_TRUE(GKFullScreen);
    EXPECT_TRUE(ScreenFullScreen());
    EXPECT_TRUE(b.HasSurfaces());
    EXPECT_TRUE(b.SetDisplayMode(64, 48, 16));  // already full screen
    EXPECT_TRUE(b.RestoreDisplayMode(64, 48, 16));
    EXPECT_FALSE(GKFullScreen);
    EXPECT_TRUE(b.HasSurfaces());
    EXPECT_EQ(b.Width(), 64);
    EXPECT_EQ(b.CountVideoPages(2), 0);
}

TEST_F(GKScreenBufferTest, AFailedRestoreLeavesNoSurfaces) {
    GKWinDDBuffer b(window, true, 64, 48, 16, true);
    ASSERT_TRUE(b.HasSurfaces());
    // Once the mode switch fails, the buffer drops its surfaces, and later presents upload
    // nothing.
    test::SetScreenModeFails(true, false);
    EXPECT_FALSE(b.RestoreDisplayMode(64, 48, 16));
    EXPECT_FALSE(b.HasSurfaces());
    b.Present(nullptr);
    GKRect r{0, 0, 10, 10};
    b.Present(&r);  // nothing to present: no crash, no upload
    EXPECT_TRUE(test::PresentLog().empty());
}

TEST_F(GKScreenBufferTest, WithoutAScreenTheBufferStaysEmpty) {
    test::SetScreenUnavailable(true);
    GKWinDDBuffer b(window, false, 64, 48, 16, true);
    EXPECT_FALSE(b.HasSurfaces());
    // Without a screen, the buffer reports zero width and no pixels.
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Pixels(), nullptr);
}

TEST_F(GKScreenBufferTest, PresentCopiesOnlyTheInsidePartAtTheSamePlace) {
    GKWinDDBuffer b(window, false, 64, 48, 16, true);
    // Present ignores the drawing origin and copies each pixel to the same window position.
    b.SetOrigin(5, 5);  // plays no part
    b.SetColor(0x1FFFFFF);
    b.SetFlags(GKDrawFill);
    GKRect all{0, 0, 64, 48};
    b.DrawRect(&all);
    test::ClearPresentLog();
    GKRect r{-10, 40, 30, 20};
    b.Present(&r);
    ASSERT_EQ(test::PresentLog().size(), 1u);
    EXPECT_EQ(test::PresentLog()[0].window, window);
    // {-10, 40, 30, 20} clipped to 64 by 48 keeps x 0..19 and y 40..47, which is {0, 40, 20, 8}.
    EXPECT_EQ(test::PresentLog()[0].target, (Rect{0, 40, 20, 8}));
    test::Picture p = test::WindowPicture(window);
    EXPECT_EQ(p.At(0, 40), 0xffff);
    // (20, 40) lies just right of the uploaded part, and (0, 39) just above it.
    EXPECT_EQ(p.At(20, 40), 0);
    EXPECT_EQ(p.At(0, 39), 0);
}

TEST_F(GKScreenBufferTest, DirtyRectanglesDriveTheUploads) {
    GKWinDDBuffer b(window, false, 64, 48, 16, true);
    b.SetFlags(GKDrawDirty | GKDrawFill);
    b.SetColor(0x10000FF);
    GKRect a{2, 2, 4, 4}, c{40, 30, 8, 8};
    b.DrawRect(&a);
    b.DrawRect(&c);
    test::ClearPresentLog();
    uint64_t frames = FramesShown();
    BeginFrame();
    b.FlushDirty(true);
    EndFrame();
    ASSERT_EQ(test::PresentLog().size(), 2u);
    int64_t area = 0;
    for (const auto& rec : test::PresentLog()) area += int64_t(rec.target.w) * rec.target.h;
    // Each dirty rectangle is uploaded on its own: 4 by 4 plus 8 by 8 gives 16 + 64.
    EXPECT_EQ(area, 16 + 64);
    // The flush between BeginFrame and EndFrame shows exactly one frame and empties the dirty
    // list.
    EXPECT_EQ(FramesShown(), frames + 1);
    EXPECT_TRUE(b.Dirty()->IsEmpty());
    EXPECT_EQ(test::ShownFrame().At(3, 3), test::WindowPicture(window).At(3, 3));
    EXPECT_NE(test::ShownFrame().At(3, 3), 0);
}

TEST_F(GKScreenBufferTest, PaintPresentsTheWholeBufferOfItsOwnWindowOnly) {
    GKWinDDBuffer b(window, false, 64, 48, 16, true);
    test::ClearPresentLog();
    // Paint for another window is ignored. For its own window it uploads the whole 64 by 48 buffer
    // and leaves no lock held.
    b.Paint(window + 100, nullptr);
    EXPECT_TRUE(test::PresentLog().empty());
    b.Paint(window, nullptr);
    ASSERT_EQ(test::PresentLog().size(), 1u);
    EXPECT_EQ(test::PresentLog()[0].target, (Rect{0, 0, 64, 48}));
    EXPECT_EQ(b.LockCount(), 0);
}

TEST_F(GKScreenBufferTest, ClipListAndContainsPoint) {
    GKWinDDBuffer b(window, false, 64, 48, 16, true);
    std::vector<GKRect> list;
    GKRect r{0, 0, 10, 10};
    // The query rectangle is only 10 by 10, yet the single clip rectangle spans the whole 64-pixel
    // width.
    EXPECT_EQ(b.GetClipList(&r, &list), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].w, 64);
    EXPECT_TRUE(b.ContainsPoint(window, 63, 47));
    // The right and bottom edges are exclusive, and points are checked only for the buffer's own
    // window.
    EXPECT_FALSE(b.ContainsPoint(window, 64, 0));
    EXPECT_FALSE(b.ContainsPoint(window + 1, 1, 1));
}

}  // namespace
