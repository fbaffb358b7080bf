/*
 * Tests the clipboard on two backends. The headless test backend keeps text and named data formats
 * until ResetClipboard, and the SDL backend with its dummy video driver carries Windows-1252 text
 * through its UTF-8 clipboard and returns it unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Clipboard.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"

namespace {

TEST(Clipboard, TestBackendKeepsTextAndFormats) {
    platform::test::ResetClipboard();
    std::string text;
    EXPECT_FALSE(platform::ClipboardGetText(text));
    ASSERT_TRUE(platform::ClipboardSetText("caf\xE9"));
    ASSERT_TRUE(platform::ClipboardGetText(text));
    EXPECT_EQ(text, "caf\xE9");
    std::vector<uint8_t> data;
    // A named format that was never set reads as absent, even while text is on the clipboard.
    EXPECT_FALSE(platform::ClipboardGetData("PARTS", data));
    ASSERT_TRUE(platform::ClipboardSetData("PARTS", "\x01\x00\x02", 3));
    ASSERT_TRUE(platform::ClipboardGetData("PARTS", data));
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 0, 2}));
    platform::test::ResetClipboard();
    EXPECT_FALSE(platform::ClipboardGetText(text));
    EXPECT_FALSE(platform::ClipboardGetData("PARTS", data));
}

// The SDL clipboard (dummy video driver) holds UTF-8; the program's texts come back unchanged.
TEST(Clipboard, SdlBackendConvertsWindows1252) {
    // Overwrite 0 keeps a video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::UseSdlBackend();
    std::string text;
    bool set = platform::ClipboardSetText("\x80 5 na\xEFve");
    bool got = platform::ClipboardGetText(text);
    // The headless backend is restored before the assertions, so a failed ASSERT cannot leave the
    // SDL backend in place for later tests.
    platform::UseHeadlessBackend();
    ASSERT_TRUE(set);
    ASSERT_TRUE(got);
    EXPECT_EQ(text, "\x80 5 na\xEFve");
}

}  // namespace
