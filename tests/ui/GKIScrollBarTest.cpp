#include <algorithm>
#include <memory>
#include <sstream>

#include "core/GKClock.h"
#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "graphics/GKFontTextControl.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "tests/graphics/GKTextTestFonts.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/EventSounds.h"
#include "tests/ui/GkiBytes.h"
#include "tests/ui/HotspotProbe.h"
#include "tests/ui/TestAnim.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKFocus.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKInterface.h"

namespace {

// A list stand-in: a position up to its range, a page, and the resizes it is asked for.
struct FakeBuddy : GKHotspot, GKIScrollBarBuddy {
    int32_t SetPos(int32_t v) override { return p = std::clamp(v, 0, std::max(range, 0)); }
    int32_t GetPos() override { return p; }
    int32_t GetRange() override { return range; }
    int32_t GetPage() override { return pg; }
    void ResizeForScrollBar(int32_t dw, int32_t dh) override {
        resizes.push_back(std::to_string(dw) + "," + std::to_string(dh));
    }
    int32_t p = 0, range = 0, pg = 0;
    std::vector<std::string> resizes;
};

// Bar geometry: 16 x 100 at (300, 100); arrows 16 high at both ends, a track between them and a
// 20-pixel thumb, so a drag moves one position per pixel over the range 0..48.
constexpr int32_t kX = 300, kY = 100;
constexpr int32_t kDecY = kY + 8, kIncY = kY + 92, kThumbY = kY + 26;

}  // namespace

class ScrollBarTest : public HotspotTest {
protected:
    void SetUp() override {
        HotspotTest::SetUp();
        platform::SetVirtualClock(1000000);
        GKClock::Update();
        sounds = std::make_unique<EventSounds>();
        GKResource::ResetList();
        dir = testenv::MakeTempDir("scroll");
        // Frames: decrease arrow 0-2, increase arrow 3-5, thumb 6-7, track 8.
        std::vector<GKRect> boxes{{0, 0, 16, 16},  {0, 0, 16, 16},  {0, 0, 16, 16},
                                  {0, 84, 16, 16}, {0, 84, 16, 16}, {0, 84, 16, 16},
                                  {0, 16, 16, 20}, {0, 16, 16, 20}, {0, 16, 16, 68}};
        ASSERT_TRUE(WriteBoxesAnim(dir + "/bar.gka", 400, 300, boxes, {{0, 1}, {3, 2}, {6, 3}, {8, 4}}));
        ASSERT_TRUE(GKAddSource(dir.c_str(), 0));
    }
    void TearDown() override {
        itf.Unload();
        GKResource::ResetList();
        sounds.reset();
        HotspotTest::TearDown();
    }
    GKIScrollBar* Load(uint32_t style, uint32_t flags = GKHS_TABSTOP) {
        gki::Record r;
        r.type = GKBT_SCROLLBAR;
        r.id = 40;
        r.flags = flags;
        r.x = kX, r.y = kY, r.w = 16, r.h = 100;
        for (int e = 0; e < 4; ++e) r.sounds[e] = int16_t(900 + e);
        r.tail = gki::ScrollTail(style, 0, 4, 1, {1, 2, 3, 4});
        EXPECT_TRUE(gki::WriteFile(dir + "/bar.gki", gki::FileBytes({2006, "bar.gka", {r}, {}})));
        EXPECT_EQ(itf.Load((dir + "/bar.gki").c_str(), 0), 100u);
        itf.SetBuffer(buffer.get());
        return dynamic_cast<GKIScrollBar*>(GKFindButton(40));
    }
    void ListBuddy() {
        buddy.id = 41;
        buddy.SetPriority(100);
        buddy.buffer = buffer.get();
        buddy.SetRect({100, 100, 150, 100});
        GKHotspotAdd(&buddy);
    }
    // One 50 ms frame with the mouse at (x, y): the position and the sound events it played.
    std::string Frame(GKIScrollBar* bar, int32_t x, int32_t y, uint32_t left, int32_t wheel = 0) {
        platform::AdvanceVirtualClock(50);
        GKClock::Now();
        Mouse(x, y, left);
        GKInputState.wheel = wheel;
        sounds->played.clear();
        GKHotspotProcessMouse(0);
        std::ostringstream line;
        line << bar->pos;
        for (int32_t e : sounds->played) line << " s" << e;
        return line.str();
    }
    int Painted(const GKRect& r) const {
        int n = 0;
        for (int j = r.y; j < r.y + r.h; ++j)
            for (int i = r.x; i < r.x + r.w; ++i) n += buffer->At(i, j) != 0;
        return n;
    }
    void DrawBar(GKIScrollBar* bar) {
        buffer->Clear(GKPixelColor(0));
        GKBuffer* previous = GKBuffer::SelectBuffer(buffer.get());
        bar->Draw();
        GKBuffer::SelectBuffer(previous);
    }
    std::string dir;
    GKInterface itf;
    FakeBuddy buddy;
    std::unique_ptr<EventSounds> sounds;
};

TEST_F(ScrollBarTest, FactoryReadsTheTailAndSetsTheParts) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(GKButtonTypeKnown(GKBT_SCROLLBAR));
    EXPECT_EQ(bar->Flags() & (GKHS_TRACK | GKHS_PENDING), uint32_t(GKHS_TRACK | GKHS_PENDING));
    EXPECT_EQ(bar->parts[GKSP_INCREASE].offset, 84);
    EXPECT_EQ(bar->parts[GKSP_TRACK].offset, 16);
    EXPECT_EQ(bar->parts[GKSP_TRACK].size, 68);
    EXPECT_EQ(bar->parts[GKSP_THUMB].size, 20);
    EXPECT_EQ(bar->sequence, 4u);
    EXPECT_EQ(bar->SetPartSequence(7, 1), -1);
}

// One step on the press; the arrow's press frames play; 500 ms later the next step, then one
// every 250 ms; sound 2 on each step and 3 on the release.
TEST_F(ScrollBarTest, HoldingTheIncreaseArrowRepeatsAfterTheDelay) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    bar->SetRange(0, 40);
    EXPECT_EQ(Frame(bar, kX + 8, kIncY, 0), "0 s1");  // hover
    std::vector<int> steps;
    std::string line = Frame(bar, kX + 8, kIncY, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(line, "1 s2");
    float last = bar->pos;
    for (int f = 1; f <= 22; ++f) {
        line = Frame(bar, kX + 8, kIncY, GKButtonDown | GKButtonHeld);
        if (bar->pos != last) {
            steps.push_back(f);
            EXPECT_EQ(line.substr(line.find(' ')), " s2") << f;
        } else {
            EXPECT_EQ(line.find(' '), std::string::npos) << f << ": " << line;
        }
        last = bar->pos;
    }
    // The press frame (frame 1) restarts the delay; the steps come 500 ms, then 250 ms apart.
    EXPECT_EQ(steps, (std::vector<int>{11, 16, 21}));
    EXPECT_EQ(GKCapturedHotspot, bar);
    EXPECT_EQ(Frame(bar, kX + 8, kIncY, 0), "4 s3");
    EXPECT_EQ(bar->activePart, -1);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_EQ(bar->parts[GKSP_INCREASE].currentFrame, bar->parts[GKSP_INCREASE].firstFrame + 1);  // hover
}

TEST_F(ScrollBarTest, AWheelNotchMovesAQuarterPageAndTheBuddyFollows) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    ListBuddy();
    buddy.range = 20;
    buddy.pg = 8;
    bar->SetBuddy(&buddy);
    EXPECT_EQ(bar->page, 8);
    EXPECT_EQ(Frame(bar, kX + 8, kThumbY + 30, 0, -1), "2");
    EXPECT_EQ(buddy.p, 2);
    // The buddy moves: the bar follows.
    buddy.p = 15;
    Frame(bar, 0, 0, 0);
    EXPECT_EQ(bar->pos, 15);
    // An arrow press moves the buddy.
    Frame(bar, kX + 8, kDecY, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(buddy.p, 14);
}

// A text box of ten lines showing four: the bar spans the six lines it can scroll, an arrow
// scrolls the box, a wheel notch a quarter page, and the bar follows the box when it scrolls.
TEST_F(ScrollBarTest, ARealBarBuddiedToATextBoxScrollsItsLines) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    GKFont* font = texttest::MakeFixtureFont("bar-box", 6, 10);
    ASSERT_NE(font, nullptr);
    {
        GKFontTextControl control(nullptr, 7, font);
        GKITextBox box(nullptr, GKBT_TEXTBOX, nullptr);
        box.id = 41;
        box.SetPriority(100);
        box.SetRect({100, 100, 100, 40});
        box.buffer = buffer.get();
        box.SetFont(&control, nullptr);
        box.SetStyle(GKES_READONLY | GKES_MULTILINE | GKES_CLIPLINES);
        box.SetText("1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10", 100);
        GKHotspotAdd(&box);
        bar->SetBuddy(&box);
        EXPECT_EQ(bar->max - bar->min, 6);
        EXPECT_EQ(bar->page, 4);
        Frame(bar, kX + 8, kIncY, GKButtonDown | GKButtonPressed);
        Frame(bar, kX + 8, kIncY, 0);
        EXPECT_EQ(bar->pos, 1);
        EXPECT_EQ(box.topLine, 1);
        Frame(bar, kX + 8, kThumbY + 30, 0, -1);
        EXPECT_EQ(box.topLine, 2);
        box.SetTopLine(100);
        Frame(bar, 0, 0, 0);
        EXPECT_EQ(bar->pos, 6);
        Frame(bar, kX + 8, kDecY, GKButtonDown | GKButtonPressed);
        EXPECT_EQ(box.topLine, 5);
        Frame(bar, kX + 8, kDecY, 0);
        bar->SetBuddy(nullptr);
        GKHotspotRemove(box.id, 0);
    }
    font->Remove();
}

TEST_F(ScrollBarTest, EndStateDisablesTheArrowAtEachEndAndHidesAnEmptyBar) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle | GKSS_ENDSTATE);
    bar->SetRange(0, 10);
    EXPECT_EQ(bar->enabledParts & 3, 2u);
    DrawBar(bar);
    EXPECT_EQ(Painted({kX, kY, 16, 16}), 0);
    EXPECT_EQ(Painted({kX, kY + 84, 16, 16}), 16 * 16);
    EXPECT_EQ(Frame(bar, kX + 8, kDecY, GKButtonDown | GKButtonPressed), "0");  // not clickable
    Frame(bar, kX + 8, kDecY, 0);
    Frame(bar, kX + 8, kIncY, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(bar->enabledParts & 3, 3u);
    bar->SetPos(10);
    EXPECT_EQ(bar->enabledParts & 3, 1u);

    bar->SetRange(0, 0);
    Frame(bar, 0, 0, 0);
    EXPECT_EQ(bar->Flags() & GKHS_TABSTOP, 0u);
    DrawBar(bar);
    EXPECT_EQ(Painted(bar->Bounds()), 0);
    bar->SetRange(0, 5);
    Frame(bar, 0, 0, 0);
    EXPECT_NE(bar->Flags() & GKHS_TABSTOP, 0u);
}

TEST_F(ScrollBarTest, SetRangeKeepsThePositionAsAFractionOfTheRange) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    bar->SetRange(0, 100);
    bar->SetPos(50);
    bar->SetRange(0, 200);
    EXPECT_EQ(bar->pos, 100);
    EXPECT_EQ(bar->SetPos(500), 100);
    EXPECT_EQ(bar->pos, 200);
}

// The buddy gives up the bar's room when its content outgrows it and takes it back when it fits.
TEST_F(ScrollBarTest, AutoHideResizesTheBuddyAsItsContentGrowsAndShrinks) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle | GKSS_ENDSTATE | GKSS_AUTOHIDE);
    ListBuddy();
    bar->SetBuddy(&buddy);
    EXPECT_TRUE(buddy.hidden);
    buddy.range = 5;
    Frame(bar, 0, 0, 0);
    buddy.range = -3;  // more room than items: empty
    Frame(bar, 0, 0, 0);
    EXPECT_EQ(buddy.resizes, (std::vector<std::string>{"-16,0", "16,0"}));
    EXPECT_TRUE(buddy.hidden);
}

TEST_F(ScrollBarTest, ThumbDragSnapsBackWhileThePointerIsOffTheBar) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    bar->SetRange(0, 48);
    Frame(bar, kX + 8, kThumbY, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(Frame(bar, kX + 8, kThumbY + 10, GKButtonDown | GKButtonHeld), "10");
    EXPECT_EQ(bar->parts[GKSP_THUMB].currentFrame, 7u);  // the thumb's last frame while dragged
    EXPECT_EQ(Frame(bar, kX + 100, kThumbY + 20, GKButtonDown | GKButtonHeld), "0");
    EXPECT_EQ(Frame(bar, kX + 8, kThumbY + 20, GKButtonDown | GKButtonHeld), "20");
    Frame(bar, kX + 8, kThumbY + 20, 0);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_EQ(bar->ThumbOffset(), 20);
}

TEST_F(ScrollBarTest, TrackClicksPageOrJump) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    bar->SetRange(0, 48);
    bar->SetPage(10);
    Frame(bar, kX + 8, kY + 70, GKButtonDown | GKButtonPressed);  // below the thumb
    EXPECT_EQ(bar->pos, 10);
    Frame(bar, kX + 8, kY + 70, 0);
    Frame(bar, kX + 8, kY + 20, GKButtonDown | GKButtonPressed);  // above it
    EXPECT_EQ(bar->pos, 0);
    Frame(bar, kX + 8, kY + 20, 0);
    bar->SetPage(0);
    // The thumb's centre goes to the pointer: 30 pixels into the track less half the thumb.
    Frame(bar, kX + 8, kY + 16 + 40, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(bar->pos, 30);
}

// A thumb as long as the track leaves no span: neither a jump nor a drag moves the bar.
TEST_F(ScrollBarTest, ATrackJumpWithNoSpanLeavesThePosition) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    bar->SetPartSequence(GKSP_THUMB, 4);
    bar->SetRange(0, 10);
    Frame(bar, kX + 8, kY + 80, GKButtonDown | GKButtonPressed);
    EXPECT_EQ(bar->pos, 0);
    EXPECT_EQ(Frame(bar, kX + 8, kY + 60, GKButtonDown | GKButtonHeld), "0");
}

TEST_F(ScrollBarTest, KeysByOrientation) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    bar->SetRange(0, 30);
    bar->SetPage(7);
    struct Case {
        int key;
        bool horizontal;
        int32_t acted;
        float pos;
    };
    const Case cases[] = {
        {platform::VK_END, false, 1, 30}, {platform::VK_HOME, false, 1, 0},  {platform::VK_NEXT, false, 1, 7},
        {platform::VK_DOWN, false, 1, 8}, {platform::VK_RIGHT, false, 0, 8}, {platform::VK_NEXT, true, 0, 8},
        {platform::VK_RIGHT, true, 1, 9}, {platform::VK_UP, true, 0, 9},     {'A', false, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        bar->style = c.horizontal ? kScrollDefaultStyle | GKSS_HORIZONTAL : kScrollDefaultStyle;
        EXPECT_EQ(GKScrollBarKey(40, c.key, 0), c.acted);
        EXPECT_EQ(bar->pos, c.pos);
    }
    EXPECT_EQ(GKScrollBarKey(41, platform::VK_END, 0), -1);
    // A focused bar: Home acts; an arrow key only brings the pointer onto its arrow.
    ASSERT_NE(MakeParent(), 0u);
    bar->style = kScrollDefaultStyle;
    Mouse(0, 0);
    GKInputState.virtualKey = platform::VK_HOME;
    EXPECT_EQ(bar->HandleKey(GKKEY_PRESSED), uint32_t(-1));
    EXPECT_EQ(bar->pos, 0);
    GKInputState.virtualKey = platform::VK_DOWN;
    EXPECT_EQ(bar->HandleKey(GKKEY_PRESSED), uint32_t(-1));
    EXPECT_EQ(bar->pos, 0);
    EXPECT_EQ(GKInputState.mouseX, kX + 8);
    EXPECT_EQ(GKInputState.mouseY, kIncY);
}

TEST_F(ScrollBarTest, DestroyingEitherSideUnlinksTheOther) {
    GKIScrollBar* bar = Load(kScrollDefaultStyle);
    {
        FakeBuddy other;
        bar->SetBuddy(&other);
        EXPECT_EQ(other.scrollBar, bar);
    }
    EXPECT_EQ(bar->buddy, nullptr);
    ListBuddy();
    bar->SetBuddy(&buddy);
    itf.Unload();
    EXPECT_EQ(buddy.scrollBar, nullptr);
}
