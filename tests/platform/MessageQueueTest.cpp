#include <map>

#include "platform/DeviceNotice.h"
#include "platform/InputScript.h"
#include "platform/Mounts.h"
#include "tests/platform/PlatformTestFixture.h"

using namespace platform;

using MessageQueueTest = PlatformTest;

TEST_F(MessageQueueTest, PostedMessagesComeInOrderThenQuitThenPaint) {
    WindowId top = MakeTop();
    InvalidateWindow(top);
    PostQuit(3);
    EXPECT_TRUE(PostWindowMessage(top, WM_USER, 1, 2));
    EXPECT_TRUE(PostWindowMessage(top, WM_USER + 1, 0, 0));
    EXPECT_FALSE(PostWindowMessage(999, WM_USER, 0, 0));

    Message m;
    ASSERT_TRUE(PeekWindowMessage(m, PeekMode::Keep));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekWindowMessage(m, PeekMode::Remove));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_EQ(m.time, TimeGetTime());
    ASSERT_TRUE(GetWindowMessage(m));
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_FALSE(GetWindowMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekWindowMessage(m, PeekMode::Remove));
    EXPECT_EQ(m.message, WM_PAINT);
    EXPECT_EQ(m.window, top);
    EXPECT_FALSE(PeekWindowMessage(m, PeekMode::Remove));
}

TEST_F(MessageQueueTest, WaitingRunsTheVirtualClockToTheDeadlineOrTheNextInput) {
    MakeTop();
    uint32_t start = TimeGetTime();
    EXPECT_FALSE(WaitForMessage(start + 50));
    EXPECT_EQ(TimeGetTime(), start + 50);

    ASSERT_TRUE(test::LoadInputScript("wait 20\nmove 5 5\nwait 100\nmove 6 6"));
    EXPECT_TRUE(WaitForMessage(start + 100));
    EXPECT_EQ(TimeGetTime(), start + 70);
    EXPECT_EQ(Drain().size(), 2u);  // the cursor request, then the move
    EXPECT_FALSE(WaitForMessage(start + 100));
    EXPECT_EQ(TimeGetTime(), start + 100);
    EXPECT_TRUE(WaitForMessage(start + 1000));
    EXPECT_EQ(TimeGetTime(), start + 170);
    // A deadline already behind the clock (even across the 32-bit wrap) returns at once.
    Drain();
    EXPECT_FALSE(WaitForMessage(start + 170 - 5));
    EXPECT_EQ(TimeGetTime(), start + 170);
}

TEST_F(MessageQueueTest, ABlockingWaitWithNothingScriptedEndsTheRun) {
    MakeTop();
    Message m;
    EXPECT_FALSE(GetWindowMessage(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_TRUE(test::InputExhausted());
}

TEST_F(MessageQueueTest, MouseGoesToTheWindowUnderThePointerOrTheCapture) {
    WindowId top = MakeTop({0, 0, 800, 600});
    WindowId child = MakeChild(top, {100, 100, 200, 100});
    ASSERT_TRUE(test::LoadInputScript("move 150 120\npress left\nrelease left\nmove 10 10"));
    auto seen = Drain();
    // Each move over a window first asks it for its cursor, as no window holds the capture; the
    // child raised by the press is told it was activated.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].message, WM_SETCURSOR);
    EXPECT_EQ(seen[0].window, child);
    EXPECT_EQ(seen[0].lParam, PackPoint(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(seen[1].window, child);
    EXPECT_EQ(seen[1].lParam, PackPoint(50, 20));
    EXPECT_EQ(seen[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(seen[2].wParam, MK_LBUTTON);
    EXPECT_EQ(seen[3].message, WM_CHILDACTIVATE);
    EXPECT_EQ(seen[3].window, child);
    EXPECT_EQ(seen[4].message, WM_LBUTTONUP);
    EXPECT_EQ(seen[5].message, WM_SETCURSOR);
    EXPECT_EQ(seen[6].window, top);

    SetCaptureWindow(child);
    ASSERT_TRUE(test::LoadInputScript("move 5 700"));
    seen = Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, child);
    EXPECT_EQ(seen[0].lParam, PackPoint(-95, 600));
    EXPECT_EQ(PointerPosition(), (Point{5, 700}));
}

namespace {
// What each window answers when asked what lies under the pointer.
std::map<WindowId, intptr_t> hitAnswers;
intptr_t HitProc(WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m == WM_NCHITTEST && hitAnswers.count(w)) return hitAnswers[w];
    return DefaultWindowProcedure(w, m, wp, lp);
}
}  // namespace

// The window under the pointer is asked what lies there: one that answers HTTRANSPARENT passes
// the mouse to the window beneath it (a sibling below, else its parent); a press where a window
// says its caption is starts the window's move.
TEST_F(MessageQueueTest, TheWindowUnderThePointerSaysWhereTheMouseGoes) {
    struct Case {
        const char* name;
        intptr_t upper, lower, top;  // the answers of the upper child, the one below it, the top
        int target;                  // 0 the top, 1 the upper child, 2 the lower one, -1 none
        bool moves;
    };
    const Case cases[] = {
        {"client", HTCLIENT, HTCLIENT, HTCLIENT, 1, false},
        {"upper passes", HTTRANSPARENT, HTCLIENT, HTCLIENT, 2, false},
        {"both pass", HTTRANSPARENT, HTTRANSPARENT, HTCLIENT, 0, false},
        {"every window passes", HTTRANSPARENT, HTTRANSPARENT, HTTRANSPARENT, -1, false},
        {"caption", HTCAPTION, HTCLIENT, HTCLIENT, 1, true},
        {"caption beneath", HTTRANSPARENT, HTCAPTION, HTCLIENT, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ResetPlatform();
        UseVirtualClock(true);
        WindowDesc d;
        d.proc = HitProc;
        d.style = WS_VISIBLE;
        d.rect = {0, 0, 800, 600};
        WindowId top = NewWindow(d);
        d.parent = top;
        d.style = WS_CHILD | WS_VISIBLE;
        d.rect = {100, 100, 200, 100};
        WindowId lower = NewWindow(d);
        WindowId upper = NewWindow(d);
        hitAnswers = {{upper, c.upper}, {lower, c.lower}, {top, c.top}};
        const WindowId targets[] = {top, upper, lower};
        ASSERT_TRUE(test::LoadInputScript("press left 150 120"));
        std::vector<Message> seen = Drain();
        std::vector<Message> presses, moves;
        for (const Message& m : seen) {
            if (m.message == WM_LBUTTONDOWN) presses.push_back(m);
            if (m.message == WM_SYSCOMMAND) moves.push_back(m);
        }
        if (c.target < 0) {
            EXPECT_TRUE(presses.empty());
            continue;
        }
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].window, targets[c.target]);
        ASSERT_EQ(moves.size(), c.moves ? 1u : 0u);
        if (c.moves) {
            EXPECT_EQ(moves[0].window, targets[c.target]);
            EXPECT_EQ(moves[0].wParam & 0xFFF0, SC_MOVE);
            EXPECT_EQ(moves[0].lParam, PackPoint(150, 120)) << "the pointer on the screen";
        }
    }
    hitAnswers.clear();
}

TEST_F(MessageQueueTest, KeysGoToTheFocusWindowAndTheKeyStateFollows) {
    WindowId top = MakeTop();
    WindowId child = MakeChild(top, {0, 0, 10, 10});
    ASSERT_TRUE(test::LoadInputScript("keydown shift\ntext A"));
    auto seen = Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].window, top);
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    SetFocusWindow(child);
    ASSERT_TRUE(test::LoadInputScript("keyup shift"));
    seen = Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, child);
    EXPECT_EQ(seen[0].message, WM_KEYUP);
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
}

TEST_F(MessageQueueTest, WindowEventsChangeStateAndTellTheWindow) {
    WindowId top = MakeTop();
    ASSERT_TRUE(test::LoadInputScript("blur\nminimise"));
    auto seen = Drain();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WM_ACTIVATE);
    EXPECT_EQ(seen[0].wParam, WA_INACTIVE);
    EXPECT_EQ(seen[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(seen[1].wParam, 0u);
    EXPECT_EQ(seen[2].message, WM_SIZE);
    EXPECT_EQ(seen[2].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(ActiveWindow(), 0u);
    EXPECT_TRUE(IsWindowMinimised(top));

    ShowWindowAs(top, SW_RESTORE);
    EXPECT_FALSE(IsWindowMinimised(top));
    seen = Drain();
    // Restored, the window paints its picture again once the queue is empty.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, WM_SIZE);
    EXPECT_EQ(seen[0].lParam, PackPoint(800, 600));
    EXPECT_EQ(seen[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(seen[1].wParam, 1u);
    EXPECT_EQ(seen[3].message, WM_PAINT);
    EXPECT_EQ(seen[3].window, top);
    EXPECT_EQ(ActiveWindow(), top);
}

// The focus lost and found again before the program heard of either: nothing is told, both
// ways; a change the program was told of is told back.
TEST_F(MessageQueueTest, AFocusChangeUndoneBeforeItWasHeardIsNotTold) {
    MakeTop();
    ASSERT_TRUE(test::LoadInputScript("blur\nfocus"));
    EXPECT_TRUE(Drain().empty());
    EXPECT_NE(ActiveWindow(), 0u);
    ASSERT_TRUE(test::LoadInputScript("blur"));
    ASSERT_EQ(Drain().size(), 2u);
    ASSERT_TRUE(test::LoadInputScript("focus\nblur"));
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(ActiveWindow(), 0u);
    ASSERT_TRUE(test::LoadInputScript("focus"));
    auto seen = Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(seen[0].wParam, 1u);
}

TEST_F(MessageQueueTest, CloseDeletesTheWindowThroughTheDefaultProcedure) {
    WindowId top = MakeTop();
    ASSERT_TRUE(test::LoadInputScript("close"));
    auto seen = Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_CLOSE);
    EXPECT_FALSE(IsWindowAlive(top));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().message, WM_DESTROY);
}

// A loop nested inside a message handler pulls from the same scripted input.
TEST_F(MessageQueueTest, NestedLoopsConsumeTheSameScript) {
    static int outer = 0;
    static int inner = 0;
    outer = inner = 0;
    WindowDesc d;
    d.style = WS_VISIBLE;
    d.rect = {0, 0, 100, 100};
    d.proc = [](WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
        if (m == WM_LBUTTONDOWN) {
            ++outer;
            Message n;
            while (GetWindowMessage(n)) {
                if (n.message == WM_LBUTTONUP) break;
                if (n.message == WM_MOUSEMOVE) ++inner;
                DispatchWindowMessage(n);
            }
        }
        return DefaultWindowProcedure(w, m, wp, lp);
    };
    ASSERT_NE(NewWindow(d), 0u);
    ASSERT_TRUE(
        test::LoadInputScript("press left 1 1\nwait 30\nmove 2 2\nwait 30\nmove 3 3\nwait 30\nrelease left\n"
                              "wait 30\nmove 4 4"));
    uint32_t start = TimeGetTime();
    Message m;
    while (GetWindowMessage(m)) DispatchWindowMessage(m);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(TimeGetTime(), start + 120);
    EXPECT_TRUE(test::InputExhausted());
}

// A scripted mount or unmount changes the fake table, and the pump tells the top-level window of
// each change as a volume's arrival; setting the table outright is no change it tells.
TEST_F(MessageQueueTest, AMountThatComesOrGoesIsToldAsAVolumeArrival) {
    WindowId top = MakeTop();
    test::SetMountTable("/dev/sda1 / ext4 rw 0 0\n");
    ASSERT_TRUE(test::LoadInputScript("mount /dev/sr0 /media/disc iso9660\n"));
    auto seen = Drain();
    EXPECT_EQ(DataMountPoints(), (std::vector<std::string>{"/", "/media/disc"}));
    ASSERT_TRUE(test::LoadInputScript("unmount /media/disc\n"));
    for (const Message& m : Drain()) seen.push_back(m);
    ASSERT_EQ(seen.size(), 2u);
    for (const Message& m : seen) {
        EXPECT_EQ(m.window, top);
        EXPECT_EQ(m.message, WM_DEVICECHANGE);
        EXPECT_EQ(m.wParam, DBT_DEVICEARRIVAL);
        ASSERT_GT(m.lParam, 1000);
        EXPECT_EQ(reinterpret_cast<const DeviceNotice*>(m.lParam)->deviceType, DBT_DEVTYP_VOLUME);
    }
    EXPECT_EQ(DataMountPoints(), (std::vector<std::string>{"/"}));
    InputScript script;
    EXPECT_FALSE(ParseInputScript("mount /dev/sr0 /media/disc\n", script));
    EXPECT_FALSE(ParseInputScript("unmount\n", script));
}
