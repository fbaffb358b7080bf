/*
 * Tests the screen and modal-dialog code on the headless back-end. SetUp writes two generated 200
 * x 100 dialog files into the test folder, and input scripts then drive SwitchInterface and
 * RunModalDialog. The shared handler Record logs each (id, flags) pair it is given into `notes`.
 * When button 302 is clicked and `resultOnClick` is set, Record also ends the dialog with that
 * result. After each run the tests check `notes`, DialogResult, DialogDepth, the hotspot list and
 * the dialog backdrops, which shows what each screen left behind.
 */
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKInputState.h"
#include "game/GameMain.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "graphics/GKCurrentBuffer.h"
#include "platform/MessageQueue.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"
#include "tests/ui/GkiBytes.h"
#include "ui/GKPump.h"

namespace {

// A dialog of 200 x 100: its background (base + 1) and two buttons (base + 2, base + 3), none of
// them cancel.
gki::File DialogFile(uint32_t buttonType = 0, uint32_t base = 200) {
    // The second button is copied from the first, so it shares y 60 and the 50 x 20 size and
    // differs only in x and type; with base 200 the ids are 201, 202 and 203.
    gki::File f;
    gki::Record background;
    background.id = base + 1;
    background.x = 0, background.y = 0, background.w = 200, background.h = 100;
    gki::Record first = background;
    first.id = base + 2;
    first.x = 10, first.y = 60, first.w = 50, first.h = 20;
    gki::Record second = first;
    second.id = base + 3;
    second.x = 120;
    second.type = uint16_t(buttonType);
    f.records = {background, first, second};
    return f;
}

// Kept at namespace scope because the handlers are plain function pointers and cannot capture;
// SetUp clears it before each test.
std::vector<std::pair<uint32_t, uint32_t>> notes;  // (id, flags) the handler saw
// Zero leaves every dialog open; any other value becomes the dialog result once button 302 (the
// inner dialog's first button) is notified.
int32_t resultOnClick = 0;

// Returns the flags unchanged, so only the SetDialogResult call for 302 can end a dialog.
uint32_t Record(uint32_t id, uint32_t flags) {
    notes.push_back({id, flags});
    if (id == 302 && resultOnClick) SetDialogResult(0, resultOnClick);
    return flags;
}

class ScreensTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        notes.clear();
        resultOnClick = 0;
        // The writes need the folder that GameTest::SetUp prepares, so they come after it.
        OpenMainWindow();
        ASSERT_NE(MainWindow::MainBuffer(), nullptr);
        Write("Dialog.gki", DialogFile());
        Write("Inner.gki", DialogFile(0, 300));
    }
    void Write(const std::string& name, const gki::File& f) {
        ASSERT_TRUE(gki::WriteFile(dir_ + "/" + name, gki::FileBytes(f)));
    }
    // The dialog is centred in the 800 x 600 game window: its corner is at (300, 250).
    static constexpr int kX = 300, kY = 250;
};

// The folder part before either slash kind is dropped and only the last extension becomes ".pal";
// a name without a dot comes back unchanged.
TEST_F(ScreensTest, PaletteNamesFollowTheScreenFile) {
    struct Case {
        const char* screen;
        const char* palette;
    };
    for (Case c : {Case{"MainMenu.gki", "MainMenu.pal"}, Case{"dir\\X.gki", "X.pal"},
                   Case{"a/b.c.gki", "b.c.pal"}, Case{"dir/NoDot", "NoDot"}})
        EXPECT_EQ(ScreenPaletteName(c.screen), c.palette) << c.screen;
}

TEST_F(ScreensTest, ASwitchNotifiesTheOldScreenAndIgnoresTheClickThatCausedIt) {
    Write("Menu.gki", DialogFile());
    SwitchInterface("Menu.gki", &Record, nullptr, nullptr);
    ASSERT_NE(CurrentInterface, nullptr);
    EXPECT_EQ(ScreenLeaveButton, 201u) << "the lowest id of the screen";
    // A press waiting in the queue when the next screen comes is dropped with it.
    GKPendingInput.left = GKButtonDown | GKButtonPressed;
    SwitchInterface("Menu.gki", &Record, nullptr, &PuzzleLoop);
    // The leave note of the old screen, (-1, 0), is the only one; the new screen is not notified
    // when it comes in.
    EXPECT_EQ(notes, (std::vector<std::pair<uint32_t, uint32_t>>{{uint32_t(-1), 0}}));
    EXPECT_EQ(CurrentLoop, &PuzzleLoop);
    GKLatchInput();
    EXPECT_EQ(GKInputState.left & GKButtonPressed, 0u) << "the next frame sees no press";

    // A null screen clears the interface and falls back to MenuLoop with loop mode 0; the leave
    // note of the second Menu screen brings the count to two.
    SwitchInterface(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(CurrentInterface, nullptr);
    EXPECT_EQ(ScreenLeaveButton, 0u);
    EXPECT_EQ(GetLoopMode(), 0);
    EXPECT_EQ(CurrentLoop, &MenuLoop);
    EXPECT_EQ(notes.size(), 2u);
}

// A close that comes while a screen opens (the window's close button, a termination signal) is
// not flushed with the input: the loop finds it once the screen is open, and asks.
TEST_F(ScreensTest, ACloseWhileAScreenOpensStaysQueued) {
    Write("Menu.gki", DialogFile());
    // Posted before the switch, so the close is already queued while the screen loads.
    platform::PostQuit(0);
    SwitchInterface("Menu.gki", &Record, nullptr, nullptr);
    ASSERT_NE(CurrentInterface, nullptr);
    // In this test GKPumpMessages returns false the first time, when it finds the close, and true
    // on the next call.
    EXPECT_FALSE(GKPumpMessages(0, false)) << "the close is still there";
    EXPECT_TRUE(GKPumpMessages(0, false)) << "once";
}

TEST_F(ScreensTest, ButtonTypeSevenFailsTheLoadAndAMissingDialogReturnsAtOnce) {
    Write("Seven.gki", DialogFile(7));
    // Cleared so that only the failed load can set the error code checked next.
    GKLastError = 0;
    EXPECT_EQ(LoadProgInterface("Seven.gki", GKIF_ATORIGIN, nullptr), nullptr);
    EXPECT_EQ(GKLastError, GKErrButtonType);
    EXPECT_EQ(GKHotspotList.head, nullptr) << "nothing of it stays listed";
    // A value no run sets, so the check below shows that neither failed call wrote a result.
    DialogResult = 19201;
    EXPECT_FALSE(RunModalDialog("Seven.gki", &Record, nullptr, nullptr));
    EXPECT_FALSE(RunModalDialog("Missing.gki", &Record, nullptr, nullptr));
    EXPECT_EQ(DialogResult, 19201);
    EXPECT_EQ(DialogDepth, 0);
    EXPECT_TRUE(Screens.dialogBackdrops.empty());
}

TEST_F(ScreensTest, APrivateBufferForAnInterfaceWithoutButtonsFallsBackToTheScreen) {
    // A file with no records, loaded with a private buffer requested.
    Write("Empty.gki", gki::File{});
    ProgInterface* empty = LoadProgInterface("Empty.gki", GKIF_PRIVATEBUFFER, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->ownsBuffer);
    EXPECT_EQ(empty->buffer, GKCurrentBuffer);
    // The test owns the loaded interface and frees it itself.
    delete empty;
}

TEST_F(ScreensTest, EscapeWithoutACancelButtonLeavesTheDialogStillOpen) {
    // The long wait and final move keep the clock going after Escape, in case the dialog stayed
    // open.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\nkey escape\nwait 100000\nmove 1 1"));
    EXPECT_TRUE(RunModalDialog("Dialog.gki", &Record, nullptr, nullptr));
    EXPECT_EQ(DialogResult, DialogStillOpen);
    EXPECT_EQ(DialogDepth, 0);
    EXPECT_EQ(notes, (std::vector<std::pair<uint32_t, uint32_t>>{{uint32_t(-1), 0}}));
    EXPECT_EQ(GKHotspotList.head, nullptr) << "the dialog and its catcher are gone";
    EXPECT_TRUE(Screens.dialogBackdrops.empty());
}

// The outer dialog's button opens an inner one, whose button ends it with 7: the outer goes on
// until Escape.
uint32_t OuterHandler(uint32_t id, uint32_t flags) {
    notes.push_back({id, flags});
    // Depth 1 means the click came from the outer dialog; the inner dialog's clicks arrive at
    // Record as 302 instead.
    if (id == 202 && DialogDepth == 1) {
        EXPECT_NE(GKHotspotFind(kDialogCatcherId, 0), nullptr);
        // Set before the inner dialog opens, so the click on its 302 ends it with 7.
        resultOnClick = 7;
        RunModalDialog(
            "Inner.gki", &Record,
            [](ProgInterface*, const char*) {
                EXPECT_EQ(DialogDepth, 2);
                int catchers = 0;
                for (GKHotspot* h = GKHotspotList.head; h; h = h->next) catchers += h->id == kDialogCatcherId;
                EXPECT_EQ(catchers, 1) << "the outer catcher is away";
            },
            nullptr);
        EXPECT_EQ(DialogResult, 7);
        EXPECT_NE(GKHotspotFind(kDialogCatcherId, 0), nullptr) << "the outer catcher is back";
    }
    return flags;
}

TEST_F(ScreensTest, AnInnerDialogsResultDoesNotEndTheOuterOne) {
    // Offset (20, 65) falls inside the first button (x 10 to 59, y 60 to 79). Both dialogs are
    // centred at the same corner, so the second click hits the inner dialog's 302.
    std::string click = "click left " + std::to_string(kX + 20) + " " + std::to_string(kY + 65) + "\n";
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + click + "wait 100\n" + click +
                                                "wait 200\nkey escape\nwait 100000\nmove 1 1"));
    EXPECT_TRUE(RunModalDialog("Dialog.gki", &OuterHandler, nullptr, nullptr));
    EXPECT_EQ(DialogResult, DialogStillOpen) << "ended by Escape, not by the inner 7";
    const uint32_t leave = uint32_t(-1);
    // In order: the outer click, the inner click, the inner dialog's leave note, then the outer
    // one.
    EXPECT_EQ(notes, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {202, 0x301}, {302, 0x301}, {leave, 0}, {leave, 0}}));
    EXPECT_EQ(DialogDepth, 0);
    EXPECT_EQ(GKHotspotList.head, nullptr);
}

TEST_F(ScreensTest, ADragMovesTheDialogAndKeepsThePointerInTheGameWindow) {
    // Static because the captureless lambda below cannot capture it.
    static GKRect catcherAtEnd;
    catcherAtEnd = {};
    ASSERT_TRUE(platform::test::LoadInputScript(
        "wait 100\npress left " + std::to_string(kX + 100) + " " + std::to_string(kY + 20) +
        "\nwait 40\nmove " + std::to_string(kX + 140) + " " + std::to_string(kY + 30) +
        "\nwait 40\nmove 5000 5000\nwait 40\nrelease left\nwait 40\nkey escape\nwait 100000\nmove 1 1"));
    RunModalDialog(
        "Dialog.gki",
        [](uint32_t id, uint32_t flags) {
            // The leave note comes as the dialog closes, so the catcher's bounds are read where
            // the drag left it.
            if (id == uint32_t(-1)) catcherAtEnd = GKHotspotFind(kDialogCatcherId, 0)->Bounds();
            return flags;
        },
        nullptr, nullptr);
    // Pressed 100 pixels into the dialog and held at the window's last pixel (799, 599).
    EXPECT_EQ(catcherAtEnd.x, 699);
    // 599 less the 20 rows the press was below the dialog's top gives 579, as 799 less 100 gives
    // 699.
    EXPECT_EQ(catcherAtEnd.y, 579);
    // The catcher went with the dialog and the pointer never left the window.
    platform::Point p = platform::PointerPosition();
    platform::Rect game = platform::WindowRect(MainWindow::GameWindow());
    // The pointer is compared with the screen position of the client area's right and bottom
    // edges.
    EXPECT_LT(p.x, platform::ClientToScreen(MainWindow::GameWindow(), {game.w, 0}).x);
    EXPECT_LT(p.y, platform::ClientToScreen(MainWindow::GameWindow(), {0, game.h}).y);
}

}  // namespace
