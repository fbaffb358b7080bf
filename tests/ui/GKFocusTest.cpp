/*
 * Tests keyboard focus: the key handler registry and how it dispatches, tab order, arrow-key
 * targets, and moving the focus with the messages that move sends. Three handlers log their letter
 * and return their entry of gAnswer, which SetUp zeroes. Each test therefore picks what the
 * handlers answer and then reads the order in which they ran. Probes from the hotspot fixture log
 * their own entries in gProbeLog, which tests compare as whole lists.
 */
#include <memory>

#include "platform/Messages.h"
#include "tests/ui/HotspotProbe.h"
#include "ui/GKFocus.h"

using Log = std::vector<std::string>;
using Store = std::vector<std::unique_ptr<Probe>>;

namespace {

std::vector<std::string> gHandlerLog;
// gAnswer[0], [1] and [2] are what HandlerA, HandlerB and HandlerC return.
int32_t gAnswer[3] = {};

int32_t HandlerA(GKHotspot*, uint32_t) {
    gHandlerLog.push_back("A");
    return gAnswer[0];
}
int32_t HandlerB(GKHotspot*, uint32_t) {
    gHandlerLog.push_back("B");
    return gAnswer[1];
}
int32_t HandlerC(GKHotspot*, uint32_t) {
    gHandlerLog.push_back("C");
    return gAnswer[2];
}

}  // namespace

class FocusTest : public HotspotTest {
protected:
    void SetUp() override {
        HotspotTest::SetUp();
        gHandlerLog.clear();
        for (int32_t& a : gAnswer) a = 0;
    }
    // Five tab stops of priority 100, ids 10 to 14, tab orders 3, 1, 2, 1, 5, in a row.
    void AddTabRow(Store& s, uint32_t extraFlags = 0) {
        // Sorted by tab order and then id, the sequence is 11, 13, 12, 10, 14: ids 11 and 13 share
        // order 1, so the lower id comes first.
        const uint32_t orders[] = {3, 1, 2, 1, 5};
        for (uint32_t i = 0; i < 5; ++i)
            Add(s, 10 + i, 100, {int32_t(i) * 100, 0, 80, 40}, GKHS_TABSTOP | extraFlags).tabOrder =
                orders[i];
    }
};

TEST_F(FocusTest, RegistryStoresARecordOnceAndRemovesByHandlerWithZerosMatchingAny) {
    GKKeyHandlerAdd(HandlerB, 0, 0, 0, 0, 20);
    GKKeyHandlerAdd(HandlerA, 0, 100, 0, 0, 30);
    // Adding the same handler, group, range and priority twice stores it once, which leaves three
    // records.
    GKKeyHandlerAdd(HandlerA, 0, 100, 0, 0, 30);
    GKKeyHandlerAdd(HandlerA, 0, 0, 5, 9, 10);
    ASSERT_EQ(GKKeyHandlers.size(), 3u);
    // Records are sorted by rising priority, so the record added with 10 comes first and the one
    // with 30 last.
    EXPECT_EQ(GKKeyHandlers[0].priority, 10u);
    EXPECT_EQ(GKKeyHandlers[2].priority, 30u);
    // Zeros in the removal match any group, range and priority, so both HandlerA records go.
    GKKeyHandlerRemove(HandlerA, 0, 0, 0, 0, 0);
    ASSERT_EQ(GKKeyHandlers.size(), 1u);
    EXPECT_EQ(GKKeyHandlers[0].handler, &HandlerB);
    GKKeyHandlerRemove(HandlerB, 0, 7, 0, 0, 0);  // group 7 matches nothing
    EXPECT_EQ(GKKeyHandlers.size(), 1u);
}

TEST_F(FocusTest, DispatchMatchesRecordsAndStopsOnTheirAnswers) {
    struct Case {
        const char* name;
        int32_t answers[3];
        int32_t result;
        Log called;
    };
    // Focus 12 of priority 100. Records in order: A any, B group 100 range 10..12, C single id 11.
    const Case cases[] = {
        {"nobody takes it", {0, 0, 0}, 0, {"A", "B"}},
        {"the focused id goes on", {12, 0, 0}, 0, {"A", "B"}},
        {"minus one stops", {-1, 0, 0}, -1, {"A"}},
        {"another id is the target", {0, 44, 0}, 44, {"A", "B"}},
    };
    Store s;
    Add(s, 12, 100);
    GKFocusedHotspotId = 12;
    GKKeyHandlerAdd(HandlerA, 0, 0, 0, 0, 1);
    // B matches focus 12 through group 100 and the id range 10..12.
    GKKeyHandlerAdd(HandlerB, 0, 100, 10, 12, 2);
    // C names only id 11, so with focus 12 it never matches and never runs.
    GKKeyHandlerAdd(HandlerC, 0, 0, 11, 0, 3);
    GKKeyHandlerAdd(HandlerC, 0, 200, 0, 0, 4);  // another group
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gHandlerLog.clear();
        std::copy(std::begin(c.answers), std::end(c.answers), gAnswer);
        // Dispatch goes through the matching records in priority order. An answer of 0 or the
        // focused id lets it go on. -1 stops it at once and is returned. Another id, such as 44,
        // becomes the result.
        EXPECT_EQ(GKDispatchKeys(), c.result);
        EXPECT_EQ(gHandlerLog, c.called);
    }
}

TEST_F(FocusTest, CaptureHolderThenFocusedHotspotTakeTheKeyFirst) {
    Store s;
    Probe& holder = Add(s, 5, 100);
    Probe& focused = Add(s, 4, 100);
    GKKeyHandlerAdd(HandlerA, 0, 0, 0, 0, 1);
    GKCapturedHotspot = &holder;
    GKFocusedHotspotId = 4;
    holder.keyResult = 7;
    // The capture holder hears the key first, and its nonzero answer is the result.
    EXPECT_EQ(GKDispatchKeys(), 7);
    holder.keyResult = 0;
    focused.keyResult = 9;
    // With the holder answering 0, the focused hotspot hears the key next, and its 9 is returned.
    // In both calls no registered handler runs.
    EXPECT_EQ(GKDispatchKeys(), 9);
    EXPECT_EQ(gProbeLog, (Log{"k5:1", "k5:1", "k4:1"}));
    EXPECT_TRUE(gHandlerLog.empty());
}

TEST_F(FocusTest, TabFollowsTabOrderThenIdAndWrapsOnlyWhenAsked) {
    Store s;
    AddTabRow(s);
    GKFocusedHotspotId = 11;
    std::vector<uint32_t> steps;
    for (int i = 0; i < 4; ++i) {
        // Each step starts from the stop that the step before returned.
        steps.push_back(GKNextTabStop(100, 0));
        GKFocusedHotspotId = steps.back();
    }
    EXPECT_EQ(steps, (std::vector<uint32_t>{13, 12, 10, 14}));
    struct Case {
        uint32_t from;
        uint32_t flags;
        uint32_t result;
    };
    // Going forward from the last stop 14 gives 0 unless GKNAV_WRAP is set, which wraps to the
    // first stop, 11. Going backward from the first stop 11 gives 0 unless it wraps to 14. With no
    // focus, only a wrap yields a stop.
    const Case cases[] = {
        {14, 0, 0},
        {14, GKNAV_WRAP, 11},
        {11, GKNAV_BACKWARDS, 0},
        {11, GKNAV_BACKWARDS | GKNAV_WRAP, 14},
        {13, GKNAV_BACKWARDS, 11},
        {0, 0, 0},            // no position, no wrap
        {0, GKNAV_WRAP, 11},  // no position: the first
        {13, GKNAV_SAMETABGROUP | GKNAV_WRAP, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " flags " << c.flags);
        GKFocusedHotspotId = c.from;
        EXPECT_EQ(GKNextTabStop(100, c.flags), c.result);
    }
    // Priority 0 gives 0 with these stops.
    EXPECT_EQ(GKNextTabStop(0, 0), 0u);
}

TEST_F(FocusTest, DisabledTabStopsAreSkippedAndHiddenOnesAreNot) {
    Store s;
    AddTabRow(s);
    GKHotspotSetFlags(GKHS_DISABLED, 13, 0);
    GKHotspotSetFlags(GKHS_HIDDEN, 12, 0);
    GKFocusedHotspotId = 11;
    // 13 would come next after 11 but is disabled, so 12 is taken even though it is hidden.
    EXPECT_EQ(GKNextTabStop(100, 0), 12u);
    GKFocusedHotspotId = 12;  // x 200; 13 (x 300) is disabled, so Right goes to 14
    EXPECT_EQ(GKArrowTarget(100, 1, 0, 0), 14u);
    GKFocusedHotspotId = 14;
    // Left from 14 (x 400) also passes over disabled 13 and reaches 12.
    EXPECT_EQ(GKArrowTarget(100, -1, 0, 0), 12u);
}

TEST_F(FocusTest, ArrowsScoreTheOffsetAlongTheMoveAndPenaliseLeavingTheColumn) {
    Store s;
    Add(s, 1, 100, {100, 100, 40, 20}, GKHS_TABSTOP);  // focus, centre (120, 110)
    Add(s, 2, 100, {100, 60, 40, 20}, GKHS_TABSTOP);   // straight above at 40
    Add(s, 3, 100, {130, 70, 20, 20}, GKHS_TABSTOP);   // 30 above, centre 20 to the side, off the column
    Add(s, 4, 100, {100, 200, 40, 20}, GKHS_TABSTOP);  // straight below
    Add(s, 5, 100, {250, 100, 40, 20}, GKHS_TABSTOP);  // to the right
    GKFocusedHotspotId = 1;
    EXPECT_EQ(GKArrowTarget(100, 0, -1, 0), 2u);  // 40 beats 30 + 400
    EXPECT_EQ(GKArrowTarget(100, 1, 0, 0), 5u);
    EXPECT_EQ(GKArrowTarget(100, 0, 1, 0), 4u);
    EXPECT_EQ(GKArrowTarget(100, -1, 0, 0), 2u);  // nothing to the left: Left takes the same column above
    // Priority 0 finds no target.
    EXPECT_EQ(GKArrowTarget(0, 0, 1, 0), 0u);

    // A new layout in which no stop lies to the right of the focus.
    GKResetUiState();
    Store t;
    Add(t, 1, 100, {100, 100, 40, 20}, GKHS_TABSTOP);
    Add(t, 2, 100, {100, 150, 40, 20}, GKHS_TABSTOP);  // same column below: Right takes it
    Add(t, 3, 100, {100, 40, 40, 20}, GKHS_TABSTOP);   // same column above: Right refuses it
    GKFocusedHotspotId = 1;
    // Right takes a stop in the same column below but not one above, so once 2 is gone the result
    // is 0 even though 3 is still listed.
    EXPECT_EQ(GKArrowTarget(100, 1, 0, 0), 2u);
    GKHotspotRemove(2, 0);
    EXPECT_EQ(GKArrowTarget(100, 1, 0, 0), 0u);
}

TEST_F(FocusTest, SetFocusToTheCancelIdPicksTheCancelButtonOfTheFocusedInterface) {
    ASSERT_NE(MakeParent(), 0u);
    Store s;
    Add(s, 50, 200, {0, 0, 10, 10}, GKHS_CANCEL);  // another interface's
    Probe& holder = Add(s, 7, 100, {0, 0, 10, 10});
    Add(s, 6, 100, {0, 0, 10, 10});
    Add(s, 5, 100, {200, 100, 60, 30}, GKHS_CANCEL);
    GKFocusedHotspotId = 6;
    GKCapturedHotspot = &holder;
    // kFocusCancel picks the GKHS_CANCEL stop of the focused hotspot's priority, 5, not 50 at
    // priority 200. The call returns 6, the id that had the focus.
    EXPECT_EQ(GKSetFocus(kFocusCancel, true), 6u);
    EXPECT_EQ(GKFocusedHotspotId, 5u);
    // Capture holder 7 logs message 2 first, then 5 logs two entries with message 4.
    EXPECT_EQ(gProbeLog, (Log{"m7:2", "k5:4", "m5:4"}));
    EXPECT_EQ(GKInputState.mouseX, 230);  // the pointer at the button's centre, latched at once
    EXPECT_EQ(GKInputState.mouseY, 115);
}

TEST_F(FocusTest, AFocusedHotspotThatTakesTheFocusKeyKeepsThePointer) {
    ASSERT_NE(MakeParent(), 0u);
    Store s;
    Add(s, 5, 100, {200, 100, 60, 30}).keyResult = 1;
    Mouse(3, 4);
    // Hotspot 5 answers with keyResult 1, so only k5:4 is logged and the pointer stays at (3, 4).
    // The call returns 0, the focus it had before.
    EXPECT_EQ(GKSetFocus(5, true), 0u);
    EXPECT_EQ(gProbeLog, (Log{"k5:4"}));
    EXPECT_EQ(GKInputState.mouseX, 3);
    EXPECT_EQ(GKSetFocus(99, true), 5u);  // no such hotspot: nothing changes
    EXPECT_EQ(GKFocusedHotspotId, 5u);
}

TEST_F(FocusTest, EnterWithoutDefaultAndNoTabStopUnderTheMouseGivesNothing) {
    Store s;
    Add(s, 5, 100, {200, 100, 60, 30}, GKHS_TABSTOP);
    Mouse(10, 10);
    GKInputState.virtualKey = platform::VK_RETURN;
    // No default button, and the pointer at (10, 10) lies outside the only stop at x 200. Enter
    // therefore gives target 0, and activating 0 presses no button.
    EXPECT_EQ(GKNavigateKey(platform::VK_RETURN, 0x1400), 0u);
    EXPECT_EQ(GKActivateKeyTarget(0), 0u);
    EXPECT_EQ(GKInputState.left & GKButtonPressed, 0u);
}

TEST_F(FocusTest, TabMovesTheFocusAndTheOldFocusHearsNoLossUnlessItHeldTheCapture) {
    ASSERT_NE(MakeParent(), 0u);
    Store s;
    AddTabRow(s);
    GKFocusedHotspotId = 11;
    GKInputState.virtualKey = platform::VK_TAB;
    Mouse(700, 500);
    // Tab from 11 gives 13, and activating it logs two entries for 13. 11 held no capture, so it
    // logs nothing.
    uint32_t r = GKNavigateKey(platform::VK_TAB, 0x1400);
    EXPECT_EQ(r, 13u);
    EXPECT_EQ(GKActivateKeyTarget(r), 13u);
    EXPECT_EQ(gProbeLog, (Log{"k13:4", "m13:4"}));
    gProbeLog.clear();
    GKCapturedHotspot = GKHotspotFind(13, 0);  // a holder hears the loss through the focus move
    r = GKNavigateKey(platform::VK_TAB, 0x1400);
    EXPECT_EQ(r, 12u);
    GKActivateKeyTarget(r);
    // While 13 holds the capture, it logs message 2 before 12 takes the focus.
    EXPECT_EQ(gProbeLog, (Log{"m13:2", "k12:4", "m12:4"}));
}
