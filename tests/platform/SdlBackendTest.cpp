// These run the real back-end; ctest points SDL at its dummy video driver.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlKeys.h"

using namespace platform;

// Runs the real back-end: it opens a window, posts a message and finds it in the queue, then
// deletes the window so no top-level window is left.
TEST(SdlBackend, OpensTheWindowAndCarriesMessages) {
    test::ResetPlatform();
    UseSdlBackend();
    WindowDesc d;
    d.title = "Fanglerators";
    d.style = WS_VISIBLE;
    d.rect = {0, 0, 320, 200};
    WindowId top = NewWindow(d);
    ASSERT_NE(top, 0u);
    EXPECT_GT(ScreenSize().w, 0);
    ApplyCursor(LoadStandardCursor(IDC_WAIT));  // the dummy driver makes no cursors: only that it is safe
    EXPECT_TRUE(PostWindowMessage(top, WM_USER, 7, 8));
    Message m;
    bool found = false;
    // The whole queue is drained, and the posted message is looked for among whatever else is
    // there.
    while (PeekWindowMessage(m, PeekMode::Remove))
        if (m.message == WM_USER && m.wParam == 7) found = true;
    EXPECT_TRUE(found);
    WaitForMessage(TimeGetTime() + 5);  // the real clock and system events: only that it returns
    EXPECT_TRUE(DeleteWindow(top));
    EXPECT_EQ(TopLevelWindow(), 0u);
    DestroyAllCursors();
    // Returning to headless and resetting keeps later tests off the real back-end.
    UseHeadlessBackend();
    test::ResetPlatform();
}

// Each case gives an SDL key code and the Ctrl state, and expects a virtual key plus the extended
// flag in the output argument. Lowercase letters map to uppercase codes, and a code with no
// mapping gives 0 and is not extended.
TEST(SdlBackend, KeyCodesBecomeVirtualKeys) {
    struct Case {
        int32_t sdl;
        bool ctrl;
        int vk;
        bool extended;
    };
    const Case cases[] = {
        {'a', false, 'A', false},
        {'z', false, 'Z', false},
        {'0', false, '0', false},
        {13, false, VK_RETURN, false},
        {27, false, VK_ESCAPE, false},
        {8, false, VK_BACK, false},
        {0x4000003A, false, VK_F1, false},
        {0x40000045, false, VK_F12, false},  // F1, F12
        {0x40000050, false, VK_LEFT, true},
        {0x40000058, false, VK_RETURN, true},  // left, keypad Enter
        {0x400000E6, false, VK_RMENU, true},
        {0x400000E0, false, VK_LCONTROL, false},
        {0x40000048, false, VK_PAUSE, false},
        {0x40000048, true, VK_CANCEL, true},  // Pause, Ctrl+Pause
        {'`', false, VK_OEM_3, false},
        {0x7F, false, VK_DELETE, true},
        {0x40000059, false, VK_NUMPAD0 + 1, false},
        {0x12345, false, 0, false},
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected value, so the check proves the call
        // writes it every time.
        bool extended = !c.extended;
        EXPECT_EQ(VirtualKeyFromSdl(c.sdl, c.ctrl, extended), c.vk) << std::hex << c.sdl;
        EXPECT_EQ(extended, c.extended) << std::hex << c.sdl;
    }
}
