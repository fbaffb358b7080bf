// The real screen under SDL's dummy video driver (set by ctest): a frame is composited and shown.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Screen.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"

using namespace platform;

TEST(ScreenSdl, PresentsAFrameWithAChildWindowAndFullScreen) {
    test::ResetPlatform();
    ResetScreenForTest();
    UseSdlBackend();
    WindowDesc d;
    d.title = "Fanglerators";
    d.style = WS_VISIBLE;
    d.rect = {0, 0, 800, 600};
    WindowId top = NewWindow(d);
    ASSERT_NE(top, 0u);
    WindowDesc c;
    c.parent = top;
    c.style = WS_CHILD | WS_VISIBLE;
    c.rect = {100, 100, 64, 64};
    WindowId child = NewWindow(c);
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

    EXPECT_TRUE(DeleteWindow(top));
    ResetScreenForTest();
    UseHeadlessBackend();
    test::ResetPlatform();
}
