/*
 * Tests that a window text control measures, wraps and draws text with the system typeface through
 * the platform's text routines. Each test sets up the graphics API and skips when no default
 * system font is found, and TearDown undoes SetUp in reverse order. Measurements are checked
 * against platform::MeasureSystemText through Width, and wrapping goes through GKTextLayout::Wrap
 * with the control as its source. Drawing tests select a zero-filled GKWinBuffer as the current
 * buffer and count the non-zero pixels afterwards. A plain gktest buffer is the case that must
 * stay untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKGraphicsTable.h"
#include "graphics/GKPalette.h"
#include "graphics/GKTextLayout.h"
#include "graphics/GKWinBuffer.h"
#include "graphics/GKWinTextControl.h"
#include "platform/Screen.h"
#include "platform/SystemFont.h"
#include "platform/headless/TestBackend.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GraphicsTestFixture.h"

namespace {

class GKWinTextControlTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        GKSetUpGraphicsApi();
        // GTEST_SKIP inside SetUp skips the test body, but gtest still runs TearDown, so the
        // teardown steps run even when no font was found.
        if (!platform::DefaultSystemFont()) GTEST_SKIP() << "the system typeface is not installed";
    }
    void TearDown() override {
        GKResetCurrentBuffer();
        GKReleaseGraphicsApi();
        platform::ShutdownSystemFonts();
        GraphicsTest::TearDown();
    }
};

// Measures the first n bytes of s with the default font, given as a null font pointer. The
// control's results without a font of its own are compared with this, and n = -1 measures the
// whole string.
int32_t Width(const char* s, int32_t n = -1) { return platform::MeasureSystemText(nullptr, s, n).width; }

TEST_F(GKWinTextControlTest, MeasuresWithTheSystemFont) {
    GKWinTextControl c("", 0);
    // One line's height. Every glyph gives the same value, so "g" with its descender must match
    // "A".
    const int32_t lineHeight = c.GetTextHeight("A", -1);
    EXPECT_GT(lineHeight, 8);
    EXPECT_EQ(c.GetTextHeight("g", 1), lineHeight);
    // The control's width for a pair of letters must equal the sum of the single letters' widths.
    EXPECT_EQ(c.GetTextWidth("AB", -1, true), Width("A") + Width("B"));
    EXPECT_GT(Width("W"), Width("i"));
    EXPECT_EQ(c.GetTextWidth("ABC", 2, true), Width("AB"));
    // A count longer than the string is cut to the string's length, so 10 on "AB" measures two
    // letters.
    EXPECT_EQ(c.GetTextWidth("AB", 10, false), Width("AB"));  // min(n, length)
    EXPECT_GT(c.GetTextWidth("\xe9", 1, true), 0);            // Windows-1252 letters have glyphs
    // A null string and an empty string both measure 0 wide and 0 high, and so does a count of 0
    // on a real string.
    for (const char* s : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(c.GetTextWidth(s, -1, true), 0);
        EXPECT_EQ(c.GetTextHeight(s, -1), 0);
    }
    EXPECT_EQ(c.GetTextWidth("AB", 0, true), 0);
    EXPECT_EQ(c.GetTextHeight("AB", 0), 0);
    // A font of its own measures with its size.
    platform::SystemFont* big = platform::OpenSystemFont(26);
    ASSERT_NE(big, nullptr);
    c.SetFont(big);
    EXPECT_GT(c.GetTextHeight("A", -1), lineHeight * 3 / 2);
    c.SetFont(nullptr);
    platform::CloseSystemFont(big);
    // Size 0 opens no font at all.
    EXPECT_EQ(platform::OpenSystemFont(0), nullptr);
}

TEST_F(GKWinTextControlTest, WrapsByTheSystemFontsWidths) {
    // The control's width is exactly that of "Wide words", so "wrap" can only go on a second line.
    // A height of 1000 leaves room for every line, the layout's width is its widest line, and its
    // height is two line heights.
    GKWinTextControl c("Wide words wrap", GKTextMultiLine);
    c.w = Width("Wide words");
    c.h = 1000;
    GKTextLayout layout;
    ASSERT_TRUE(GKTextLayout::Wrap(&layout, &c, true));
    EXPECT_EQ(layout.lines, 2);
    EXPECT_EQ(layout.width, Width("Wide words"));
    EXPECT_EQ(layout.height, 2 * c.GetTextHeight("W", 1));
}

// For both 16-bit layouts, "H" is drawn into a window buffer, and the test counts pixels that take
// the exact colour, pixels touched at all, and pixels outside the text's area.
TEST_F(GKWinTextControlTest, DrawsIntoWindowBuffersOnly) {
    for (int format : {555, 565}) {
        GKWinBuffer b(40, 20, 16, true);
        b.SetPixelFormat(format);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) reinterpret_cast<uint16_t*>(b.Pixels() + y * b.Stride())[x] = 0;
        b.SetColor(GKRGB(255, 255, 255));
        // With GKDrawDirty the drawing records a dirty region, which is checked after the loop
        // body draws.
        b.SetFlags(GKDrawDirty);
        GKBuffer::SelectBuffer(&b);
        GKWinTextControl c("H", 0);
        *static_cast<GKRect*>(&c) = {5, 2, 30, 18};
        ASSERT_TRUE(c.Draw());
        // 565 uses all 16 bits for white, while 555 leaves the top bit clear, which gives 0x7fff.
        const uint16_t white = format == 565 ? 0xffff : 0x7fff;
        int full = 0, covered = 0, outside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint16_t p = gktest::Pixel16(b, x, y);
                if (p == white) ++full;
                if (p) ++covered;
                // A touched pixel counts as outside when it is left of the control's left edge,
                // past the text's width from there, or above its top.
                if (p && (x < 5 || x >= 5 + Width("H") || y < 2)) ++outside;
            }
        EXPECT_GT(full, 0) << format;  // fully covered pixels take the colour exactly
        EXPECT_GT(covered, 20) << format;
        EXPECT_EQ(outside, 0) << format;
        ASSERT_NE(b.Dirty(), nullptr);
        EXPECT_FALSE(b.Dirty()->IsEmpty());
        // b is destroyed at the end of each pass, so the current buffer is reset before that
        // happens.
        GKResetCurrentBuffer();
    }
    // A plain buffer has no device context for the window system's text.
    auto plain = gktest::MakeBuffer16(40, 20, 565);
    plain->SetColor(GKRGB(255, 255, 255));
    GKBuffer::SelectBuffer(plain.get());
    GKWinTextControl c("H", 0);
    *static_cast<GKRect*>(&c) = {5, 2, 30, 18};
    ASSERT_TRUE(c.Draw());
    const auto pixels = gktest::Pixels16(*plain);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint16_t p) { return p == 0; }));
}

// The current colour of a 16-bit buffer is read in the buffer's own layout, whether it came from
// a palette index, an RGB colour or a marked pixel: text over black shows only its channels.
TEST_F(GKWinTextControlTest, ColoursAreReadInTheBuffersLayout) {
    // The global palette is saved and entry 7 is made pure red. The entries run red, green, blue,
    // then a fourth field.
    GKPalette saved;
    saved.CopyFrom(&GKGlobalPalette);
    GKGlobalPalette.entries[7] = {255, 0, 0, 0};
    GKGlobalPalette.BuildColorTable();
    // Each case pairs a colour source with the bits of its channel in the given layout: red by
    // palette index, green as RGB, and blue as a raw 565 pixel.
    struct Case {
        int format;
        GKColor colour;
        uint16_t full;         // the pixel where the text covers fully
        uint16_t channelMask;  // the only bits any text pixel may have
    } cases[] = {
        {555, 7, 0x7c00, 0x7c00},
        {565, 7, 0xf800, 0xf800},
        {555, GKRGB(0, 255, 0), 0x03e0, 0x03e0},
        {565, GKRGB(0, 255, 0), 0x07e0, 0x07e0},
        {565, GKPixelColor(0x001f), 0x001f, 0x001f},
    };
    for (const Case& k : cases) {
        GKWinBuffer b(30, 20, 16, true);
        b.SetPixelFormat(k.format);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) reinterpret_cast<uint16_t*>(b.Pixels() + y * b.Stride())[x] = 0;
        GKGlobalPalette.BuildColorTable();
        b.SetColor(k.colour);
        GKBuffer::SelectBuffer(&b);
        GKWinTextControl c("H", 0);
        c.DrawString("H", 2, 1, -1);
        int full = 0, stray = 0;
        for (uint16_t p : gktest::Pixels16(b)) {
            if (p == k.full) ++full;
            // Partly covered pixels may lower the channel's value, but no bit may spill outside
            // the colour's own channel.
            if (p & ~k.channelMask) ++stray;
        }
        EXPECT_GT(full, 0) << k.format << " " << std::hex << k.colour;
        EXPECT_EQ(stray, 0) << k.format << " " << std::hex << k.colour;
        GKResetCurrentBuffer();
    }
    // The saved palette is put back and its colour table rebuilt, so later tests see the palette
    // as it was.
    GKGlobalPalette.CopyFrom(&saved);
    GKGlobalPalette.BuildColorTable();
}

// An 8-bit window buffer must hold only index 9 where the text is and 0 elsewhere, with no blended
// values.
TEST_F(GKWinTextControlTest, EightBitWindowBuffersTakeTheColourIndex) {
    GKWinBuffer b(40, 20, 8, true);
    // The buffer is 20 rows of Stride bytes, and this loop clears all of them.
    for (int i = 0; i < 20 * b.Stride(); ++i) b.Pixels()[i] = 0;
    b.SetColor(9);
    GKBuffer::SelectBuffer(&b);
    GKWinTextControl c("H", 0);
    c.DrawString("H", 0, 0, -1);
    int set = 0, other = 0;
    for (int i = 0; i < 20 * b.Stride(); ++i) {
        if (b.Pixels()[i] == 9)
            ++set;
        else if (b.Pixels()[i] != 0)
            ++other;
    }
    EXPECT_GT(set, 10);
    EXPECT_EQ(other, 0);
}

// A buffer without a font draws its text with the window system's font, and only when it is a
// window buffer; the current buffer is left as it was.
TEST_F(GKWinTextControlTest, BufferTextWithoutAFontUsesTheSystemFont) {
    GKWinBuffer window(40, 20, 16, true);
    auto plain = gktest::MakeBuffer16(40, 20, 565);
    // Both buffers are set to 565 and cleared, then each gets DrawText in white with no font of
    // its own.
    for (GKBuffer* b : {static_cast<GKBuffer*>(&window), static_cast<GKBuffer*>(plain.get())}) {
        b->SetPixelFormat(565);
        for (int y = 0; y < 20; ++y)
            std::fill_n(reinterpret_cast<uint16_t*>(b->Pixels() + y * b->Stride()), 40, 0);
        b->SetColor(GKRGB(255, 255, 255));
        // The current buffer is recorded to check that DrawText leaves it as it found it.
        GKBuffer* before = GKCurrentBuffer;
        b->DrawText("H", 2, 2);
        EXPECT_EQ(GKCurrentBuffer, before);
        int covered = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) covered += gktest::Pixel16(*b, x, y) != 0;
        // Only the window buffer shows more than 10 touched pixels, and the plain buffer stays all
        // zero.
        if (b == &window)
            EXPECT_GT(covered, 10);
        else
            EXPECT_EQ(covered, 0);
    }
}

}  // namespace
