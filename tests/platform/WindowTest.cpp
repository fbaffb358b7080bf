/*
 * Exercises the platform's window layer through the shared test fixture: the single top-level
 * window, child stacking and coordinate mapping, deletion, subclassing, properties, scroll bars,
 * frame metrics and showing a hidden window. Each test makes windows with the fixture's MakeTop
 * and MakeChild helpers or with NewWindow, then checks both the platform's own answers and
 * test::RealWindow(), the back-end's record of the real window. Where messages are counted, the
 * test clears received or calls Drain() first so only the step under test is seen.
 */
#include "tests/platform/PlatformTestFixture.h"

using namespace platform;

using WindowTest = PlatformTest;

TEST_F(WindowTest, OneTopLevelWindowMirroredByTheBackend) {
    WindowId top = MakeTop({10, 20, 640, 480});
    ASSERT_NE(top, 0u);
    EXPECT_EQ(TopLevelWindow(), top);
    // A second top-level window is refused with 0 while the first is alive.
    EXPECT_EQ(MakeTop(), 0u);
    EXPECT_TRUE(test::RealWindow().open);
    EXPECT_EQ(test::RealWindow().rect, (Rect{10, 20, 640, 480}));
    EXPECT_EQ(ActiveWindow(), top);
    EXPECT_EQ(FindWindowByClass("Fanglerators"), top);
    EXPECT_EQ(FindWindowByClass("Other"), 0u);
    SetWindowTitle(top, "Caf\xE9");
    EXPECT_EQ(WindowTitle(top), "Caf\xE9");
    // The title reads back with the bytes it was given, but the back-end's copy holds different
    // bytes, so the text is converted on its way to the back-end.
    EXPECT_EQ(test::RealWindow().title, "Caf\xC3\xA9");
}

TEST_F(WindowTest, ChildrenStackAndMapCoordinates) {
    WindowId top = MakeTop({100, 50, 800, 600});
    WindowId a = MakeChild(top, {10, 10, 200, 200});
    WindowId b = MakeChild(top, {50, 50, 200, 200});
    WindowId inner = MakeChild(b, {5, 5, 20, 20});
    // Siblings are listed from the top of the stack down, so b, made after a, comes first and
    // NextWindowBelow walks the same order.
    EXPECT_EQ(ChildrenOf(top), (std::vector<WindowId>{b, a}));  // newest on top
    EXPECT_EQ(NextWindowBelow(b), a);
    EXPECT_EQ(NextWindowBelow(a), 0u);
    BringToTop(a);
    EXPECT_EQ(ChildrenOf(top), (std::vector<WindowId>{a, b}));
    // Points are in top's client coordinates: (60, 60) lies in both a (10..209) and b (50..249),
    // so the upper one wins; (240, 240) is only in b; (600, 500) is in neither and gives 0.
    EXPECT_EQ(ChildAt(top, {60, 60}, true), a);
    EXPECT_EQ(ChildAt(top, {240, 240}, true), b);
    EXPECT_EQ(ChildAt(top, {600, 500}, true), 0u);
    ShowWindowAs(a, SW_HIDE);
    EXPECT_EQ(ChildAt(top, {60, 60}, true), b);
    // A true last argument skips hidden children; with false the hidden a, still on top, is found.
    EXPECT_EQ(ChildAt(top, {60, 60}, false), a);
    // Each ancestor's origin is added in turn: 100 + 50 + 5 + 1 = 156 and 50 + 50 + 5 + 2 = 107,
    // which the next line maps back.
    EXPECT_EQ(ClientToScreen(inner, {1, 2}), (Point{100 + 50 + 5 + 1, 50 + 50 + 5 + 2}));
    EXPECT_EQ(ScreenToClient(inner, {156, 107}), (Point{1, 2}));

    WindowDesc popup;
    popup.parent = top;
    popup.style = WS_POPUP | WS_VISIBLE;
    popup.rect = {300, 300, 50, 50};  // on the screen
    WindowId p = NewWindow(popup);
    // A popup's rect is already in screen coordinates despite its parent, so (300, 300) plus (1,
    // 1) gives (301, 301).
    EXPECT_EQ(ClientToScreen(p, {1, 1}), (Point{301, 301}));
}

TEST_F(WindowTest, DeletingSendsDestroyParentFirstAndDropsCaptureAndFocus) {
    WindowId top = MakeTop();
    WindowId child = MakeChild(top, {0, 0, 10, 10});
    WindowId grandchild = MakeChild(child, {0, 0, 5, 5});
    SetCaptureWindow(grandchild);
    SetFocusWindow(child);
    EXPECT_TRUE(test::RealWindow().mouseCaptured);
    received.clear();
    EXPECT_TRUE(DeleteWindow(child));
    // Deleting child sends WM_DESTROY to it before its grandchild, and to no one else.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_DESTROY);
    EXPECT_EQ(received[0].window, child);
    EXPECT_EQ(received[1].window, grandchild);
    EXPECT_FALSE(IsWindowAlive(grandchild));
    EXPECT_EQ(CaptureWindow(), 0u);
    EXPECT_FALSE(test::RealWindow().mouseCaptured);
    // Focus held by the deleted child falls back to its parent.
    EXPECT_EQ(FocusWindow(), top);
    EXPECT_TRUE(ChildrenOf(top).empty());
    EXPECT_FALSE(DeleteWindow(child));
    EXPECT_TRUE(DeleteWindow(top));
    EXPECT_FALSE(test::RealWindow().open);
    EXPECT_EQ(ActiveWindow(), 0u);
    // A message to a deleted window is answered with 0.
    EXPECT_EQ(SendWindowMessage(top, WM_USER, 0, 0), 0);
}

TEST_F(WindowTest, SubclassingReturnsTheOldProcedure) {
    WindowId top = MakeTop();
    auto other = [](WindowId, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 42; };
    WindowProc old = SetWindowProcedure(top, other);
    EXPECT_EQ(old, &PlatformTest::LogProc);
    EXPECT_EQ(SendWindowMessage(top, WM_USER, 0, 0), 42);
    // A null procedure is refused with nullptr and leaves the lambda installed, as the next line
    // shows.
    EXPECT_EQ(SetWindowProcedure(top, nullptr), nullptr);
    EXPECT_EQ(WindowProcedure(top), static_cast<WindowProc>(other));
}

TEST_F(WindowTest, PropertiesScrollBarsAndFrameMetrics) {
    WindowId top = MakeTop();
    SetWindowProperty(top, "PickupID", 25001);
    EXPECT_EQ(WindowProperty(top, "PickupID"), 25001);
    EXPECT_EQ(WindowProperty(top, "Title"), 0);
    EXPECT_EQ(RemoveWindowProperty(top, "PickupID"), 25001);
    EXPECT_EQ(WindowProperty(top, "PickupID"), 0);

    SetScrollRange(top, SB_HORZ, 0, 160);
    // The position is clamped to the range's top of 160, and the call returns the previous
    // position, 0.
    EXPECT_EQ(SetScrollPosition(top, SB_HORZ, 640), 0);
    EXPECT_EQ(ScrollPosition(top, SB_HORZ), 160);
    SetScrollRange(top, SB_HORZ, 0, 0);
    EXPECT_EQ(ScrollPosition(top, SB_HORZ), 0);
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(top, SB_VERT, lo, hi));
    EXPECT_EQ(hi, 0);
    // A bar code other than SB_HORZ or SB_VERT is rejected.
    EXPECT_FALSE(GetScrollRange(top, 5, lo, hi));

    EXPECT_EQ(WindowFrameMetrics().captionHeight, 0);
    FrameMetrics m;
    m.captionHeight = 19;
    SetFrameMetricsForTest(m);
    EXPECT_EQ(WindowFrameMetrics().captionHeight, 19);
}

TEST_F(WindowTest, AWindowMadeHiddenIsActiveOnceShown) {
    WindowDesc d;
    d.rect = {0, 0, 640, 480};
    WindowId top = NewWindow(d);
    EXPECT_EQ(ActiveWindow(), 0u);
    // A desc without WS_VISIBLE makes a hidden window with nothing active; showing it returns
    // false for a window that was hidden.
    EXPECT_FALSE(ShowWindowAs(top, SW_SHOWNORMAL));
    EXPECT_TRUE(IsWindowShown(top));
    auto seen = Drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(ActiveWindow(), top);
    ShowWindowAs(top, SW_SHOWMAXIMIZED);
    Drain();
    EXPECT_TRUE(IsWindowMaximised(top));
    EXPECT_TRUE(test::RealWindow().maximised);
}
