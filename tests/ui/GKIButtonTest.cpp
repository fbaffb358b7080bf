/*
 * Tests one interface button loaded from a generated interface file: frame stepping, click
 * results, sound-id fallback, moving, frame setters, disabled and hidden drawing, repainting of
 * hotspots beneath it, and notification to a main window. The ButtonTest fixture writes a box
 * animation and a one-record interface file into a temporary directory, registers the directory as
 * a source, loads the interface, attaches the test buffer and looks up button 10. Every test
 * starts from that loaded state, and TearDown unloads the interface and resets the resource list
 * so the next test finds no leftovers.
 */
#include <memory>

#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "graphics/GKDrawFlags.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/GkiBytes.h"
#include "tests/ui/HotspotProbe.h"
#include "tests/ui/TestAnim.h"
#include "ui/GKIButton.h"
#include "ui/GKInterface.h"

using Log = std::vector<std::string>;

// One loaded interface with a button (id 10, priority 100) showing sequence 2, frames 1 to 4 of
// a box animation, drawn into the test buffer.
class ButtonTest : public HotspotTest {
protected:
    void SetUp() override {
        HotspotTest::SetUp();
        GKResource::ResetList();
        dir = testenv::MakeTempDir("button");
        // Written first so the interface file below has the animation it names.
        ASSERT_TRUE(WriteBoxAnim(dir + "/boxes.gka", 8, 20, 10, {{0, 1}, {1, 2}, {5, 3}}));
        gki::Record r;
        r.id = 10;
        r.x = 100;
        r.y = 50;
        r.w = 20;
        r.h = 10;
        r.sequence = 2;
        // The record's rectangle 100,50,20,10 is the area the drawing tests count pixels in.
        ASSERT_TRUE(gki::WriteFile(dir + "/one.gki", gki::FileBytes({2006, "boxes.gka", {r}, {}})));
        ASSERT_TRUE(GKAddSource(dir.c_str(), 0));
        // The load answers 100, the priority the fixture comment gives the button.
        ASSERT_EQ(itf.Load((dir + "/one.gki").c_str(), 0), 100u);
        itf.SetBuffer(buffer.get());
        button = GKFindButton(10);
        ASSERT_NE(button, nullptr);
    }
    void TearDown() override {
        itf.Unload();
        GKResource::ResetList();
        HotspotTest::TearDown();
    }
    // Counts nonzero pixels in a rectangle, so the button's whole 20 by 10 area fully painted
    // gives 200.
    int CountPainted(int x, int y, int w, int h) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += buffer->At(i, j) != 0;
        return n;
    }
    std::string dir;
    GKInterface itf;
    GKIButton* button = nullptr;
};

TEST_F(ButtonTest, SequencesOfSeveralFramesStepOnEveryMessage) {
    std::vector<uint32_t> frames;
    for (int i = 0; i < 5; ++i) {
        button->HandleMessage(GKHM_OUTSIDE);
        frames.push_back(button->currentFrame);
    }
    // Starting on frame 1, each message advances one frame, and after frame 4 the sequence wraps
    // back to frame 1.
    EXPECT_EQ(frames, (std::vector<uint32_t>{2, 3, 4, 1, 2}));
    // Sequence 1 has a single frame, so the button sits on frame 0 and messages no longer move it.
    GKSetButtonSequence(10, 1);  // one frame: it stays
    button->HandleMessage(GKHM_INSIDE);
    EXPECT_EQ(button->currentFrame, 0u);
    EXPECT_EQ(button->frameCount, 1u);
}

TEST_F(ButtonTest, AClickInsideIsConsumedAndNotifiedOnThePressFrameOnly) {
    struct Case {
        uint32_t left;
        uint32_t message;
        uint32_t result;
    };
    // A held button inside gives 0x1 alone and any message outside gives 0; only the press frame
    // and a double click add the extra bits on top of 0x1.
    const Case cases[] = {
        {GKButtonDown | GKButtonPressed, GKHM_INSIDE, 0x301},
        {GKButtonDoubleClicked, GKHM_INSIDE, 0x301},
        {GKButtonDown | GKButtonHeld, GKHM_INSIDE, 0x1},
        {GKButtonDown | GKButtonPressed, GKHM_OUTSIDE, 0x0},
    };
    for (const Case& c : cases) {
        Mouse(0, 0, c.left);
        EXPECT_EQ(button->HandleMessage(c.message), c.result) << c.left;
    }
}

TEST_F(ButtonTest, SoundIdsFallBackFromButtonToInterfaceToLibrary) {
    struct Case {
        int32_t own, interface, library, result;
    };
    // Zero in a slot defers to the next level, while a negative value at any level ends the search
    // with 0, as in the first, fifth and sixth rows.
    const Case cases[] = {
        {-1, 5, 7, 0}, {0, 0, 7, 7}, {0, 5, 7, 5}, {3, 5, 7, 3}, {0, -1, 7, 0}, {0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        button->sounds[2] = c.own;
        itf.sounds[2] = c.interface;
        GKDefaultButtonSounds[2] = c.library;
        EXPECT_EQ(GKGetButtonSoundId(10, 2), c.result) << c.own << " " << c.interface << " " << c.library;
    }
    // Indexes 4 and -1 fall outside the sound slots and give 0.
    EXPECT_EQ(button->GetSoundId(4), 0);
    EXPECT_EQ(button->GetSoundId(-1), 0);
}

TEST_F(ButtonTest, MoveKeepsOrMovesThePicture) {
    // Without the last argument set, only the bounds move: the image offset becomes -5, so the
    // picture stays at x 100.
    button->Move(5, 0, false);
    EXPECT_EQ(button->Bounds().x, 105);
    EXPECT_EQ(button->Bounds().x + button->imageOffsetX, 100);
    button->Move(5, 0, true);
    EXPECT_EQ(button->Bounds().x, 110);
    EXPECT_EQ(button->Bounds().x + button->imageOffsetX, 105);
    GKRect r;
    // GKGetButtonRect reports the picture's place, bounds plus image offset (110 - 5 = 105), not
    // the 110 of the bounds.
    ASSERT_TRUE(GKGetButtonRect(10, &r));
    EXPECT_EQ(r.x, 105);
    EXPECT_EQ(r.w, 20);
}

TEST_F(ButtonTest, FrameIndexReturnsTheOldIndexAndAsksForARedrawOnlyOnAChange) {
    button->redrawCount = 0;
    // Index 2 counts from the sequence's first frame 1, so the current frame becomes 3, and the
    // call answers the old index 0.
    EXPECT_EQ(GKSetButtonFrameIndex(10, 2), 0u);
    EXPECT_EQ(button->currentFrame, 3u);
    EXPECT_EQ(button->redrawCount, 1u);
    button->redrawCount = 0;
    // Setting the same index again returns it but asks for no redraw.
    EXPECT_EQ(GKSetButtonFrameIndex(10, 2), 2u);
    EXPECT_EQ(button->redrawCount, 0u);
    // GKSetButtonFrame answers the frame that was current, 3; GKSetButtonFirstFrame answers the
    // old first frame 1 and moves the button to the sequence starting at frame 5, here sequence 3
    // of three frames.
    EXPECT_EQ(GKSetButtonFrame(10, 6), 3u);
    EXPECT_EQ(GKSetButtonFirstFrame(10, 5), 1u);
    EXPECT_EQ(button->sequence, 3u);
    EXPECT_EQ(button->frameCount, 3u);
    EXPECT_EQ(GKSetButtonFrameIndex(77, 1), 0u);  // no such button
}

TEST_F(ButtonTest, DisabledButtonsDrawTranslucentAndTheBufferFlagIsKept) {
    for (bool flagBefore : {false, true}) {
        SCOPED_TRACE(flagBefore);
        buffer->FillRaw(0);
        if (flagBefore)
            buffer->SetFlags(GKDrawTranslucent);
        else
            buffer->ClearFlags(GKDrawTranslucent);
        // Both flag states are drawn in each pass, enabled first, so the disabled drawing can be
        // compared with the full 200 pixels.
        button->RemoveFlags(uint32_t(GKHS_DISABLED));
        button->Draw();
        int whole = CountPainted(100, 50, 20, 10);
        buffer->FillRaw(0);
        button->AddFlags(GKHS_DISABLED);
        button->Draw();
        EXPECT_EQ(whole, 200);
        // Half the pixels, 100 of 200, are painted when disabled, and the buffer's translucent
        // flag reads as it did before the draw.
        EXPECT_EQ(CountPainted(100, 50, 20, 10), 100);
        EXPECT_EQ(bool(buffer->Flags() & GKDrawTranslucent), flagBefore);
        EXPECT_EQ(button->lastDrawnFrame, 1);
    }
}

TEST_F(ButtonTest, HiddenButtonsDrawNothingNotEvenTheirBackground) {
    // A probe under the button records in gProbeLog whenever it is asked to draw.
    Probe under(1, 100, {100, 50, 20, 10});
    under.buffer = buffer.get();
    GKHotspotAdd(&under);
    button->AddFlags(GKHS_RESTOREBACK);
    // With GKHS_RESTOREBACK and a frame already drawn, a visible button repaints what lies under
    // it before drawing; hiding it must suppress both.
    button->lastDrawnFrame = 1;
    button->AddFlags(GKHS_HIDDEN);
    button->Draw();
    EXPECT_TRUE(gProbeLog.empty());
    EXPECT_EQ(CountPainted(100, 50, 20, 10), 0);
    button->RemoveFlags(uint32_t(GKHS_HIDDEN));
    button->Draw();
    // Once shown again, the probe underneath is drawn first and then the whole button.
    EXPECT_EQ(gProbeLog, (Log{"d1"}));
    EXPECT_EQ(CountPainted(100, 50, 20, 10), 200);
    // The probe lives on the stack, so it is taken out of the hotspot list before the test ends.
    GKHotspotRemove(1, 0);
}

TEST_F(ButtonTest, RepaintUnderDrawsWhatMeetsTheRectangleIncludingItsLeftAndTopEdges) {
    struct Under {
        uint32_t id;
        uint32_t priority;
        GKRect rect;
        bool otherBuffer;
    };
    // The repaint rectangle is 100,100,50,50: a rectangle ending exactly at its left or top edge
    // counts, one starting exactly at its right or bottom edge does not.
    const Under under[] = {
        {1, 100, {80, 120, 20, 10}, false},   // ends at the left edge: counts
        {2, 100, {150, 120, 20, 10}, false},  // starts at the right edge: does not
        {3, 100, {120, 80, 10, 20}, false},   // ends at the top edge: counts
        {4, 100, {120, 150, 10, 20}, false},  // starts at the bottom edge: does not
        {5, 100, {110, 110, 5, 5}, false},    // inside
        {6, 100, {110, 110, 5, 5}, true},     // another buffer
        {7, 50, {110, 110, 5, 5}, false},     // another priority
    };
    GKMemoryBuffer other(16, 16, 16);
    std::vector<std::unique_ptr<Probe>> probes;
    for (const Under& u : under) {
        probes.push_back(std::make_unique<Probe>(u.id, u.priority, u.rect));
        probes.back()->buffer = u.otherBuffer ? static_cast<GKBuffer*>(&other) : buffer.get();
        GKHotspotAdd(probes.back().get());
    }
    Probe above(90, 100, {100, 100, 50, 50});  // drawn after the button: never repainted
    above.buffer = buffer.get();
    GKHotspotAdd(&above);
    const GKRect r{100, 100, 50, 50};
    GKRepaintUnder(10, r, 0);
    // With priority 0, probe 7 at priority 50 comes first, then the priority-100 probes in the
    // order they were added; probe 6 on the other buffer and the later probe 90 are left out.
    EXPECT_EQ(gProbeLog, (Log{"d7", "d1", "d3", "d5"}));
    gProbeLog.clear();
    // A priority of 100 drops probe 7 at 50, so hotspots below the given priority are skipped.
    GKRepaintUnder(10, r, 100);
    EXPECT_EQ(gProbeLog, (Log{"d1", "d3", "d5"}));
    gProbeLog.clear();
    GKRepaintUnder(10, {900, 700, 10, 10}, 0);  // outside the clip rectangle
    GKRepaintUnder(10, {100, 100, 0, 10}, 0);   // empty
    EXPECT_TRUE(gProbeLog.empty());
    // After the repaints the clip width reads 800, so a clip set while repainting is not left
    // behind.
    EXPECT_EQ(buffer->Clip().w, 800);
    // Every probe is removed while its object still exists.
    for (const Under& u : under) GKHotspotRemove(u.id, 0);
    GKHotspotRemove(90, 0);
}

namespace {
// Holds the wParam and lParam of the last GKWM_HOTSPOT message, the button id and the notification
// code.
uint32_t gLastHotspotMessage[2] = {};
// Answers 77 to GKWM_HOTSPOT, so the test can tell that Notify returned the window's reply.
intptr_t RecordingProc(platform::WindowId, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == GKWM_HOTSPOT) {
        gLastHotspotMessage[0] = uint32_t(wParam);
        gLastHotspotMessage[1] = uint32_t(lParam);
        return 77;
    }
    return 0;
}
}  // namespace

TEST_F(ButtonTest, NotifyGoesToTheMainWindowWhenTheBufferHasNone) {
    // With no window anywhere, Notify hands back the code it was given.
    EXPECT_EQ(button->Notify(0x301), 0x301u);  // no window at all: unchanged
    ASSERT_NE(GKWindow::CreateParent("Main", RecordingProc, platform::WS_VISIBLE, 0, 0, 800, 600), 0u);
    EXPECT_EQ(button->Notify(0x301), 77u);
    EXPECT_EQ(gLastHotspotMessage[0], 10u);
    EXPECT_EQ(gLastHotspotMessage[1], 0x301u);
}
