// Tooltips over the shipped data on the virtual clock: the rest and hide delays, what closes a
// tooltip, the keys by game mode and screen state, where the popup opens and what it shows.
#include <set>
#include <string>
#include <vector>

#include "core/GKStringList.h"
#include "core/GKText.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/ToolTips.h"
#include "game/screens/FanglerSelect.h"
#include "graphics/GKMemoryBuffer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/support/Png.h"
#include "tools/gk/VolumeListing.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIListBox.h"
#include "ui/GKInterface.h"

namespace {

using platform::AdvanceVirtualClock;

class ToolTipsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        SetGameMode(0);
    }
    void TearDown() override {
        for (GKHotspot* h : made_) {
            GKHotspotRemove(h->id, h->Priority());
            delete h;
        }
        FrontEndTest::TearDown();
    }
    // A hotspot on the game's buffer.
    GKHotspot* Spot(uint32_t id, GKRect r, uint32_t priority = 0) {
        auto* h = new GKHotspot;
        h->id = id;
        h->SetRect(r);
        h->SetPriority(priority);
        h->buffer = MainWindow::MainBuffer();
        GKHotspotAdd(h);
        made_.push_back(h);
        return h;
    }
    // Puts the mouse at a point of the game window through one frame of the loop.
    void MoveTo(int32_t x, int32_t y) { Input("move " + std::to_string(x) + " " + std::to_string(y)); }
    // The clock on by ms, then one tooltip tick.
    void Rest(uint32_t ms) {
        AdvanceVirtualClock(ms);
        ToolTipsUpdate();
    }
    static bool Open() { return ToolTips().window != 0; }
    static platform::Rect PopupRect() { return platform::WindowRect(ToolTips().window); }

    std::vector<GKHotspot*> made_;
};

// Resting 1249 ms shows nothing, 1250 ms the text; 8000 ms later it closes with the mouse still
// there and opens no more until the mouse has left the hotspot and come back.
TEST_F(ToolTipsTest, RestThenShowThenHideOnceUntilTheMouseComesBack) {
    Spot(25001, {100, 100, 80, 40});
    MoveTo(120, 120);
    ASSERT_EQ(ToolTips().id, 25001u);
    ASSERT_TRUE(ToolTips().pending);
    Rest(kToolTipShowDelay - 1 - ToolTipElapsed());
    EXPECT_FALSE(Open()) << "1249 ms";
    Rest(1);
    ASSERT_TRUE(Open()) << "1250 ms";
    EXPECT_EQ(ToolTips().text, "Leave this puzzle");
    EXPECT_EQ(ToolTips().shownKey, 25001u);
    Rest(kToolTipHideDelay - 1);
    EXPECT_TRUE(Open());
    Rest(1);
    EXPECT_FALSE(Open()) << "8000 ms after it opened";
    Rest(60000);
    EXPECT_FALSE(Open()) << "not again while the mouse stays";
    MoveTo(20, 20);
    MoveTo(120, 120);
    Rest(kToolTipShowDelay);
    EXPECT_TRUE(Open()) << "back on the hotspot";
}

// Another hotspot closes the tooltip at once and starts its own wait; so does leaving to nothing.
TEST_F(ToolTipsTest, MovingToAnotherHotspotClosesAndWaitsAgain) {
    Spot(25001, {100, 100, 80, 40});
    Spot(25036, {180, 100, 80, 40});
    MoveTo(120, 120);
    Rest(kToolTipShowDelay);
    ASSERT_TRUE(Open());
    MoveTo(179, 120);
    EXPECT_TRUE(Open()) << "the right edge is outside: 179 is still the first";
    MoveTo(180, 120);
    EXPECT_FALSE(Open());
    MoveTo(181, 120);
    Rest(kToolTipShowDelay);
    ASSERT_TRUE(Open());
    EXPECT_EQ(ToolTips().text, "Start or stop the machine");
    MoveTo(400, 400);
    EXPECT_FALSE(Open());
}

// A held button shows nothing; over an edit field that holds the capture it does not stop them.
TEST_F(ToolTipsTest, AHeldButtonSuppressesTooltipsExceptOverAFocusedEditField) {
    Spot(25001, {100, 100, 80, 40});
    Input("move 120 120\npress left 120 120");
    EXPECT_EQ(ToolTips().id, 0u);
    Rest(kToolTipShowDelay);
    EXPECT_FALSE(Open());
    Input("release left 120 120");
    ASSERT_EQ(ToolTips().id, 25001u);

    GKIEditButton edit(nullptr, 11, nullptr);
    edit.id = 25037;
    GKCapturedHotspot = &edit;
    Input("press left 121 121");
    EXPECT_EQ(ToolTips().id, 25001u) << "the edit field's capture lets the candidate through";
    GKCapturedHotspot = nullptr;
}

// A text whose seventh character is '*', and a key with no row, show nothing.
TEST_F(ToolTipsTest, AStarRowOrAMissingRowShowsNothing) {
    for (uint32_t id : {25000u, 4242u}) {
        SCOPED_TRACE(id);
        GKHotspot* h = Spot(id, {300, 300, 50, 50});
        MoveTo(310, 310);
        Rest(kToolTipShowDelay);
        EXPECT_FALSE(Open());
        EXPECT_FALSE(ToolTips().hasText);
        GKHotspotRemove(h->id, h->Priority());
        MoveTo(5, 5);
    }
    EXPECT_NE(GKStringListGetText(GKStringListTooltips, 25000), nullptr) << "the row is there";
}

// Below and right of the cursor; left of it near the right edge, above it near the bottom; the
// popup stays 10 pixels inside the top-left and 14 inside the bottom-right of the game window.
TEST_F(ToolTipsTest, NearTheRightOrBottomEdgeTheTooltipFlips) {
    struct Case {
        const char* name;
        int32_t x, y;
        bool left, above;
    };
    Spot(25036, {0, 0, 800, 600});
    for (const Case& c : {Case{"middle", 300, 300, false, false}, Case{"right", 790, 300, true, false},
                          Case{"bottom", 300, 590, false, true}, Case{"corner", 770, 580, true, true}}) {
        SCOPED_TRACE(c.name);
        MoveTo(c.x, c.y);
        Rest(kToolTipShowDelay);
        ASSERT_TRUE(Open());
        const platform::Rect r = PopupRect();
        const ToolTipState& t = ToolTips();
        EXPECT_EQ(r.w, t.textWidth + 4);
        EXPECT_EQ(r.h, t.textHeight + 4);
        if (c.left)
            EXPECT_EQ(r.x, c.x + 10 - 20 - t.textWidth);
        else
            EXPECT_EQ(r.x, c.x + 10);
        if (c.above)
            EXPECT_EQ(r.y, c.y + 20 - 40 - t.textHeight);
        else
            EXPECT_EQ(r.y, c.y + 20);
        EXPECT_GE(r.x, 10);
        EXPECT_LE(r.x + r.w, 800 - 14);
        EXPECT_LE(r.y + r.h, 600 - 14);
        ToolTipsHide();
        MoveTo(0, 0);
        MoveTo(1, 1);
        ToolTips().target = nullptr;
    }
}

// The popup is its own window composited over the game: black letters with a white edge on the
// frame's paper.
TEST_F(ToolTipsTest, AFlippedTooltipAsShown) {
    Spot(25018, {600, 500, 200, 100});
    MoveTo(780, 580);
    Rest(kToolTipShowDelay);
    ASSERT_TRUE(Open());
    Frames(1);
    const platform::Rect r = PopupRect();
    ASSERT_LT(r.x + r.w, 780) << "left of the cursor";
    ASSERT_LT(r.y + r.h, 580) << "above it";
    const platform::test::Picture shown = platform::test::ShownFrame();
    GKMemoryBuffer picture(r.w + 8, r.h + 8, 16, GKPixelFormat565);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            reinterpret_cast<uint16_t*>(picture.Pixels() + y * picture.Stride())[x] =
                shown.At(r.x - 4 + x, r.y - 4 + y);
    EXPECT_EQ(png::CompareWithGolden(picture, "tooltip_flipped"), "");
}

// The popup only labels: with the mouse over it, the game beneath has the mouse.
TEST_F(ToolTipsTest, TheMouseOverThePopupActsOnTheGameBeneath) {
    Spot(25036, {0, 0, 800, 600});
    MoveTo(300, 300);
    Rest(kToolTipShowDelay);
    ASSERT_TRUE(Open());
    const platform::Rect r = PopupRect();
    MoveTo(r.x + 3, r.y + 3);
    EXPECT_EQ(GKInputState.buffer, MainWindow::MainBuffer());
    EXPECT_EQ(GKInputState.mouseX, r.x + 3);
    EXPECT_EQ(GKInputState.mouseY, r.y + 3);
    EXPECT_TRUE(Open()) << "the same hotspot";
}

// While a modal dialog runs only its own interface's hotspots have tooltips.
TEST_F(ToolTipsTest, UnderAModalDialogOnlyTheDialogsHotspotsCount) {
    Spot(25001, {100, 100, 80, 40}, 0);
    GKNextInterfaceId = 300;
    Spot(25036, {100, 140, 80, 40}, 300);
    DialogDepth = 1;
    MoveTo(120, 120);
    EXPECT_EQ(ToolTips().id, 0u);
    MoveTo(120, 150);
    EXPECT_EQ(ToolTips().id, 25036u);
    DialogDepth = 0;
    GKNextInterfaceId = 0;
}

// Without the option bit nothing happens, and an open tooltip stays.
TEST_F(ToolTipsTest, TheOptionBitSwitchesTooltips) {
    Spot(25001, {100, 100, 80, 40});
    MoveTo(120, 120);
    Rest(kToolTipShowDelay);
    ASSERT_TRUE(Open());
    Player.SetOptions(uint16_t(GameOptions() & ~kToolTipOption));
    Sim().context.SetGameOptions(Player.GetOptions());
    MoveTo(400, 400);
    EXPECT_TRUE(Open()) << "stays until the bit is back";
    Sim().context.SetGameOptions(Sim().context.gameOptions | kToolTipOption);
    MoveTo(401, 400);
    EXPECT_FALSE(Open());
}

// The keys by game mode and state.
TEST_F(ToolTipsTest, TheKeyTable) {
    struct Case {
        const char* name;
        int32_t mode;
        uint32_t id;
        bool hintsShown;
        int loopMode;
        uint32_t key;
    };
    const Case cases[] = {
        {"two players, save", 2, 25016, false, 0, 25316},
        {"two players, quit", 2, 25001, false, 0, 25301},
        {"builder, text", 1, 25007, false, 0, 25207},
        {"builder, hints", 1, 25002, false, 0, 25002},
        {"puzzles, hints hidden", 0, 25002, false, 0, 25152},
        {"puzzles, hints shown", 0, 25002, true, 0, 25102},
        {"puzzles, save", 0, 25016, false, 0, 25116},
        {"tour, hints hidden", 6, 25002, false, 0, 25752},
        {"tour, hints shown", 6, 25002, true, 0, 25702},
        {"tour, text", 6, 25007, false, 0, 25707},
        {"marker in the puzzle loop", 0, 19500, false, 1, 19500},
        {"last marker in the puzzle loop", 0, 19550, false, 1, 19550},
        {"marker elsewhere", 0, 19510, false, 0, 0},
        {"past the markers", 0, 19551, false, 1, 19551},
        {"refresh without its button", 0, 25038, false, 0, 25038},
        {"category list without its list", 0, 16008, false, 0, 16108},
        {"any other", 3, 10005, false, 0, 10005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGameMode(c.mode);
        Level().hints.shown = c.hintsShown;
        LoopMode = c.loopMode;
        EXPECT_EQ(ToolTipKey(c.id), c.key);
    }
    LoopMode = 0;
    Level().hints.shown = false;
}

// Every key the table can give has a row in the shipped texts, and every button id under 100000
// of every shipped interface has one (a text or '*').
TEST_F(ToolTipsTest, TheShippedTextsHaveARowForEveryButton) {
    ASSERT_NE(GKText::Load(kToolTipTextBase, "ToolTips.gkt", 0), nullptr);
    std::set<uint32_t> keys;
    for (uint32_t id = kToolTipTextBase; const char* s = GKText::GetString(id); ++id) {
        SCOPED_TRACE(s);
        ASSERT_GE(std::string(s).size(), 7u);
        ASSERT_TRUE(s[0] >= '0' && s[0] <= '9');
        ASSERT_EQ(s[5], ' ');
        keys.insert(uint32_t(std::stoul(s)));
    }
    GKText::Unload(kToolTipTextBase);
    for (uint32_t key : {25102u, 25152u, 25116u, 25207u, 25301u, 25316u, 25702u, 25752u, 25707u, 25088u,
                         16108u, 16114u, 19500u, 19550u})
        EXPECT_TRUE(keys.count(key)) << key;

    int interfaces = 0;
    for (const platform::DirectoryEntry& e : platform::ListDirectory(testenv::BuildFile("app/*.gkv"))) {
        const std::string path = std::string(testenv::BuildFile("app/")) + e.name;
        GKVolumeHeader header;
        std::vector<gk::VolumeListing> members;
        ASSERT_TRUE(gk::ReadVolumeListing(path, header, members)) << path;
        for (const gk::VolumeListing& m : members) {
            if (m.name.size() < 4 || m.name.substr(m.name.size() - 4) != ".gki") continue;
            SCOPED_TRACE(m.name);
            ASSERT_TRUE(GKAddSourceFile(path.c_str(), 1));
            GKInterface face;
            ASSERT_NE(face.Load(m.name.c_str(), 0), 0u);
            ++interfaces;
            for (GKHotspot* h = GKHotspotList.head; h; h = h->next) {
                if (h->Priority() == face.id && h->id < 100000) {
                    EXPECT_TRUE(keys.count(h->id)) << h->id;
                }
            }
            face.Unload();
        }
    }
    EXPECT_GE(interfaces, 14);
}

// Moving over the category list row by row changes the key: the tooltip closes and opens again
// 1250 ms later with the new row's text.
class ToolTipsSelectTest : public ToolTipsTest {
protected:
    void SetUp() override {
        ToolTipsTest::SetUp();
        LoadPartTypes(false);
    }
};

TEST_F(ToolTipsSelectTest, TheCategoryListClosesAndReopensRowByRow) {
    FanglerSelectShow(0);
    auto* list = dynamic_cast<GKIListBox*>(GKFindButton(16008));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetCount(), 2);
    const GKRect r = list->Bounds();
    MoveTo(r.x + 5, r.y + 5);
    // The categories as the roller leaves them, ticked here without the screen's frames.
    list->RemoveFlags(GKHS_HIDDEN | GKHS_DISABLED);
    GKCapturedHotspot = nullptr;
    list->SetCaret(0, false);
    ToolTipsUpdate();  // leaves what the mouse rested on before
    ToolTipsUpdate();
    ASSERT_EQ(ToolTips().key, 16108u);
    ASSERT_EQ(ToolTips().target, list);
    Rest(kToolTipShowDelay);
    ASSERT_TRUE(Open());
    EXPECT_EQ(ToolTips().text, "First steps: each puzzle teaches one thing");
    list->SetCaret(1, false);
    ToolTipsUpdate();
    EXPECT_FALSE(Open()) << "the key changed";
    ToolTipsUpdate();
    Rest(kToolTipShowDelay - 1);
    EXPECT_FALSE(Open());
    Rest(1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(ToolTips().text, "Easy puzzles to warm up");
}

}  // namespace
