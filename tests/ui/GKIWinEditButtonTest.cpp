/*
 * Tests a native edit control wrapped by a button hotspot. The fixture lists a GKIWinEditButton
 * over a buffer of the main window and points it at a six-byte caller buffer that holds "hi". Draw
 * creates the control's window, and the tests then drive that window with window messages. They
 * check that typing is copied into the caller's buffer and cut at its limit, that Enter and Escape
 * go to the input latch, that a read-only style disables the control, that hiding hides it and
 * message 8 destroys it, and that a click moves focus and capture; a cropped frame is also
 * compared with a golden image.
 */
#include <cstring>
#include <memory>
#include <string>

#include "core/GKInputState.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/headless/TestScreen.h"
#include "tests/support/Png.h"
#include "tests/ui/HotspotProbe.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKEditControl.h"
#include "ui/GKIWinEditButton.h"

using namespace platform;

// A native edit button listed over the main window's buffer, with a caller's buffer of 6.
class WinEditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The parent must exist first, because the window buffer below is made over GKMainWindow.
        ASSERT_NE(MakeParent(), 0u);
        windowBuffer = std::make_unique<GKWinBuffer>(GKMainWindow, 16, true);
        windowBuffer->Clear(GKPixelColor(0x3DEF));
        button = std::make_unique<GKIWinEditButton>(nullptr, GKBT_WINEDIT, nullptr);
        button->id = 9;
        button->SetPriority(100);
        button->SetRect({100, 100, 200, 28});
        button->buffer = windowBuffer.get();
        // The button writes edits straight into this array, and textLimit gives it the array's
        // full size, so at most five characters plus the terminator fit.
        std::strcpy(text, "hi");
        button->text = text;
        button->textLimit = sizeof text;
        GKHotspotAdd(button.get());
    }
    void TearDown() override {
        // Unlists id 9 while the button still exists; only then are the button and its buffer
        // destroyed.
        GKHotspotRemove(9, 0);
        button.reset();
        windowBuffer.reset();
        UiTest::TearDown();
    }
    // Only valid after Draw, which is what gives the button a nonzero editWindow.
    intptr_t Send(uint32_t message, uintptr_t wParam) {
        return SendWindowMessage(button->editWindow, message, wParam, 0);
    }
    std::unique_ptr<GKWinBuffer> windowBuffer;
    std::unique_ptr<GKIWinEditButton> button;
    char text[6] = {};
};

TEST_F(WinEditTest, TheCallersBufferFollowsEveryChangeCutToItsLimit) {
    button->Draw();
    ASSERT_NE(button->editWindow, 0u);
    EXPECT_STREQ(GKEditControlText(button->editWindow), "hi");
    SetFocusWindow(button->editWindow);
    // A selection of 2..2 puts the caret after "hi", so each character typed is appended.
    SendWindowMessage(button->editWindow, EM_SETSEL, 2, 2);
    std::string seen;
    for (char c : std::string("abcdef")) {
        Send(WM_CHAR, uint8_t(c));
        seen += std::string(text) + " ";
    }
    // After "hiabc" the six bytes are full, so d, e and f leave the caller's text unchanged.
    EXPECT_EQ(seen, "hia hiab hiabc hiabc hiabc hiabc ");
    EXPECT_STREQ(GKGetWinEditText(9), "hiabc");
}

TEST_F(WinEditTest, EnterAndEscapeReachTheLatchAndNotTheControl) {
    button->editStyle = ES_MULTILINE | ES_WANTRETURN;
    button->Draw();
    SetFocusWindow(button->editWindow);
    Send(WM_CHAR, 13);
    // The latch keeps the character in the low byte of keyWord and the virtual key in the high
    // byte.
    EXPECT_EQ(GKPendingInput.keyWord & 0xFF, 13);
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(GKPendingInput.keyWord >> 8, VK_ESCAPE);
    // Neither key reached the control, so the caller's text is still "hi".
    EXPECT_STREQ(text, "hi");
    EXPECT_EQ(Send(WM_GETDLGCODE, 0), DLGC_WANTALLKEYS);
}

TEST_F(WinEditTest, AReadOnlyControlIsDisabledAndStillShowsItsText) {
    button->editStyle = ES_READONLY;
    button->Draw();
    EXPECT_FALSE(IsWindowEnabled(button->editWindow));
    EXPECT_STREQ(GKEditControlText(button->editWindow), "hi");
    SetFocusWindow(button->editWindow);
    // The disabled control takes no typing, so the buffer keeps "hi".
    Send(WM_CHAR, 'x');
    EXPECT_STREQ(text, "hi");
}

TEST_F(WinEditTest, HidingTheButtonHidesItsControlAndMessageEightDestroysIt) {
    button->Draw();
    const WindowId control = button->editWindow;
    EXPECT_TRUE(IsWindowShown(control));
    button->AddFlags(GKHS_HIDDEN);
    button->Draw();
    EXPECT_FALSE(IsWindowShown(control));
    // Message 8 returns 0, destroys the window and clears editWindow.
    EXPECT_EQ(button->HandleMessage(8), 0u);
    EXPECT_EQ(button->editWindow, 0u);
    EXPECT_FALSE(IsWindowAlive(control));
}

TEST_F(WinEditTest, AClickGivesTheControlTheFocusAndTheButtonTheCapture) {
    button->Draw();
    GKInputState.left = GKButtonDown | GKButtonPressed;
    // With the left button just pressed, an inside message is consumed, focuses the control and
    // captures the button.
    const uint32_t r = button->HandleMessage(GKHM_INSIDE);
    EXPECT_TRUE(r & GKHR_CONSUMED);
    EXPECT_EQ(FocusWindow(), button->editWindow);
    EXPECT_EQ(GKCapturedHotspot, button.get());
    GKInputState.left = GKButtonDown | GKButtonPressed;
    // A press outside sends a notify, releases the capture and gives the focus back to the main
    // window.
    EXPECT_TRUE(button->HandleMessage(GKHM_OUTSIDE) & GKHR_NOTIFY);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_EQ(FocusWindow(), GKMainWindow);
}

// The control over the window: coloured by the button through its parent, the text vertically
// centred, with the caret after a click.
TEST_F(WinEditTest, GoldenNativeEditButton) {
    button->textColor = GKPixelColor(0x001F);
    button->backColor = GKPixelColor(0x7FE0);
    button->Draw();
    const GKRect all{0, 0, 800, 600};
    // Presents the whole 800 x 600 window buffer so the screen shows the background under the
    // control.
    windowBuffer->Present(&all);
    GKInputState.left = GKButtonDown | GKButtonPressed;
    button->HandleMessage(GKHM_INSIDE);
    SendWindowMessage(button->editWindow, EM_SETSEL, 2, 2);
    ShowFrame();
    test::Picture frame = test::ShownFrame();
    GKMemoryBuffer crop(220, 48, 16, 565);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 220; ++x) {
            // Rows are addressed through Stride because a row may be longer than 220 pixels of two
            // bytes each.
            uint16_t* row = reinterpret_cast<uint16_t*>(crop.Pixels() + size_t(y) * crop.Stride());
            // The crop starts at (90, 90), ten pixels above and left of the button, so its 220 x
            // 48 covers the 200 x 28 control with a margin on every side.
            row[x] = frame.At(90 + x, 90 + y);
        }
    // An empty result means the crop matched the golden image.
    EXPECT_EQ(png::CompareWithGolden(crop, "winedit_button"), "");
}
