// The real screen under SDL's dummy video driver (set by ctest): a frame is composited and shown.
// The Xvfb check runs these again on an X11 display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlParts.h"

using namespace platform;

namespace {

// A fresh platform on the SDL back-end with a shown top-level window of the given client size.
WindowId OpenSdlTop(Size size) {
    test::ResetPlatform();
    ResetScreenForTest();
    UseSdlBackend();
    WindowDesc d;
    d.title = "Fanglerators";
    d.style = WS_VISIBLE;
    d.rect = {0, 0, size.w, size.h};
    return NewWindow(d);
}

WindowId OpenChild(WindowId parent, Rect rect) {
    WindowDesc c;
    c.parent = parent;
    c.style = WS_CHILD | WS_VISIBLE;
    c.rect = rect;
    return NewWindow(c);
}

// Back to the headless back-end, with nothing left of the test's windows and pictures.
void CloseSdl(WindowId top) {
    EXPECT_TRUE(DeleteWindow(top));
    ResetScreenForTest();
    UseHeadlessBackend();
    test::ResetPlatform();
}

}  // namespace

TEST(ScreenSdl, PresentsAFrameWithAChildWindowAndFullScreen) {
    WindowId top = OpenSdlTop({800, 600});
    ASSERT_NE(top, 0u);
    WindowId child = OpenChild(top, {100, 100, 64, 64});
    ASSERT_NE(child, 0u);

    EXPECT_TRUE(ScreenAvailable());
    EXPECT_GT(DesktopMode().bitsPerPixel, 0);
    std::vector<uint16_t> picture(800 * 600, 0x1234);
    uint64_t before = FramesShown();
    BeginFrame();
    PresentPixels(top, picture.data(), 1600, kPixels565, {0, 0, 800, 600}, {0, 0, 800, 600});
    PresentPixels(child, picture.data(), 1600, kPixels555, {0, 0, 64, 64}, {0, 0, 64, 64});
    PresentPixels(top, picture.data(), 1600, kPixels565, {10, 10, 30, 20}, {10, 10, 30, 20});
    EndFrame();
    EXPECT_EQ(FramesShown(), before + 1);

    // Full screen at the logical size of the window, and back.
    EXPECT_TRUE(SetScreenFullScreen(true));
    ShowFrame();
    EXPECT_TRUE(SetScreenFullScreen(false));
    ShowFrame();
    EXPECT_EQ(FramesShown(), before + 3);

    CloseSdl(top);
}

// A frame in which a little changed redraws only that, in the top-level window and in a child over
// it (and one partly off the window): what it shows is what compositing everything shows. On an
// X11 display the changes go through memory shared with the display where it offers it, and what
// they show is read back from the display.
TEST(ScreenSdl, AFrameOfSmallChangesShowsWhatAWholeCompositeShows) {
    WindowId top = OpenSdlTop({160, 120});
    ASSERT_NE(top, 0u);
    WindowId child = OpenChild(top, {40, 30, 48, 36});
    WindowId edge = OpenChild(top, {140, 100, 40, 40});
    ASSERT_NE(child, 0u);
    ASSERT_NE(edge, 0u);

    std::vector<uint16_t> ground(160 * 120), tip(48 * 36, 0xf800), corner(40 * 40, 0x07e0);
    for (size_t i = 0; i < ground.size(); ++i) ground[i] = uint16_t(i * 2654435761u >> 16);
    ShowFrame();  // no pictures yet: black
    BeginFrame();
    PresentPixels(top, ground.data(), 320, kPixels565, {0, 0, 160, 120}, {0, 0, 160, 120});
    PresentPixels(child, tip.data(), 96, kPixels565, {0, 0, 48, 36}, {0, 0, 48, 36});
    PresentPixels(edge, corner.data(), 80, kPixels565, {0, 0, 40, 40}, {0, 0, 40, 40});
    EndFrame();
    ShowFrame();  // the same again: from here on, frames composite only what changed

    // Changes under the child's edge, inside the child, in the partly hidden corner window, and
    // in the top-level window again where nothing covers it.
    std::vector<uint16_t> other(160 * 120, 0x001f);
    const int64_t sharedBefore = SdlPresentCounts().x11Frames;
    BeginFrame();
    PresentPixels(top, other.data(), 320, kPixels565, {30, 20, 30, 20}, {30, 20, 30, 20});
    PresentPixels(child, other.data(), 320, kPixels565, {0, 0, 10, 10}, {20, 10, 10, 10});
    PresentPixels(edge, other.data(), 320, kPixels565, {0, 0, 8, 8}, {4, 4, 8, 8});
    PresentPixels(top, other.data(), 320, kPixels565, {100, 5, 4, 3}, {100, 5, 4, 3});
    EndFrame();
    std::vector<uint32_t> changed, whole;
    Size changedSize, wholeSize;
    ASSERT_TRUE(SdlReadShownFrame(changed, changedSize));
    // On an X11 display the frame went through shared memory, unless the display offers none
    // (the Xvfb check says so by SCREEN_TESTS_NO_SHARED_MEMORY): then through the window surface.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool shared =
        driver && std::string_view(driver) == "x11" && !std::getenv("SCREEN_TESTS_NO_SHARED_MEMORY");
    EXPECT_EQ(SdlPresentCounts().x11Frames, sharedBefore + (shared ? 1 : 0));

    // Moving the child away and back makes the next frame a whole composite.
    MoveWindowTo(child, {41, 30, 48, 36});
    ShowFrame();
    MoveWindowTo(child, {40, 30, 48, 36});
    ShowFrame();
    ASSERT_TRUE(SdlReadShownFrame(whole, wholeSize));
    ASSERT_EQ(changedSize, wholeSize);
    ASSERT_EQ(changed.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_EQ(changed[i], whole[i])
            << "at " << i % size_t(wholeSize.w) << ", " << i / size_t(wholeSize.w);
    // The changes are there: blue where the top-level window was changed and nothing covers it.
    EXPECT_EQ(whole[size_t(6) * size_t(wholeSize.w) + 101] & 0xffffff, 0x0000ffu);

    CloseSdl(top);
}
