/*
 * Tests the hotspot list and the passes that walk it. This covers ordering and id assignment,
 * adding and removing single hotspots and whole chains, and the flag setters. It also covers the
 * draw pass with redraw counts and always-draw, and the mouse pass with capture, consumed clicks,
 * watchers, pending hotspots, cursors and handlers that change the list during the walk. Each test
 * adds Probes to a local Store that owns them, runs a pass, and compares gProbeLog and the listed
 * ids with what it expects.
 */
#include <memory>

#include "core/GKCursor.h"
#include "graphics/GKCurrentBuffer.h"
#include "tests/ui/HotspotProbe.h"

using Log = std::vector<std::string>;
using Store = std::vector<std::unique_ptr<Probe>>;

// Covers 800 by 600 from the origin, so a hotspot given it is under any pointer inside that area;
// the pointer at (900, 10) falls outside it.
constexpr GKRect kAll{0, 0, 800, 600};

TEST_F(HotspotTest, ListIsOrderedByPriorityThenIdAndTheDrawPassWalksItBackwards) {
    Store s;
    Add(s, 3, 5).redrawCount = 1;
    Add(s, 1, 9).redrawCount = 1;
    Add(s, 7, 5).redrawCount = 1;
    // Priority 9 lists before priority 5, and within priority 5 id 7 comes before 3.
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{1, 7, 3}));
    EXPECT_EQ(ListedIdsBackwards(), (std::vector<uint32_t>{3, 7, 1}));
    EXPECT_EQ(GKHotspotDrawAll(0, 0), 3u);
    // The draw pass goes from the tail, so the highest priority draws last, on top.
    EXPECT_EQ(gProbeLog, (Log{"d3", "d7", "d1"}));
}

TEST_F(HotspotTest, AddAssignsIdsAndRefusesADuplicate) {
    struct Case {
        const char* name;
        std::vector<uint32_t> listed;
        uint32_t id;
        uint32_t result;
        uint32_t idAfter;
    };
    const Case cases[] = {
        {"next after the largest", {41, 7}, 0, 1, 42},
        {"first in an empty list", {}, 0, 1, 1},
        {"duplicate", {41, 7}, 7, 0, 7},
    };
    // Id 0 asks for the next id after the largest listed, so 41 gives 42 and an empty list gives
    // 1. A duplicate id returns 0, leaves the hotspot's flags at 0 and leaves the list as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKResetUiState();
        Store s;
        for (uint32_t id : c.listed) Add(s, id, 5);
        std::vector<uint32_t> before = ListedIds();
        Probe extra(c.id, 5);
        extra.buffer = buffer.get();
        EXPECT_EQ(GKHotspotAdd(&extra), c.result);
        EXPECT_EQ(extra.id, c.idAfter);
        if (c.result) {
            // A successful add marks the hotspot GKHS_NEW and raises GKHotspotAddedFlag.
            EXPECT_TRUE(extra.Flags() & GKHS_NEW);
            EXPECT_TRUE(GKHotspotAddedFlag);
            EXPECT_EQ(GKHotspotFind(c.idAfter, 0), &extra);
        } else {
            EXPECT_EQ(extra.Flags(), 0u);
            EXPECT_EQ(ListedIds(), before);
        }
    }
}

TEST_F(HotspotTest, AHotspotWithoutBufferDrawsIntoTheCurrentBuffer) {
    GKHotspot h;
    h.SetPriority(5);
    ASSERT_EQ(GKHotspotAdd(&h), 1u);
    // With no buffer set, the add fills in the current buffer.
    EXPECT_EQ(h.buffer, GKCurrentBuffer);
}

TEST_F(HotspotTest, AddingAListedHotspotAgainChangesNothing) {
    for (uint32_t again : {9u, 5u, 1u}) {  // head, middle (its next points into the list), tail
        SCOPED_TRACE(again);
        GKResetUiState();
        Store s;
        for (uint32_t id : {9u, 5u, 1u}) Add(s, id, 3);
        GKHotspot* h = GKHotspotFind(again, 0);
        // Adding an already listed hotspot returns 0, and both link directions stay as they were.
        EXPECT_EQ(GKHotspotAdd(h), 0u);
        EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{9, 5, 1}));
        EXPECT_EQ(ListedIdsBackwards(), (std::vector<uint32_t>{1, 5, 9}));
    }
}

TEST_F(HotspotTest, RemovingAPriorityGivesOneChainThatAddsBackWhole) {
    Store s;
    Add(s, 1, 9);
    for (uint32_t id : {4u, 3u, 2u}) Add(s, id, 5);
    Add(s, 8, 2);
    // Id 0 with priority 5 takes out all three hotspots of that priority as one chain, linked by
    // next and prev in list order.
    GKHotspot* chain = GKHotspotRemove(0, 5);
    ASSERT_NE(chain, nullptr);
    std::vector<uint32_t> removed;
    GKHotspot* last = nullptr;
    for (GKHotspot* h = chain; h; h = h->next) {
        EXPECT_EQ(h->prev, last);
        removed.push_back(h->id);
        last = h;
    }
    EXPECT_EQ(removed, (std::vector<uint32_t>{4, 3, 2}));
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{1, 8}));
    // Adding the chain's head puts all three back between priorities 9 and 2 and returns the
    // count, 3.
    EXPECT_EQ(GKHotspotAdd(chain), 3u);
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{1, 4, 3, 2, 8}));
    EXPECT_EQ(ListedIdsBackwards(), (std::vector<uint32_t>{8, 2, 3, 4, 1}));
    // Nothing matches id 0 with priority 0, or id 77, so no chain comes back.
    EXPECT_EQ(GKHotspotRemove(0, 0), nullptr);
    EXPECT_EQ(GKHotspotRemove(77, 0), nullptr);
}

TEST_F(HotspotTest, SetAndClearFlagsNeverTouchTheNewBit) {
    struct Case {
        const char* name;
        uint32_t start;
        bool set;
        uint32_t bits;
        uint32_t after;
    };
    const Case cases[] = {
        {"set 0x2 changes nothing", 0x80, true, 0x2, 0x80},
        {"set 0x12 sets only 0x10", 0x80, true, 0x12, 0x90},
        {"clear 0x2 keeps it", 0x82, false, 0x2, 0x82},
        {"clear 0x82 clears only 0x80", 0x82, false, 0x82, 0x2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKResetUiState();
        Store s;
        Add(s, 4, 5);
        Add(s, 3, 5);
        for (auto& p : s) p->SetFlags(c.start);
        // Both setters act on every hotspot of priority 5 and return the flags as they were. Bit
        // 0x2 keeps its start value in every case, and only the other bits asked for change, so
        // setting 0x12 on 0x80 gives 0x90.
        uint32_t old = c.set ? GKHotspotSetFlags(c.bits, 0, 5) : GKHotspotClearFlags(c.bits, 0, 5);
        EXPECT_EQ(old, c.start);
        for (auto& p : s) EXPECT_EQ(p->Flags(), c.after);
    }
    GKResetUiState();
    // An id that no hotspot has returns 0.
    EXPECT_EQ(GKHotspotSetFlags(0x10, 99, 0), 0u);
}

TEST_F(HotspotTest, RedrawCountThreeDrawsOnThreeFullPasses) {
    Store s;
    Add(s, 1, 5);
    // A count of 3 makes hotspot 1 draw on each of the next three passes and not on the fourth.
    EXPECT_EQ(GKHotspotSetRedraw(3, 1, 0), 0u);
    std::vector<uint32_t> drawn;
    for (int pass = 0; pass < 4; ++pass) drawn.push_back(GKHotspotDrawAll(0, 0));
    EXPECT_EQ(drawn, (std::vector<uint32_t>{1, 1, 1, 0}));
}

TEST_F(HotspotTest, AlwaysDrawFollowsTheThresholdAndSelectionsDrawOnce) {
    Store s;
    Add(s, 1, 300, {}, GKHS_ALWAYSDRAW);
    Add(s, 2, 100, {}, GKHS_ALWAYSDRAW);
    GKHotspotDrawThreshold = 200;
    GKBuffer* current = GKCurrentBuffer;
    // With the threshold at 200, a plain pass draws only the priority 300 hotspot.
    EXPECT_EQ(GKHotspotDrawAll(0, 0), 1u);
    // Asking for id 2 draws it even though it is below the threshold, and asking for priority 300
    // draws hotspot 1; each call draws one.
    EXPECT_EQ(GKHotspotDrawAll(2, 0), 1u);
    EXPECT_EQ(GKHotspotDrawAll(0, 300), 1u);
    EXPECT_EQ(gProbeLog, (Log{"d1", "d2", "d1"}));
    // The pass leaves the current buffer as it found it.
    EXPECT_EQ(GKCurrentBuffer, current);
}

// A click consumed at (consumer): watchers of its priority after it and every pending hotspot
// after it hear message 0; those before it do not.
TEST_F(HotspotTest, WatchersAndPendingHearMessageZeroAfterAConsumedClick) {
    struct Case {
        const char* name;
        bool consumerIsLast;
        Log expected;
    };
    const Case cases[] = {
        {"watchers after the consumer", false, {"m5:1", "m4:0", "m9:0"}},
        {"consumer last of its priority", true, {"m5:1", "m9:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKResetUiState();
        gProbeLog.clear();
        Store s;
        Add(s, 20, 50, {}, GKHS_PENDING);    // above: not reached
        Add(s, 6, 10, {}, GKHS_GROUPWATCH);  // before the consumer
        Add(s, 5, 10, kAll).result = GKHR_CONSUMED;
        if (!c.consumerIsLast) Add(s, 4, 10, {}, GKHS_GROUPWATCH | GKHS_PENDING);
        Add(s, 9, 3, {}, GKHS_PENDING);     // lower priority
        Add(s, 8, 3, {}, GKHS_GROUPWATCH);  // another priority's watcher
        // A fresh press with the button down; hotspot 5 covers the pointer and consumes the click.
        Mouse(10, 10, GKButtonDown | GKButtonPressed);
        GKHotspotProcessMouse(0);
        // Message 0 goes to watcher 4 of the consumer's priority and to pending 9 below. Watcher
        // 6, listed before the consumer, and watcher 8 of another priority hear nothing.
        EXPECT_EQ(gProbeLog, c.expected);
        // Pending 9 loses its pending flag, while 20, above the consumer, keeps it.
        EXPECT_EQ(GKHotspotGetFlags(9, 0) & GKHS_PENDING, 0u);
        EXPECT_NE(GKHotspotGetFlags(20, 0) & GKHS_PENDING, 0u);
        EXPECT_EQ(GKCurrentHotspot, nullptr);
    }
}

TEST_F(HotspotTest, ACaptureHolderThatDoesNotConsumeLetsTheWalkRunAndHearsOneMessage) {
    Store s;
    Probe& holder = Add(s, 7, 10, kAll, GKHS_TRACK);
    Add(s, 3, 10, kAll).result = GKHR_CONSUMED;
    GKCapturedHotspot = &holder;
    Mouse(10, 10, GKButtonDown | GKButtonPressed);
    GKHotspotProcessMouse(0);
    // The holder hears message 1 and does not consume it, so the walk goes on to 3. Passing the
    // holder in the list does not offer it the click again.
    EXPECT_EQ(gProbeLog, (Log{"m7:1", "m3:1"}));
}

TEST_F(HotspotTest, AConsumingCaptureHolderEndsThePassAndWakesItsWatchersAndEveryPending) {
    Store s;
    Add(s, 9, 10, {}, GKHS_GROUPWATCH);
    Probe& holder = Add(s, 7, 10, kAll);
    holder.result = GKHR_CONSUMED;
    Add(s, 3, 10, kAll).result = GKHR_CONSUMED;
    Add(s, 2, 4, {}, GKHS_PENDING);
    GKCapturedHotspot = &holder;
    Mouse(900, 10, GKButtonDown);  // outside every rectangle
    GKHotspotProcessMouse(0);
    // Holder 7 consumes the click although the click falls outside its rectangle, and hears
    // message 0. Its watcher 9 and pending 2 hear 0 as well, while 3 is never reached.
    EXPECT_EQ(gProbeLog, (Log{"m7:0", "m9:0", "m2:0"}));
}

TEST_F(HotspotTest, EachPriorityRequestsItsCursorOnceFromItsFirstHotspotUnderTheMouse) {
    Store s;
    Add(s, 9, 5, kAll).cursorId = 3;
    Add(s, 8, 5, kAll).cursorId = 4;                 // same priority, later: no request
    Add(s, 7, 2, kAll, GKHS_DISABLED).cursorId = 6;  // disabled: no request
    Mouse(10, 10);
    // Only hotspot 9 makes a request: 8 comes later in priority 5 and 7 is disabled.
    GKHotspotProcessMouse(0);
    EXPECT_EQ(GKSetCursorShape(3, 0), 2);  // the pending shape is still the first request
    GKResetCursorForTest();
    GKResetUiState();
    Store t;
    Add(t, 8, 5, kAll).cursorId = 4;
    Add(t, 7, 2, kAll).cursorId = 6;  // a lower priority asks too, and loses
    Mouse(10, 10);
    GKHotspotProcessMouse(0);
    // The shape from priority 5, 4, is the one left pending.
    EXPECT_EQ(GKSetCursorShape(4, 0), 2);
}

TEST_F(HotspotTest, DisabledAndNoMessageHotspotsGetNoMessageOrNotify) {
    Store s;
    Add(s, 3, 5, kAll, GKHS_DISABLED | GKHS_TRACK);
    Add(s, 2, 5, kAll, GKHS_NOMESSAGE | GKHS_TRACK);
    Add(s, 1, 5, kAll).result = GKHR_NOTIFY;
    Mouse(10, 10, GKButtonDoubleClicked);
    GKHotspotProcessMouse(0);
    // Disabled 3 and no-message 2 are skipped although they track. Only 1 hears the double click,
    // and because it answers GKHR_NOTIFY it is notified.
    EXPECT_EQ(gProbeLog, (Log{"m1:1", "n1"}));
}

TEST_F(HotspotTest, ClickHandlerThatAddsHotspotsDoesNotOfferThemTheSameClick) {
    Store s, added;
    Probe& loader = Add(s, 50, 200, kAll);
    Add(s, 1, 100, kAll);  // below the new ones: the pass stops before it
    loader.onMessage = [&](Probe&, uint32_t) {
        // Ids 12 and 11 at priority 150 sort between the loader and hotspot 1.
        for (uint32_t id : {12u, 11u}) Add(added, id, 150, kAll, GKHS_TRACK);
    };
    Mouse(10, 10, GKButtonPressed);
    GKHotspotProcessMouse(0);
    // The pass that added them stops after the loader, so neither the new hotspots nor 1 below
    // them hear this click.
    EXPECT_EQ(gProbeLog, (Log{"m50:1"}));
    gProbeLog.clear();
    GKHotspotProcessMouse(0);  // the next pass offers it to them
    EXPECT_EQ(gProbeLog, (Log{"m50:1", "m12:1", "m11:1", "m1:1"}));
}

TEST_F(HotspotTest, HandlerRemovingItsOwnHotspotIsNotNotifiedAndTheWalkGoesOn) {
    Store s;
    Add(s, 3, 5, kAll, GKHS_TRACK);
    Probe& self = Add(s, 2, 5, kAll, GKHS_TRACK);
    self.result = GKHR_NOTIFY;
    self.onMessage = [](Probe& p, uint32_t) { GKHotspotRemove(p.id, 0); };
    Add(s, 1, 5, kAll, GKHS_TRACK);
    Mouse(10, 10);
    GKHotspotProcessMouse(0);
    // Hotspot 2 removes itself in its handler, so its GKHR_NOTIFY brings no notify entry, and the
    // walk still reaches 1.
    EXPECT_EQ(gProbeLog, (Log{"m3:1", "m2:1", "m1:1"}));
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{3, 1}));
}

TEST_F(HotspotTest, DrawCallbackRemovingItsHotspotLetsTheDrawPassGoOn) {
    Store s;
    for (uint32_t id : {3u, 2u, 1u}) Add(s, id, 5).redrawCount = 1;
    GKHotspotSetCallbacks(
        2, [](GKHotspot* h) { GKHotspotRemove(h->id, 0); }, nullptr, nullptr);
    EXPECT_EQ(GKHotspotDrawAll(0, 0), 3u);
    // Going backward, 1 draws, 2 removes itself without logging, and 3 still draws; the pass
    // counts all three.
    EXPECT_EQ(gProbeLog, (Log{"d1", "d3"}));
}

TEST_F(HotspotTest, NestedPassesRestoreTheWalkOfTheOuterPass) {
    Store s;
    Add(s, 3, 5, kAll, GKHS_TRACK);
    Probe& nester = Add(s, 2, 5, kAll, GKHS_TRACK);
    Add(s, 1, 5, kAll, GKHS_TRACK);
    int depth = 0;
    nester.onMessage = [&](Probe&, uint32_t) {
        // Only the first call nests a pass. The inner pass logs 3, 2, 1, and then the outer pass
        // resumes with 1.
        if (depth++ == 0) GKHotspotProcessMouse(0);
        // After the inner pass returns, the outer pass's current hotspot is the nester again.
        EXPECT_EQ(GKCurrentHotspot, &nester);
    };
    Mouse(10, 10);
    GKHotspotProcessMouse(0);
    EXPECT_EQ(gProbeLog, (Log{"m3:1", "m2:1", "m3:1", "m2:1", "m1:1", "m1:1"}));
    EXPECT_EQ(GKCurrentHotspot, nullptr);
}

// The pass scans a copy of rectangles, flags and priorities: every change through the setters
// reaches the next pass, and a change a handler makes reaches the rest of the same pass.
TEST_F(HotspotTest, APassSeesEveryChangeMadeThroughTheSetters) {
    struct Case {
        const char* name;
        std::function<void(Probe& first, Probe& moved)> change;
        Log heard;
    };
    // The first pass leaves 3 under the pointer and 1 at (500, 500), and each change shows in the
    // second pass. Raising 1 to priority 9 puts it ahead of 3, and disabling 3 leaves nothing
    // under the pointer.
    const Case cases[] = {
        {"rectangle moved under the mouse", [](Probe&, Probe& m) { m.SetRect(kAll); }, {"m3:1", "m1:1"}},
        {"tracking added", [](Probe&, Probe& m) { m.AddFlags(GKHS_TRACK); }, {"m3:1", "m1:0"}},
        {"disabled", [](Probe& f, Probe&) { f.AddFlags(GKHS_DISABLED); }, {}},
        {"priority raised",
         [](Probe&, Probe& m) {
             GKHotspotSetPriority(m.id, 0, 9);
             m.SetRect(kAll);
         },
         {"m1:1", "m3:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        Probe& first = Add(s, 3, 5, kAll);
        Probe& moved = Add(s, 1, 5, {500, 500, 10, 10});
        Mouse(10, 10, GKButtonPressed);
        GKHotspotProcessMouse(0);  // builds the copy and takes off the new marks
        c.change(first, moved);
        gProbeLog.clear();
        GKHotspotProcessMouse(0);
        EXPECT_EQ(gProbeLog, c.heard);
        // Removes priorities 5 and 9 so the next case starts from an empty list, since the raised
        // case moved 1 to 9.
        GKHotspotRemove(0, 5);
        GKHotspotRemove(0, 9);
    }
    // A handler moving the next hotspot away and disabling the one after it, mid-pass.
    Store s;
    Probe& mover = Add(s, 3, 5, kAll, GKHS_TRACK);
    Probe& away = Add(s, 2, 5, kAll);
    Probe& off = Add(s, 1, 5, kAll, GKHS_TRACK);
    Mouse(10, 10, GKButtonPressed);
    GKHotspotProcessMouse(0);
    mover.onMessage = [&](Probe&, uint32_t) {
        away.SetRect({500, 500, 10, 10});
        off.AddFlags(GKHS_DISABLED);
    };
    gProbeLog.clear();
    GKHotspotProcessMouse(0);
    // Only the mover is heard: within the same pass, 2 has moved off the pointer and 1 is
    // disabled, so both are skipped.
    EXPECT_EQ(gProbeLog, (Log{"m3:1"}));
}

TEST_F(HotspotTest, LowerPrioritiesAreDeadBelowTheMinimum) {
    Store s;
    Add(s, 2, 300, kAll, GKHS_TRACK);
    Add(s, 1, 100, kAll, GKHS_TRACK);
    Mouse(10, 10);
    // A minimum of 200 leaves priority 100 unreached.
    GKHotspotProcessMouse(200);
    EXPECT_EQ(gProbeLog, (Log{"m2:1"}));
}

TEST_F(HotspotTest, GrabCaptureAsksTheHolderFirst) {
    Store s;
    Probe& holder = Add(s, 2, 5);
    Probe& taker = Add(s, 1, 5);
    taker.onMessage = [](Probe& p, uint32_t m) {
        if (m == GKHM_GAINED) GKCapturedHotspot = &p;
    };
    GKCapturedHotspot = &holder;
    // The holder hears message 2 and keeps the capture, so 1 is never asked.
    EXPECT_FALSE(GKHotspotGrabCapture(1));  // the holder keeps it
    EXPECT_EQ(gProbeLog, (Log{"m2:2"}));
    holder.onMessage = [](Probe&, uint32_t m) {
        if (m == GKHM_LOST) GKCapturedHotspot = nullptr;
    };
    gProbeLog.clear();
    // This time the holder releases the capture when told it is lost. 1 then hears message 4 and
    // takes the capture.
    EXPECT_TRUE(GKHotspotGrabCapture(1));
    EXPECT_EQ(gProbeLog, (Log{"m2:2", "m1:4"}));
    EXPECT_EQ(GKCapturedHotspot, &taker);
}

TEST_F(HotspotTest, RemovingTheCaptureHolderReleasesTheCapture) {
    Store s;
    Probe& holder = Add(s, 2, 5);
    GKCapturedHotspot = &holder;
    // Removing the holder clears the capture.
    GKHotspotRemove(2, 0);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
}

TEST_F(HotspotTest, AfterBeforeFilterAndSetPriorityWalkTheList) {
    Store s;
    Add(s, 9, 300);
    for (uint32_t id : {8u, 7u}) Add(s, id, 200, {}, GKHS_TABSTOP);
    Add(s, 6, 200);
    Add(s, 5, 100, {}, GKHS_TABSTOP);
    // After with id 0 gives the first hotspot of the given priority, or of the whole list for
    // priority 0.
    EXPECT_EQ(GKHotspotAfter(0, 0)->id, 9u);
    EXPECT_EQ(GKHotspotAfter(0, 200)->id, 8u);
    EXPECT_EQ(GKHotspotAfter(8, 200)->id, 7u);
    // 6 is the last of priority 200, so nothing follows it within that priority; an unknown id
    // also gives null.
    EXPECT_EQ(GKHotspotAfter(6, 200), nullptr);
    EXPECT_EQ(GKHotspotAfter(6, 0)->id, 5u);
    EXPECT_EQ(GKHotspotAfter(42, 0), nullptr);
    // Before with id 0 and priority 0 gives the last hotspot in the list.
    EXPECT_EQ(GKHotspotBefore(0, 0)->id, 5u);
    EXPECT_EQ(GKHotspotBefore(6, 200)->id, 7u);
    std::vector<uint32_t> tabStops;
    // Filter links the GKHS_TABSTOP hotspots through filterNext in list order.
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, 0, GKHS_TABSTOP); h; h = h->filterNext)
        tabStops.push_back(h->id);
    EXPECT_EQ(tabStops, (std::vector<uint32_t>{8, 7, 5}));
    // All three of priority 200 move to 50 and land after 5 at priority 100. The call returns 1
    // when something matched and 0 for priority 0 or a priority with no hotspots.
    EXPECT_EQ(GKHotspotSetPriority(0, 200, 50), 1u);
    EXPECT_EQ(ListedIds(), (std::vector<uint32_t>{9, 5, 8, 7, 6}));
    EXPECT_EQ(GKHotspotSetPriority(0, 0, 50), 0u);
    EXPECT_EQ(GKHotspotSetPriority(0, 999, 50), 0u);
    GKMemoryBuffer other(4, 4, 16);
    // All five hotspots used the fixture buffer, so all five move to the other buffer.
    EXPECT_EQ(GKHotspotReplaceBuffer(buffer.get(), &other), 5u);
    EXPECT_EQ(GKHotspotGetBuffer(0, 50), &other);
}

TEST_F(HotspotTest, BaseHotspotAsksToNotifyOnAPressAndNotifiesItsWindow) {
    GKHotspot h;
    Mouse(0, 0, GKButtonDown | GKButtonPressed);
    // A base hotspot answers a fresh press with 0x201 and a held button with 1.
    EXPECT_EQ(h.HandleMessage(1), 0x201u);
    Mouse(0, 0, GKButtonDown | GKButtonHeld);
    EXPECT_EQ(h.HandleMessage(1), 1u);
    h.buffer = buffer.get();  // a plain buffer has no window: the result comes back
    EXPECT_EQ(h.Notify(0x201), 0x201u);
}
