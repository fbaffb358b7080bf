/*
 * Drives the input latch with scripted input on the headless backend and checks the latched record
 * GKInputState frame by frame. Every window message reaches GKHandleInputMessage through
 * LatchProc, and each frame pumps messages for 50 ms before GKLatchInput copies what arrived into
 * the record. Fake buffers installed through the buffer hooks let mouse positions map into buffer
 * coordinates. The cursor tests check how competing GKSetCursorShape requests are settled and
 * applied to the window and its mouse capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"
#include "tests/core/CoreTestFixture.h"

using namespace platform;

namespace {

// Stand-ins for drawing buffers: the latch only walks them through its hooks.
struct FakeBuffer {
    // The hooks read these fields back directly: window ties the buffer to a window, ox/oy and w/h
    // are the origin and size given to the latch, and next links buffers into a ring that starts
    // as the buffer alone.
    WindowId window = 0;
    bool visible = true;
    int32_t ox = 0, oy = 0, w = 0, h = 0;
    FakeBuffer* next = this;
};
// Global because the hook lambdas capture nothing; InstallBuffers sets it to the buffer the
// current hook returns.
FakeBuffer* current = nullptr;

// GKBuffer pointers here are FakeBuffer addresses reinterpreted, and every hook casts them back
// before reading a field.
GKBuffer* AsBuffer(FakeBuffer* b) { return reinterpret_cast<GKBuffer*>(b); }
FakeBuffer* Fake(GKBuffer* b) { return reinterpret_cast<FakeBuffer*>(b); }

void InstallBuffers(FakeBuffer* first) {
    current = first;
    GKInputBufferHooks h;
    h.current = [] { return AsBuffer(current); };
    h.next = [](GKBuffer* b) { return AsBuffer(Fake(b)->next); };
    h.window = [](GKBuffer* b) { return Fake(b)->window; };
    h.visible = [](GKBuffer* b) { return Fake(b)->visible; };
    h.origin = [](GKBuffer* b, int32_t& x, int32_t& y) {
        x = Fake(b)->ox;
        y = Fake(b)->oy;
    };
    h.size = [](GKBuffer* b, int32_t& w, int32_t& h2) {
        w = Fake(b)->w;
        h2 = Fake(b)->h;
    };
    GKSetInputBufferHooks(h);
}

// Messages sent to any window but the top-level one, so a test can see which child a move was
// routed to.
std::vector<std::pair<WindowId, uint32_t>> childMessages;

intptr_t LatchProc(WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (w != TopLevelWindow()) childMessages.push_back({w, m});
    GKHandleInputMessage(w, m, wp, lp);
    return DefaultWindowProcedure(w, m, wp, lp);
}

class InputLatch : public CoreTest {
protected:
    WindowId main = 0;

    // Each test starts with a visible 800 by 600 main window handled by LatchProc and an empty
    // record of child messages.
    void SetUp() override {
        CoreTest::SetUp();
        childMessages.clear();
        WindowDesc d;
        d.proc = LatchProc;
        d.style = WS_VISIBLE;
        d.rect = {0, 0, 800, 600};
        main = NewWindow(d);
    }

    WindowId Child(Rect r) {
        WindowDesc d;
        d.proc = LatchProc;
        d.parent = main;
        d.style = WS_CHILD | WS_VISIBLE;
        d.rect = r;
        return NewWindow(d);
    }

    // One 50 ms frame of the main loop: pump to the deadline, then latch.
    static void Frame() {
        // Waiting is bounded by the deadline, so a frame lasts about 50 ms however many messages
        // arrive, and the latch runs only after the queue is drained.
        uint32_t deadline = TimeGetTime() + 50;
        Message m;
        for (;;) {
            while (PeekWindowMessage(m, PeekMode::Remove)) DispatchWindowMessage(m);
            if (!WaitForMessage(deadline)) break;
        }
        GKLatchInput();
    }

    // Runs a script whose steps fall 10 ms into the frames and returns a value per frame.
    template <typename Read>
    static std::vector<int64_t> Frames(const std::string& script, int frames, Read read) {
        // The leading wait puts the first step 10 ms into frame 0, so a step after wait 50 lands
        // 10 ms into the next frame and none sits on a frame boundary.
        EXPECT_TRUE(test::LoadInputScript("wait 10\n" + script)) << GKLastErrorText();
        std::vector<int64_t> values;
        for (int i = 0; i < frames; ++i) {
            Frame();
            values.push_back(read(GKInputState));
        }
        return values;
    }
};

using Values = std::vector<int64_t>;

}  // namespace

TEST_F(InputLatch, ScriptedSequencesGiveTheLatchedWordsFrameByFrame) {
    // The number of frames run is the length of the expected list, one latched value per frame.
    struct Case {
        const char* name;
        const char* script;
        int64_t (*read)(const GKInputStateRecord&);
        Values expected;
    };
    auto left = [](const GKInputStateRecord& s) -> int64_t { return s.left; };
    auto right = [](const GKInputStateRecord& s) -> int64_t { return s.right; };
    auto wheel = [](const GKInputStateRecord& s) -> int64_t { return s.wheel; };
    auto key = [](const GKInputStateRecord& s) -> int64_t { return s.virtualKey; };
    auto chr = [](const GKInputStateRecord& s) -> int64_t { return s.character; };
    auto mods = [](const GKInputStateRecord& s) -> int64_t { return s.modifiers; };
    auto event = [](const GKInputStateRecord& s) -> int64_t { return s.buttonEvent; };
    // Timing, from the held case: the press at 10 ms falls in frame 0 (3), the button stays down
    // through frames 1 and 2 (9), and the release at 160 ms falls in frame 3 (0). A press and
    // release within one frame gives 2, and a press following a released frame gives 5.
    const Case cases[] = {
        {"press and release within a frame", "press left\nrelease left", left, {2, 0}},
        {"held", "press left\nwait 150\nrelease left", left, {3, 9, 9, 0}},
        {"double click over four frames",
         "press left\nwait 50\nrelease left\nwait 50\npress left\nwait 50\nrelease left",
         left,
         {3, 0, 5, 0}},
        {"quick double click", "click left\nwait 50\npress left\nwait 50\nrelease left", left, {2, 5, 0}},
        {"right button", "press right\nwait 50\nrelease right", right, {3, 0}},
        {"button event flag", "move 5 5\nwait 50\nclick left", event, {0, 1, 0}},
        {"three notches towards the user", "wheel -1\nwheel -2", wheel, {-3, 0}},
        {"key repeat", "keydown 65\nwait 50\nkeydown 65\nwait 50\nwait 50\nkeyup 65", key, {65, 65, 0, 0}},
        {"key repeat bit", "keydown 65\nwait 50\nkeydown 65\nwait 50\nkeyup 65", mods, {0, 0x10, 0}},
        {"ctrl+a", "keydown ctrl\nkeydown a", chr, {1, 0}},
        {"ctrl modifier", "keydown ctrl\nwait 50\nkeydown a\nwait 50\nkeyup ctrl", mods, {0x1, 0x1, 0}},
        {"right alt", "keydown ralt", mods, {0x2 | 0x8}},
        {"shift", "keydown shift\nkeydown b\ntext B", mods, {0x4}},
        {"typed text", "text x\xC3\xA9", chr, {0xE9, 0}},
        {"text keeps the key", "keydown a\ntext a", key, {65, 0}},
        // A chord quicker than a frame: its key keeps the modifier it was typed with.
        {"quick ctrl+e, the key", "keydown ctrl\nkeydown e\nkeyup e\nkeyup ctrl", key, {'E', 0}},
        {"quick ctrl+e, ctrl", "keydown ctrl\nkeydown e\nkeyup e\nkeyup ctrl", mods, {0x1, 0}},
        {"quick shift+b", "keydown shift\nkeydown b\ntext B\nkeyup b\nkeyup shift", mods, {0x4, 0}},
        {"ctrl let go before the key", "keydown ctrl\nkeyup ctrl\nkeydown e\nkeyup e", mods, {0, 0}},
    };
    // Across the rows, wheel steps within a frame add up (-1 and -2 give -3). The virtual key is
    // latched only in frames that saw a keydown, and of two characters typed in one frame the
    // later one is latched.
    for (const Case& c : cases) {
        // Each case gets its own SetUp and TearDown so held keys or buttons from one script cannot
        // carry into the next.
        SetUp();
        EXPECT_EQ(Frames(c.script, static_cast<int>(c.expected.size()), c.read), c.expected) << c.name;
        TearDown();
    }
}

TEST_F(InputLatch, MousePositionsInBuffersAndWindows) {
    WindowId child = Child({100, 100, 200, 200});
    FakeBuffer screen{main, true, 0, 0, 800, 600};
    FakeBuffer view{child, true, 30, 40, 50, 50};  // only part of the child window
    // The screen buffer covers the main window and the view sits in the child; the two form a ring
    // with the view as current.
    screen.next = &view;
    view.next = &screen;
    InstallBuffers(&view);

    Frames("move 410 420", 1, [](auto&) { return 0; });
    EXPECT_EQ(GKInputState.buffer, AsBuffer(&screen));
    EXPECT_EQ(GKInputState.mouseX, 410);

    Frames("move 105 106", 1, [](auto&) { return 0; });
    EXPECT_EQ(GKInputState.buffer, AsBuffer(&view));
    // The move is (5, 6) in the child's client area, and the view's origin is added to give (35,
    // 46).
    EXPECT_EQ(GKInputState.mouseX, 5 + 30);
    EXPECT_EQ(GKInputState.mouseY, 6 + 40);
    int32_t x = 0, y = 0;
    // Asking relative to the screen buffer, or to no buffer, gives the main window's client
    // position instead of the view's.
    GKGetMousePos(AsBuffer(&screen), &x, &y);
    EXPECT_EQ(x, 105);
    EXPECT_EQ(y, 106);
    GKGetMousePos(nullptr, &x, &y);
    EXPECT_EQ(x, 105);

    // Over the child but outside its buffer: the main window's client coordinates, no buffer.
    Frames("move 250 260", 1, [](auto&) { return 0; });
    EXPECT_EQ(GKInputState.buffer, nullptr);
    EXPECT_EQ(GKInputState.mouseX, 250);
    EXPECT_EQ(GKInputState.mouseY, 260);

    Frames("click left 105 107", 1, [](auto&) { return 0; });
    EXPECT_EQ(GKLastClick.buffer, AsBuffer(&view));
    // Forgetting a buffer clears it from both the latched state and the last click and turns their
    // positions back out of that buffer's coordinates.
    GKInputForgetBuffer(AsBuffer(&view));
    EXPECT_EQ(GKInputState.buffer, nullptr);
    EXPECT_EQ(GKLastClick.buffer, nullptr);
    EXPECT_EQ(GKLastClick.x, 105);  // back in screen coordinates
    EXPECT_EQ(GKInputState.mouseY, 107);
}

TEST_F(InputLatch, TheCapturedMainWindowHandsMovesToTheChildUnderThem) {
    WindowId child = Child({100, 100, 200, 200});
    // While the main window holds the capture, the move is still handed once to the child beneath
    // it, as LatchProc's record shows.
    SetCaptureWindow(main);
    Frames("move 150 150", 1, [](auto&) { return 0; });
    ASSERT_EQ(childMessages.size(), 1u);
    EXPECT_EQ(childMessages[0].first, child);
    EXPECT_EQ(GKInputState.mouseX, 150);  // no buffer: taken back to the main window's client

    // Setting the position warps the backend pointer and leaves a pending position with no buffer
    // attached.
    EXPECT_TRUE(GKSetMousePos(40, 50));
    int32_t x = 0, y = 0;
    EXPECT_EQ(GKGetPendingMousePos(&x, &y), nullptr);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(test::RealWindow().lastWarp, (Point{40, 50}));
}

TEST_F(InputLatch, ClearInputDropsWhatIsPending) {
    Frames("press left\nkeydown a", 1, [](auto&) { return 0; });
    ASSERT_TRUE(test::LoadInputScript("keydown b"));
    Message m;
    while (PeekWindowMessage(m, PeekMode::Remove)) DispatchWindowMessage(m);
    // The clear falls between dispatching keydown b and the latch, and it drops both that key and
    // the left button still held from frame one.
    GKClearInput();
    GKLatchInput();
    EXPECT_EQ(GKInputState.left, 0u);
    EXPECT_EQ(GKInputState.virtualKey, 0);
}

TEST_F(InputLatch, CursorRequestsCompeteAndTheWinnerIsAppliedOnce) {
    const uint32_t pixel = 0xFF000000;
    // Two 1x1 cursors registered as program cursors 3 and 7, so shapes can be requested by number.
    CursorId three = CreatePixelCursor(&pixel, 1, 1, 0, 0);
    CursorId seven = CreatePixelCursor(&pixel, 1, 1, 0, 0);
    RegisterProgramCursor(3, three);
    RegisterProgramCursor(7, seven);

    EXPECT_EQ(GKSetCursorShape(GKCursorQuery, -1), GKCursorQuery);
    EXPECT_EQ(GKSetCursorShape(0, 0), 2);
    EXPECT_EQ(GKSetCursorShape(7, 5), 2);
    // Shape 7 at priority 5 is already pending, so shape 3 at priority 2 returns 1.
    // GKCursorPending then applies 7 and captures the mouse for the main window.
    EXPECT_EQ(GKSetCursorShape(3, 2), 1);
    EXPECT_EQ(GKSetCursorShape(GKCursorPending, -1), 2);
    EXPECT_EQ(GKGetCursorShape(), 7);
    EXPECT_EQ(GKCursorHandle, seven);
    EXPECT_EQ(AppliedCursor(), seven);
    EXPECT_EQ(CaptureWindow(), main);

    // cursorSets counts cursor changes on the backend window, so an unchanged count shows the
    // repeat set nothing.
    int sets = test::RealWindow().cursorSets;
    EXPECT_EQ(GKSetCursorShape(7, -1), 2);  // the same shape again: nothing is loaded or set
    EXPECT_EQ(test::RealWindow().cursorSets, sets);

    // The wait shape maps to the platform's IDC_WAIT, and GKCursorNone leaves no cursor on the
    // window.
    EXPECT_EQ(GKSetCursorShape(GKCursorWait, -1), 2);
    EXPECT_EQ(test::RealWindow().standardIdOfCursor, IDC_WAIT);
    EXPECT_EQ(GKSetCursorShape(GKCursorNone, -1), 2);
    EXPECT_EQ(test::RealWindow().cursor, 0u);  // hidden

    EXPECT_EQ(GKSetCursorShape(0, -1), 2);  // the default releases the capture
    EXPECT_EQ(CaptureWindow(), 0u);
    EXPECT_EQ(GKCursorHandle, 0u);

    EXPECT_EQ(GKSetCursorShape(9, -1), 0);  // no cursor 9
    EXPECT_EQ(GKSetCursorShape(4, 1), 1);   // the failed request still holds the pending priority

    // A null handle is refused with 0. After the reset, custom cursors compete like shapes:
    // priority 3 beats the later priority 1, and the query then reports GKCursorCustom.
    EXPECT_EQ(GKSetCustomCursor(0, 5), 0);
    GKResetCursorForTest();
    EXPECT_EQ(GKSetCustomCursor(three, 3), 2);
    EXPECT_EQ(GKSetCustomCursor(seven, 1), 1);
    EXPECT_EQ(GKSetCursorShape(GKCursorPending, -1), 2);
    EXPECT_EQ(GKCursorHandle, three);
    EXPECT_EQ(GKSetCursorShape(GKCursorQuery, -1), GKCursorCustom);
}

TEST_F(InputLatch, ADialogKeepsTheMouseUncaptured) {
    // While the dialog query answers true, setting the arrow succeeds but leaves the mouse
    // uncaptured.
    GKSetCursorDialogQuery([] { return true; });
    EXPECT_EQ(GKSetCursorShape(GKCursorArrow, -1), 2);
    EXPECT_EQ(CaptureWindow(), 0u);
}
