// Golden picture of wrapped paragraphs: left, centred and right aligned, a centred block of
// left-aligned lines, broken words and a mnemonic, in a 16-bit buffer.
#include <gtest/gtest.h>

#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKTextLayout.h"
#include "platform/SystemFont.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GKTextTestFonts.h"
#include "tests/support/Png.h"

namespace {

// A long paragraph that must wrap, then a line feed and a short line, shared by the first three
// boxes.
constexpr const char* kParagraph =
    "Gears turn, belts pull and balls roll down the ramps. Build a machine that brings the ball "
    "to the basket.\nEvery part has its place.";

TEST(GKTextGolden, Paragraphs) {
    // The readable font is rendered from the system typeface, so without it there is nothing to
    // draw.
    if (!platform::DefaultSystemFont()) GTEST_SKIP() << "the system typeface is not installed";
    // The cached layout is cleared, so this picture depends only on the layouts made here.
    GKTextLayout::ResetCache();
    GKFont* font = texttest::MakeReadableFont("golden");
    ASSERT_NE(font, nullptr);
    // A 480 x 300 565 buffer in an off-white background, holding three columns of 148-wide boxes
    // in two rows.
    auto b = gktest::MakeBuffer16(480, 300, 565, GKPackPixel(250, 248, 240, 565));
    GKBuffer::SelectBuffer(b.get());
    struct Paragraph {
        GKRect rect;
        uint32_t flags;
        const char* text;
        GKColor colour;
    } paragraphs[] = {
        {{8, 8, 148, 140}, GKTextMultiLine, kParagraph, GKRGB(20, 20, 20)},
        {{166, 8, 148, 140}, GKTextMultiLine | GKTextCentreLines, kParagraph, GKRGB(0, 70, 160)},
        {{324, 8, 148, 140}, GKTextMultiLine | GKTextRight, kParagraph, GKRGB(150, 20, 20)},
        {{8, 156, 148, 136},
         GKTextMultiLine | GKTextCentre | GKTextVCentre,
         "A centred block\nof lines\nleft in it",
         GKRGB(0, 110, 40)},
        {{166, 156, 148, 136},
         GKTextMultiLine | GKTextBreakWords,
         "Broken: Supercalifragilisticexpialidocious and Zahnradgetriebe\xfc"
         "bersetzung",
         GKRGB(90, 40, 120)},
        {{324, 156, 148, 136},
         GKTextMultiLine | GKTextMnemonic | GKTextCentreLines | GKTextVCentre,
         "&File  &Edit  &Help\nSave && Quit",
         GKRGB(20, 20, 20)},
    };
    for (const Paragraph& p : paragraphs) {
        b->SetColor(GKRGB(200, 196, 186));
        // The frame lies 2 pixels outside the text rectangle and is drawn before the text's colour
        // is set.
        GKRect frame{p.rect.x - 2, p.rect.y - 2, p.rect.w + 4, p.rect.h + 4};
        b->DrawRect(&frame);
        b->SetColor(p.colour);
        GKFontTextControl c(p.text, p.flags, font);
        *static_cast<GKRect*>(&c) = p.rect;
        ASSERT_TRUE(c.Draw());
    }
    // CompareWithGolden returns an empty string when the buffer matches the stored picture.
    EXPECT_EQ(png::CompareWithGolden(*b, "text_paragraphs"), "");
    // The current buffer is reset before b is destroyed at the end of the test.
    GKResetCurrentBuffer();
    font->Remove();
    platform::ShutdownSystemFonts();
}

}  // namespace
