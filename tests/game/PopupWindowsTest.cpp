// Popup child windows: placements kept in "PopupInfo", drags by a pickup hotspot or the caption,
// clicks that fall through during a modal dialog, and the placement stream.
#include <memory>
#include <string>
#include <vector>

#include "core/GKFile.h"
#include "core/GKInputState.h"
#include "game/PopupWindows.h"
#include "game/Screens.h"
#include "graphics/GKWinBuffer.h"
#include "tests/game/GameTestFixture.h"
#include "ui/GKHotspot.h"

using namespace platform;

namespace {

constexpr int kCaptionHeight = 10;
constexpr uint32_t kPickupPriority = 7;
constexpr uint32_t kPickupId = 70;

int pressesHeard = 0;

// A tool window whose top strip is its caption.
intptr_t ToolProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_NCHITTEST) {
        Point p = ScreenToClient(window, {SignedLowWord(lParam), SignedHighWord(lParam)});
        if (p.y >= 0 && p.y < kCaptionHeight) return HTCAPTION;
    }
    if (message == WM_LBUTTONDOWN) ++pressesHeard;
    return GKWindow::DefaultChildProc(window, message, wParam, lParam);
}

std::string Entry(const char* name) { return GKGetProfileString("PopupInfo", name, "none", nullptr); }
void SetEntry(const char* name, const char* value) { GKSetProfileString("PopupInfo", name, value, nullptr); }

}  // namespace

class PopupWindowsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenMainWindow();
        MakePopupDragHotspot();
        pressesHeard = 0;
    }
    void TearDown() override {
        if (hotspot_) GKHotspotRemove(kPickupId, 0);
        hotspot_.reset();
        GameTest::TearDown();
    }

    // A tool window at (x, y) of the main window's client area, and a hotspot of priority 7 over
    // all of it below the caption, drawn into its own buffer.
    WindowId MakeTool(int x, int y, int w, int h) {
        WindowId tool = GKWindow::CreateChild("Tool", &ToolProc, WS_VISIBLE, x, y, w, h);
        // The window's buffers go with it.
        auto* buffer = new GKWinBuffer(tool, 16, true);
        hotspot_ = std::make_unique<GKHotspot>();
        hotspot_->id = kPickupId;
        hotspot_->SetPriority(kPickupPriority);
        hotspot_->SetRect(GKRect{0, kCaptionHeight, w, h - kCaptionHeight});
        hotspot_->buffer = buffer;
        GKHotspotAdd(hotspot_.get());
        return tool;
    }

    // Frames of the game: pump, latch, the mouse pass.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            GKPumpMessages(20, false);
            GKLatchInput();
            GKHotspotProcessMouse(0);
        }
    }

    static Point At(WindowId window) {
        GKRect r;
        GKWindow::GetRectInParent(window, &r);
        return {r.x, r.y};
    }

    std::unique_ptr<GKHotspot> hotspot_;
};

TEST_F(PopupWindowsTest, TheEntryPlacesTheWindowInsideTheClientArea) {
    struct Case {
        const char* name;   // as registered
        const char* key;    // the entry's name
        const char* entry;  // null: none
        Rect window;        // in the main window's client area
        Point placed;
        const char* after;  // the entry after the first restore
    };
    const Case cases[] = {
        {"Tool", "Tool", "5,6", {40, 50, 100, 80}, {40, 50}, "5,6"},
        {"Tool", "Tool", "1,2,3,4,120,130", {40, 50, 100, 80}, {120, 130}, "120,130,3,4,120,130"},
        // A seventh number asks for the entry back as six; the window is already there.
        {"Tool", "Tool", "1,2,3,4,120,130,1", {120, 130, 100, 80}, {120, 130}, "1,2,3,4,120,130"},
        {"Tool", "Tool", "1,2,3,4,120,130,0", {120, 130, 100, 80}, {120, 130}, "1,2,3,4,120,130,0"},
        {"PopupNameGoesHere", "PopupNameGoesHere", nullptr, {40, 50, 100, 80}, {0, 20}, "0,20,0,0,0,20"},
        {"Tool", "Tool", nullptr, {40, 50, 100, 80}, {40, 50}, "none"},
        {"Wide.cfg", "Wide", "0,0,0,0,300,40", {10, 10, 900, 80}, {0, 40}, "0,40,0,0,0,40"},
        {"Tool", "Tool", "0,0,0,0,790,590", {10, 10, 100, 80}, {700, 520}, "700,520,0,0,700,520"},
        {"Tool", "Tool", "0,0,0,0,-30,-40", {10, 10, 100, 80}, {0, 0}, "0,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.entry ? c.entry : "(none)"));
        GKSetProfileString("PopupInfo", nullptr, nullptr, nullptr);
        if (c.entry) SetEntry(c.key, c.entry);
        WindowId tool = GKWindow::CreateChild("Tool", &ToolProc, WS_VISIBLE, c.window.x, c.window.y,
                                              c.window.w, c.window.h);
        RegisterPopupWindow(tool, c.name, 0);
        EXPECT_EQ(At(tool), c.placed);
        EXPECT_EQ(WindowRect(tool).w, c.window.w) << "the size is kept";
        EXPECT_EQ(Entry(c.key), c.after);
        EXPECT_EQ(WindowTitle(tool), c.key) << "a window without a caption is titled with the name";
        DeleteWindow(tool);
    }
}

// An entry of two numbers places nothing; the next save writes the place into all three pairs.
TEST_F(PopupWindowsTest, ASaveAfterAShortEntryWritesThePlaceThrice) {
    SetEntry("Tool", "5,6");
    WindowId tool = GKWindow::CreateChild("Tool", &ToolProc, WS_VISIBLE, 40, 50, 100, 80);
    RegisterPopupWindow(tool, "Tool", 0);
    SavePopupPlacement(0);
    EXPECT_EQ(Entry("Tool"), "40,50,40,50,40,50");
}

TEST_F(PopupWindowsTest, RegisteringTwiceKeepsTheFirstNameAndProcedureAndRestoresAgain) {
    WindowId tool = GKWindow::CreateChild("Tool", &ToolProc, WS_VISIBLE, 40, 50, 100, 80);
    RegisterPopupWindow(tool, "Tool.first", 0);
    RegisterPopupWindow(tool, "Other", 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(WindowProperty(tool, "Title")), "Tool");
    EXPECT_EQ(WindowProcedure(tool), &PopupWindowProc);
    EXPECT_EQ(reinterpret_cast<WindowProc>(WindowProperty(tool, "OldWndProc")), &ToolProc);
    SetEntry("Tool", "0,0,0,0,200,210");
    RegisterPopupWindow(tool, "Other", 0);
    EXPECT_EQ(At(tool), (Point{200, 210}));
    EXPECT_EQ(Entry("Other"), "none");
}

// Destroying the window unregisters it and keeps its entry; unregistering with forget drops the
// entry. Either way the pickup hotspot loses its callback and the window its procedure.
TEST_F(PopupWindowsTest, DestroyingOrForgettingUnregisters) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "forgotten");
        WindowId tool = MakeTool(40, 50, 100, 80);
        RegisterPopupWindow(tool, "Tool", kPickupPriority);
        ASSERT_EQ(hotspot_->messageCallback, &PopupPickupCallback);
        EXPECT_EQ(WindowProperty(tool, "PickupID"), intptr_t(kPickupId));
        SavePopupPlacement(tool);
        if (destroy) {
            DeleteWindow(tool);
            EXPECT_EQ(Entry("Tool"), "40,50,40,50,40,50");
        } else {
            UnregisterPopupWindow(tool, true);
            EXPECT_EQ(Entry("Tool"), "none");
            EXPECT_EQ(WindowProcedure(tool), &ToolProc);
            EXPECT_EQ(WindowProperty(tool, "Title"), 0);
            DeleteWindow(tool);
        }
        EXPECT_EQ(hotspot_->messageCallback, nullptr);
        GKHotspotRemove(kPickupId, 0);
    }
}

// A press on the pickup hotspot or on the caption drags the window with the pointer, confined to
// the main window's client area; the release ends the drag and stores the new place, the kept
// pair staying what the click that raised the window stored.
TEST_F(PopupWindowsTest, ADragByThePickupHotspotOrTheCaptionMovesAndStoresTheWindow) {
    struct Case {
        const char* name;
        Point press;  // in the main window's client area
    };
    for (const Case& c : {Case{"pickup hotspot", {150, 150}}, Case{"caption", {150, 104}}}) {
        SCOPED_TRACE(c.name);
        GKSetProfileString("PopupInfo", nullptr, nullptr, nullptr);
        WindowId tool = MakeTool(100, 100, 200, 150);
        RegisterPopupWindow(tool, "Tool", kPickupPriority);
        ASSERT_TRUE(
            test::LoadInputScript("move " + std::to_string(c.press.x) + " " + std::to_string(c.press.y) +
                                  "\nwait 30\npress left\nwait 60\nmove " + std::to_string(c.press.x + 100) +
                                  " " + std::to_string(c.press.y + 50) + "\nwait 60\n"));
        Frames(8);
        EXPECT_EQ(GKCapturedHotspot, PopupDragHotspot);
        EXPECT_TRUE(test::RealWindow().pointerConfined);
        EXPECT_EQ(test::RealWindow().pointerClip, (Rect{0, 0, 800, 600}));
        EXPECT_EQ(At(tool), (Point{200, 150}));
        EXPECT_EQ(Entry("Tool"), "100,100,100,100,100,100") << "stored by the click that raised it";
        ASSERT_TRUE(test::LoadInputScript("release left\nwait 60\n"));
        Frames(4);
        EXPECT_EQ(GKCapturedHotspot, nullptr);
        EXPECT_FALSE(test::RealWindow().pointerConfined);
        EXPECT_EQ(Entry("Tool"), "200,150,100,100,200,150");
        DeleteWindow(tool);
        GKHotspotRemove(kPickupId, 0);
    }
    // The system's move command starts the drag too, and its own move loop never runs.
    WindowId tool = MakeTool(100, 100, 200, 150);
    RegisterPopupWindow(tool, "Tool", 0);
    EXPECT_EQ(SendWindowMessage(tool, WM_SYSCOMMAND, SC_MOVE | 2, 0), 0);
    EXPECT_EQ(GKCapturedHotspot, PopupDragHotspot);
    SetWindowProperty(tool, "3DAppearance", 1);
    GKCapturedHotspot = nullptr;
    GKHotspotRemove(5, 0);
    SendWindowMessage(tool, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(GKCapturedHotspot, nullptr) << "a window with 3DAppearance is never dragged";
    DeleteWindow(tool);
}

// While a modal dialog runs, a click on a popup goes to the window beneath, unless the popup
// belongs to that dialog.
TEST_F(PopupWindowsTest, AClickDuringAModalDialogFallsThrough) {
    struct Case {
        int depth;
        intptr_t isDialog;  // 0: unset
        bool heard;
    };
    const Case cases[] = {{0, 0, true}, {1, 0, false}, {2, 1, false}, {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " IsDialog " << c.isDialog);
        pressesHeard = 0;
        WindowId tool = MakeTool(100, 100, 200, 150);
        RegisterPopupWindow(tool, "Tool", 0);
        if (c.isDialog) SetWindowProperty(tool, "IsDialog", c.isDialog);
        DialogDepth = c.depth;
        ASSERT_TRUE(test::LoadInputScript("click left 150 150\nwait 60\n"));
        Frames(3);
        EXPECT_EQ(pressesHeard, c.heard ? 1 : 0);
        DialogDepth = 0;
        DeleteWindow(tool);
        GKHotspotRemove(kPickupId, 0);
    }
}

// The stream gives back every entry it can: a name past 255 characters is passed over; a cut
// stream keeps what came before the cut and says it was cut.
TEST_F(PopupWindowsTest, ThePlacementStreamRoundTripsAndACutStreamKeepsWhatCameFirst) {
    const std::string key70(70, 'k');
    const std::string key300(300, 'x');
    SetEntry("Short", "1,2,3,4,5,6");
    SetEntry(key70.c_str(), "7,7,7,7,7,7");
    SetEntry(key300.c_str(), "3,3,3,3,3,3");
    SetEntry("Last", "9,9,9,9,9,9");
    const std::string path = dir_ + "/popups.bin";
    {
        GKFile out;
        ASSERT_TRUE(out.Open(path.c_str(), "wb"));
        EXPECT_TRUE(SavePopupInfo(&out));
        out.Close();
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[1], 0);

    GKSetProfileString("PopupInfo", nullptr, nullptr, nullptr);
    {
        GKFile in;
        ASSERT_TRUE(in.Open(path.c_str(), "rb"));
        EXPECT_TRUE(LoadPopupInfo(&in));
    }
    EXPECT_EQ(Entry("Short"), "1,2,3,4,5,6");
    EXPECT_EQ(Entry(key70.c_str()), "7,7,7,7,7,7");
    EXPECT_EQ(Entry(key300.c_str()), "none");
    EXPECT_EQ(Entry("Last"), "9,9,9,9,9,9");

    struct Cut {
        size_t length;
        const char* shortEntry;  // what "Short" reads afterwards
    };
    const size_t afterShortValue = 2 + 6 + 12;
    for (Cut c : {Cut{0, "none"}, Cut{1, "none"}, Cut{5, "none"}, Cut{afterShortValue - 1, "none"},
                  Cut{afterShortValue, "1,2,3,4,5,6"}, Cut{afterShortValue + 40, "1,2,3,4,5,6"}}) {
        SCOPED_TRACE(c.length);
        GKSetProfileString("PopupInfo", nullptr, nullptr, nullptr);
        const std::string cut = dir_ + "/cut.bin";
        ASSERT_TRUE(WriteFileAtomic(cut, bytes.data(), c.length));
        GKFile in;
        ASSERT_TRUE(in.Open(cut.c_str(), "rb"));
        EXPECT_FALSE(LoadPopupInfo(&in));
        EXPECT_EQ(Entry("Short"), c.shortEntry);
        EXPECT_EQ(Entry("Last"), "none");
    }
}
