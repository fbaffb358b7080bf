// The credits roll on puzzle select, on the virtual clock: how a stored line is shown, the fades,
// the roll's speed, Ctrl's alternate texts, the ways it ends, and its pictures.
#include <cstring>
#include <memory>
#include <string>

#include "core/GKClock.h"
#include "game/Credits.h"
#include "game/screens/FanglerSelect.h"
#include "graphics/GKColor.h"
#include "graphics/GKMemoryBuffer.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/support/Png.h"
#include "ui/GKUiState.h"

namespace {

constexpr uint32_t kCreditsButton = 16002, kPanel = 16004, kHeading = 16005, kList = 16006, kRoll = 16020;

TEST(CreditLineTest, StyleAlternateTextAndFormat) {
    struct Case {
        const char* stored;
        bool alternate;
        const char* text;
        CreditStyle style;
        GKColor colour;
        bool underlined;
    };
    const GKColor ink = GKRGB(26, 0, 101), heading = GKRGB(106, 0, 106), highlight = GKRGB(189, 15, 50);
    // clang-format off
    const Case cases[] = {
        {":Heading",           false, "Heading",    CreditStyle::Heading,    heading,   true},
        {">Subheading",        false, "Subheading", CreditStyle::SubHeading, ink,       false},
        {"_Highlight",         false, "Highlight",  CreditStyle::Highlight,  highlight, false},
        {"Plain",              false, "Plain",      CreditStyle::Text,       ink,       false},
        {"Normal|Alternate",   false, "Normal",     CreditStyle::Text,       ink,       false},
        {"Normal|Alternate",   true,  "Alternate",  CreditStyle::Text,       ink,       false},
        {":Head|>Sub|more",    true,  "Sub|more",   CreditStyle::SubHeading, ink,       false},
        {"No bar",             true,  "No bar",     CreditStyle::Text,       ink,       false},
        {"%s, data %s",        false, "Final version 1.0, data 0.0", CreditStyle::Text, ink, false},
        {"%s %s %s",           false, "Final version 1.0 0.0 %s",    CreditStyle::Text, ink, false},
        {"%d %n %x %",         false, "%d %n %x %", CreditStyle::Text,       ink,       false},
        {"100% sure|%s",       true,  "Final version 1.0", CreditStyle::Text,  ink,       false},
        {"",                   false, "",           CreditStyle::Text,       ink,       false},
        {nullptr,              true,  "",           CreditStyle::Text,       ink,       false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(null)") + (c.alternate ? " with Ctrl" : ""));
        const CreditLine line = ParseCreditLine(c.stored, c.alternate);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.style, c.style);
        EXPECT_EQ(line.colour, c.colour);
        EXPECT_EQ(line.underlined, c.underlined);
    }
}

// Lines fade in over the top 20 pixels and out over the bottom 44; a line partly outside the roll
// is drawn clear, not at a negative or overflowing opacity.
TEST(CreditLineTest, OpacityFadesAtTheEdgesWithinZeroAndOne) {
    struct Case {
        int32_t y;
        float opacity;
    };
    const int32_t top = 100, bottom = 390;
    const Case cases[] = {{100, 0.0f}, {110, 0.5f}, {119, 0.95f}, {120, 1.0f}, {200, 1.0f}, {346, 1.0f},
                          {350, 1.0f}, {370, 0.5f}, {390, 0.0f},  {80, 0.0f},  {60, 0.0f},  {400, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CreditLineOpacity(c.y, top, bottom), c.opacity) << c.y;
}

class CreditsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadPartTypes(false);
        FanglerSelectShow(0);
        ASSERT_NE(GKFindButton(kRoll), nullptr);
    }
    void TearDown() override {
        ResetCredits();
        FrontEndTest::TearDown();
    }
    static bool Hidden(uint32_t id) { return GKHotspotGetFlags(id, 0) & GKHS_HIDDEN; }
    static bool Rolling() { return !Hidden(kRoll) && GKCapturedHotspot == GKFindButton(kRoll); }
    // The roll started by its button; the position then is a frame's worth or two.
    void Start() {
        ClickCentre(kCreditsButton);
        ASSERT_TRUE(Rolling());
        ASSERT_TRUE(Hidden(kList));
        ASSERT_FALSE(Hidden(kPanel));
    }
    // The screen as it was before the roll: the roll, its panel and its heading gone, the list back.
    void ExpectEnded() {
        EXPECT_TRUE(Hidden(kRoll));
        EXPECT_TRUE(Hidden(kPanel));
        EXPECT_FALSE(Hidden(kList));
        EXPECT_FALSE(Hidden(kHeading));
        EXPECT_NE(GKCapturedHotspot, GKFindButton(kRoll));
    }
};

// 28 pixels a second; Ctrl shows the alternate texts without stopping the roll, and letting it go
// shows the normal ones again.
TEST_F(CreditsTest, RollsAt28PixelsASecondAndCtrlShowsTheAlternates) {
    Start();
    EXPECT_GT(CreditsHeight(), 500);
    SetCreditsElapsed(0);
    const uint32_t start = GKClock::Now();
    while (GKClock::Now() - start < 1000) Frames(1);
    EXPECT_NEAR(CreditsPosition(), 28, 1);
    Input("keydown ctrl", 2);
    EXPECT_TRUE(CreditsShowAlternate());
    EXPECT_TRUE(Rolling());
    Input("keyup ctrl", 2);
    EXPECT_FALSE(CreditsShowAlternate());
    EXPECT_TRUE(Rolling());
}

// A key, a click, or the roll passing its whole height ends it, and puzzle select is as before.
TEST_F(CreditsTest, AKeyAClickOrTheEndStopsTheRoll) {
    struct Case {
        const char* how;
        const char* script;
    };
    const Case cases[] = {
        {"key", "key a"},
        {"click", "move 300 200\npress left 300 200\nwait 60\nrelease left 300 200"},
        {"end", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Start();
        if (!*c.script) {
            const uint32_t whole = uint32_t(CreditsHeight()) * 1000 / kCreditsPixelsPerSecond;
            SetCreditsElapsed(whole - 500);
            Frames(2);
            EXPECT_TRUE(Rolling()) << "P is not past T yet";
            SetCreditsElapsed(whole + 100);
            Frames(3);
        } else {
            Input(c.script, 4);
        }
        ExpectEnded();
    }
}

// The roll's rectangle at P = 0 and P = 200, with and without Ctrl.
TEST_F(CreditsTest, PicturesAtTheTopAndAfter200Pixels) {
    struct Case {
        const char* golden;
        bool ctrl;
        uint32_t ms;  // on the roll's clock before the frame drawn
    };
    const Case cases[] = {
        {"credits_p0", false, 0},
        {"credits_p0_ctrl", true, 0},
        {"credits_p200", false, 7143},
        {"credits_p200_ctrl", true, 7143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Start();
        // The frame drawn moves the roll's clock on by one frame's time first.
        const uint32_t before = GKClock::Now();
        Frames(1);
        SetCreditsElapsed(int32_t(c.ms) - int32_t(GKClock::Now() - before));
        if (c.ctrl)
            Input("keydown ctrl", 1);
        else
            Frames(1);
        ASSERT_EQ(CreditsPosition(), c.ms ? 200 : 0);
        ASSERT_EQ(CreditsShowAlternate(), c.ctrl);
        const GKRect r = GKFindButton(kRoll)->Bounds();
        const GKBuffer* main = MainWindow::MainBuffer();
        GKMemoryBuffer picture(r.w, r.h, 16, GKPixelFormat565);
        for (int y = 0; y < r.h; ++y)
            std::memcpy(picture.Pixels() + y * picture.Stride(),
                        main->Pixels() + (r.y + y) * main->Stride() + r.x * 2, size_t(r.w) * 2);
        EXPECT_EQ(png::CompareWithGolden(picture, c.golden), "");
        Input(c.ctrl ? "keyup ctrl\nkey a" : "key a", 3);
        ExpectEnded();
    }
}

}  // namespace
