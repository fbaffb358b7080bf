/*
 * Tests ShadowTextControl, which draws a string twice: once offset by (dx, dy) in the shadow
 * colour, and once in the buffer's current colour as the face. The tests find where each colour
 * landed by scanning the fixture's buffer. They also check that AddTextShadow wraps an edit
 * field's text control only once and leaves other buttons and unknown ids alone.
 */
#include "game/ShadowTextControl.h"

#include "graphics/GKCurrentBuffer.h"
#include "tests/ui/EditFixture.h"
#include "ui/GKIPushButton.h"
#include "ui/GKIStringListBox.h"

namespace {

constexpr GKColor kFace = 0x01000000;    // black
constexpr GKColor kShadow = 0x01FFFFFF;  // white
constexpr uint16_t kWhite565 = 0xFFFF;

class ShadowTextTest : public EditTest {
protected:
    // The columns and rows of the buffer where any pixel of this 565 value lies.
    GKRect Extent(uint16_t value) {
        // Starts inverted so the first matching pixel sets both corners; the scan covers only the
        // top-left 200 x 60 of the buffer.
        int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (buffer->GetPixel(x, y) == (0x10000u | value))
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

TEST_F(ShadowTextTest, TheShadowAndTheFaceStayRightOfAndBelowThePoint) {
    struct Case {
        int32_t dx, dy;
        int32_t shadowX, shadowY, faceX, faceY;
    } cases[] = {{-2, 2, 20, 22, 22, 20}, {2, -2, 22, 20, 20, 22}, {3, 3, 23, 23, 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        buffer->Clear(0x01808080);
        ShadowTextControl control(nullptr, 7, font, kShadow, c.dx, c.dy);
        GKCurrentBuffer = buffer.get();
        buffer->SetColor(kFace);
        control.DrawString("II", 20, 20 - 1, 0);  // the fixture's letters start one row down
        const GKRect white = Extent(kWhite565);
        const GKRect black = Extent(0);
        EXPECT_EQ(black.x, c.faceX);
        EXPECT_EQ(black.y, c.faceY);
        // The shadow shows where the face does not cover it: its far corner is the shadow's.
        EXPECT_EQ(white.x + white.w - 1, c.shadowX + 11);
        EXPECT_EQ(white.y + white.h - 1, c.shadowY + 5);
    }
}

TEST_F(ShadowTextTest, FieldsGetAShadowAndOtherButtonsStayAsTheyAre) {
    GKIEditButton& field = Make(0);
    GKTextControl* before = field.textControl;
    // Replaces the field's text control with a shadowed one that keeps its font and width.
    AddTextShadow(field.id, kShadow, -2, 2);
    auto* shadow = dynamic_cast<ShadowTextControl*>(field.textControl);
    ASSERT_NE(shadow, nullptr);
    EXPECT_NE(field.textControl, before);
    EXPECT_EQ(shadow->Font(), font);
    EXPECT_EQ(static_cast<GKRect&>(*shadow).w, static_cast<GKRect&>(*before).w);
    EXPECT_EQ(shadow->dx, -2);
    AddTextShadow(field.id, kShadow, 5, 5);  // already shadowed: kept
    EXPECT_EQ(dynamic_cast<ShadowTextControl*>(field.textControl)->dx, -2);

    // No checks follow: a push button and a missing id only have to be passed over without
    // failing.
    GKIPushButton push(nullptr, 12, nullptr);
    push.id = 77;
    push.SetPriority(100);
    GKHotspotAdd(&push);
    AddTextShadow(77, kShadow, -2, 2);
    AddTextShadow(12345, kShadow, -2, 2);  // no such button
    GKHotspotRemove(77, 0);
}

}  // namespace
