// The game's message box on the shipped "Generic.gkv": layout, flags, shortcuts, results and
// pictures.
#include <memory>
#include <string>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "game/GameMain.h"
#include "game/GenericBox.h"
#include "game/Screens.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKFont.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/Png.h"

namespace {

// Masks out GKHS_NEW, so flag checks do not depend on whether a hotspot was just listed.
constexpr uint32_t kNoNew = ~uint32_t(GKHS_NEW);

class GenericBoxTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenMainWindow();
        ASSERT_NE(MainWindow::MainBuffer(), nullptr);
        // A missing data set stops every test of this fixture here, with a hint to build it.
        ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
        ASSERT_TRUE(LoadGenericResources());
    }
    // Shows a box while the script plays; its result.
    static int32_t Run(const std::string& script, const char* text, const char* label1, const char* label2) {
        // The case's steps start 100 ms after the box opens; a script that fails to load is
        // reported, but the box still runs.
        EXPECT_TRUE(platform::test::LoadInputScript("wait 100\n" + script + "wait 100000\nmove 1 1\n"));
        return ShowMessage(text, label1, label2);
    }
    // A built box, listed and given its handler, as the dialog runs it (at the origin).
    static std::unique_ptr<ProgInterface> Built(const char* text, const char* label1, const char* label2) {
        // Texts must be set before BuildGenericInterface, which lays the box out from them; at
        // scope end the returned box unlists its hotspots.
        SetGenericBoxTexts(text, label1, label2);
        std::unique_ptr<ProgInterface> box(BuildGenericInterface());
        box->Build(GKIF_ATORIGIN, &GenericProcessLogic);
        return box;
    }
    static uint32_t FlagsOf(uint32_t id) {
        GKHotspot* h = GKHotspotFind(id, kGenericBoxId);
        // 0xDEAD stands for a hotspot absent from the box's group, as the cases expect for a
        // missing button.
        return h ? h->Flags() & kNoNew : 0xDEAD;
    }
};

// A two-button box of 398 x 267 is centred in the 800 x 600 window at (201, 166); its buttons
// lie at (55, 156) and (212, 156), 129 x 45. Clicks land inside their label insets.
std::string Click(int x, int y) {
    return "press left " + std::to_string(x) + " " + std::to_string(y) + "\nwait 60\nrelease left\nwait 60\n";
}
// (320, 340) less the box origin (201, 166) is (119, 174), inside the first button's 55..184 by
// 156..201.
const std::string kClickYes = Click(320, 340);
// (480, 340) becomes (279, 174), inside the second button's 212..341.
const std::string kClickNo = Click(480, 340);

TEST(ShippedGenericData, HoldsTheBoxArtTheFontsAndTheTexts) {
    // This test uses no fixture, so it adds the generic volume itself.
    ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
    GKBitmapTable* frame = GKBitmapTable::Load("Generic.gkb", 2);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Count(), 26);
    // The frame's corners and edges fit the box insets (40, 51, 43, 56); buttons are 45 high.
    struct Size {
        int cel, w, h;
    };
    // Cels 0, 2, 5 and 7 are the corners: their widths 40 and 43 match the left and right insets,
    // their heights 51 and 56 match the top and bottom ones.
    for (Size s : {Size{0, 40, 51}, Size{2, 43, 51}, Size{5, 40, 56}, Size{7, 43, 56}}) {
        ASSERT_NE(frame->GetBitmap(s.cel), nullptr) << s.cel;
        EXPECT_EQ(frame->GetBitmap(s.cel)->width, s.w) << s.cel;
        EXPECT_EQ(frame->GetBitmap(s.cel)->height, s.h) << s.cel;
    }
    // Cels 1, 3, 4 and 6 are the edges, each matching the inset on its side.
    EXPECT_EQ(frame->GetBitmap(1)->height, 51);
    EXPECT_EQ(frame->GetBitmap(3)->width, 40);
    EXPECT_EQ(frame->GetBitmap(4)->width, 43);
    EXPECT_EQ(frame->GetBitmap(6)->height, 56);
    for (int cel = 8; cel < 26; ++cel) EXPECT_EQ(frame->GetBitmap(cel)->height, 45) << cel;
    frame->Remove();
    GKBitmapTable* fill = GKBitmapTable::Load("GenericFill.gkb", 2);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetBitmap(0)->width, 800);
    EXPECT_EQ(fill->GetBitmap(0)->height, 600);
    fill->Remove();
    // A font that fails to load marks the test failed, but the loop goes on to the next font.
    for (const char* font : {"Generic.gkf", "GenericText.gkf"}) {
        GKFont* f = GKFont::Load(font);
        EXPECT_NE(f, nullptr) << font;
        if (f) f->Remove();
    }
}

TEST_F(GenericBoxTest, TheShippedTextsTheBoxAsksForArePresent) {
    // The system volume is added beside the generic one, since the quit texts live there.
    ASSERT_TRUE(GKAddSourceFile(GK_SYSTEM_VOLUME, 0));
    struct Id {
        int section, item;
    };
    for (Id id : {Id{0, 0}, Id{0, 2}, Id{0, 3}, Id{0, 9}, Id{0, 13}, Id{2, 1}, Id{5, 0}, Id{5, 1}, Id{5, 2}})
        EXPECT_NE(GameText::Get(id.section, id.item), nullptr) << id.section << ", " << id.item;
    GKText::Load(60000, platform::ExecutablePath().c_str(), 0);
    // The program's own strings for the CD request and its buttons come from the executable's
    // table.
    for (uint32_t id = 60003; id <= 60006; ++id) EXPECT_NE(GKText::GetString(id), nullptr) << id;
    EXPECT_STREQ(GKText::GetString(60004), "Please insert the Fanglerators CDROM");
}

TEST_F(GenericBoxTest, TheBoxIsSizedToItsTextAndLabels) {
    struct Case {
        const char* name;
        const char* text;
        const char* label1;
        const char* label2;
        GKRect box, first, second;  // an absent button is all zero
    };
    const std::string longLabel(40, 'W');
    // Width 398 is the minimum text width 288 plus 110. Buttons add 55 to the height (212 to 267).
    // A lone button is centred: (398 - 129) / 2 = 134. The pair sits 55 from the left, and the
    // second ends at 212 + 129 = 341, which is 398 - 57.
    const Case cases[] = {
        {"one word", "Hello", nullptr, nullptr, {0, 0, 398, 212}, {}, {}},
        {"two buttons", "Hello", "Yes", "No", {0, 0, 398, 267}, {55, 156, 129, 45}, {212, 156, 129, 45}},
        {"first alone", "Hello", "Ok", nullptr, {0, 0, 398, 267}, {134, 156, 129, 45}, {}},
        {"second alone", "Hello", nullptr, "Quit", {0, 0, 398, 267}, {}, {134, 156, 129, 45}},
    };
    for (const Case& c : cases) {
        GenericBoxLayout layout = LayOutGenericBox(c.text, c.label1, c.label2);
        // Short texts all get the minimum text area, 288 x 80.
        EXPECT_EQ(layout.textWidth, 288) << c.name;
        EXPECT_EQ(layout.textHeight, 80) << c.name;
        auto same = [](const GKRect& a, const GKRect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        EXPECT_TRUE(same(layout.box, c.box)) << c.name << ": " << layout.box.w << " x " << layout.box.h;
        EXPECT_TRUE(same(layout.buttons[0], c.first)) << c.name << ": " << layout.buttons[0].x;
        EXPECT_TRUE(same(layout.buttons[1], c.second)) << c.name << ": " << layout.buttons[1].x;
    }

    // A very long label widens its button and, through the buttons' widths, the box; a wide first
    // button keeps 55 from the left and a wide second one ends 57 before the right edge.
    GenericBoxLayout wide = LayOutGenericBox("Hello", longLabel.c_str(), "No");
    EXPECT_GT(wide.buttons[0].w, 129);
    EXPECT_GT(wide.textWidth, 288);
    // The 110 of width the frame adds is the same for a widened box.
    EXPECT_EQ(wide.box.w, wide.textWidth + 110);
    EXPECT_EQ(wide.buttons[0].x, 55);
    GenericBoxLayout wideSecond = LayOutGenericBox("Hello", "Yes", longLabel.c_str());
    EXPECT_EQ(wideSecond.buttons[1].x + wideSecond.buttons[1].w, wideSecond.box.w - 57);

    // A long text wraps into lines about four times as wide as the square of its area.
    std::string words;
    for (int i = 0; i < 60; ++i) words += "gearwheel ";
    // Sixty words of "gearwheel " exceed the minimum area, so the box grows both ways but stays
    // narrower than the 800-pixel window.
    GenericBoxLayout tall = LayOutGenericBox(words.c_str(), nullptr, nullptr);
    EXPECT_GT(tall.textHeight, 80);
    EXPECT_GT(tall.textWidth, 288);
    EXPECT_LT(tall.textWidth, 800);
}

TEST_F(GenericBoxTest, TheBoxAndItsButtonsCarryTheirFlags) {
    struct Case {
        const char* label1;
        const char* label2;
        uint32_t box, first, second;  // 0xDEAD: not there
    };
    // With buttons the box is 0x500, without them 0x101. A lone first button is 0x1B1 against
    // 0x191 beside a second, while the second is 0x1A1 either way.
    const Case cases[] = {
        {"Yes", "No", 0x500, 0x191, 0x1A1},
        {"Ok", nullptr, 0x500, 0x1B1, 0xDEAD},
        {nullptr, "Quit", 0x500, 0xDEAD, 0x1A1},
        {nullptr, nullptr, 0x101, 0xDEAD, 0xDEAD},  // the box itself hears the click that ends it
    };
    for (const Case& c : cases) {
        auto box = Built("Hello", c.label1, c.label2);
        EXPECT_EQ(FlagsOf(kGenericBoxId), c.box);
        EXPECT_EQ(FlagsOf(999999), c.first);
        EXPECT_EQ(FlagsOf(1000000), c.second);
        // Id 1000001 is the shortcut hotspot, present even with no buttons, and handled by the
        // same logic as the box.
        GKHotspot* shortcuts = GKHotspotFind(1000001, kGenericBoxId);
        ASSERT_NE(shortcuts, nullptr);
        EXPECT_EQ(shortcuts->Flags() & kNoNew, 0x1u);
        EXPECT_EQ(shortcuts->Bounds().w, 0);
        EXPECT_EQ(shortcuts->notifyCallback, &GenericProcessLogic);
    }
    // Every box in the loop has been destroyed by now.
    EXPECT_EQ(GKHotspotList.head, nullptr) << "the box unlists all it listed";
}

TEST_F(GenericBoxTest, TypedLettersPressTheButtonTheirLabelsName) {
    struct Case {
        const char* label1;
        const char* label2;
        char typed;
        int32_t result;  // DialogStillOpen: no button pressed
    };
    // A letter presses the button whose label starts with it, in any case. A letter both labels
    // start with presses neither, unless a "&" names it. Characters below 'A' never match.
    const Case cases[] = {
        {"Yes", "No", 'y', 1},
        {"Yes", "No", 'N', 0},
        {"Yes", "No", 'q', DialogStillOpen},
        {"Save", "Skip", 's', DialogStillOpen},  // both begin with S
        {"&Save", "Skip", 's', 1},
        {"Save", "S&kip", 'k', 0},
        {"Save", "&Skip", 'S', 0},
        {"1st", "2nd", '1', DialogStillOpen},  // below 'A'
        {"@home", "No", '@', DialogStillOpen},
    };
    for (const Case& c : cases) {
        auto box = Built("Hello", c.label1, c.label2);
        GKHotspot* shortcuts = GKHotspotFind(1000001, kGenericBoxId);
        // The handler reads the typed character from the global input state, so it and the result
        // are reset before each call.
        DialogResult = DialogStillOpen;
        GKInputState.character = uint8_t(c.typed);
        uint32_t handled = GenericShortcutKeys(shortcuts, 0);
        EXPECT_EQ(DialogResult, c.result) << c.label1 << " / " << c.label2 << " '" << c.typed << "'";
        // A press is reported as consumed, and a letter that presses nothing as 0.
        EXPECT_EQ(handled, c.result == DialogStillOpen ? 0u : uint32_t(GKHR_CONSUMED)) << c.typed;
    }
    // While a hotspot holds the mouse, letters do nothing.
    auto box = Built("Hello", "Yes", "No");
    GKHotspot* shortcuts = GKHotspotFind(1000001, kGenericBoxId);
    // Cleared after the check, so the captured hotspot does not leak into later tests.
    GKCapturedHotspot = GKHotspotFind(999999, kGenericBoxId);
    DialogResult = DialogStillOpen;
    GKInputState.character = 'y';
    EXPECT_EQ(GenericShortcutKeys(shortcuts, 0), 0u);
    EXPECT_EQ(DialogResult, DialogStillOpen);
    GKCapturedHotspot = nullptr;
}

TEST_F(GenericBoxTest, ClicksKeysAndEscapeGiveTheResults) {
    struct Case {
        const char* name;
        std::string script;
        const char* label1;
        const char* label2;
        int32_t result;
    };
    // Enter gives the first button's 1 and Escape the second's 0. A box without labels ends with
    // -1 on a click: (400, 300) lies inside the 398 x 212 box at (201, 194). Escape on that box
    // leaves the result unset.
    const Case cases[] = {
        {"click yes", kClickYes, "Yes", "No", 1},
        {"click no", kClickNo, "Yes", "No", 0},
        {"typed n", "text n\n", "Yes", "No", 0},
        {"enter presses the first", "key enter\n", "Yes", "No", 1},
        {"escape presses the cancel button", "key escape\n", "Yes", "No", 0},
        {"click a box without labels", Click(400, 300), nullptr, nullptr, -1},
        {"escape without a press", "key escape\n", nullptr, nullptr, DialogStillOpen},
        // The art's transparent margin round a button does not react; a later click does.
        {"margin, then the button", Click(262, 340) + kClickYes, "Yes", "No", 1},
    };
    // Each run must give back any interface id it took, unlist all, and close every dialog level.
    const uint32_t nextId = GKNextInterfaceId;
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.script, "Quit now?", c.label1, c.label2), c.result) << c.name;
        EXPECT_FALSE(GenericBoxShowing()) << c.name;
        EXPECT_EQ(GKNextInterfaceId, nextId) << c.name;
        EXPECT_EQ(GKHotspotList.head, nullptr) << c.name;
        EXPECT_EQ(DialogDepth, 0) << c.name;
    }
}

// A hotspot above the box asks for a second box while the first shows, then ends the first.
int32_t innerResult = 0;
uint32_t AskAgain(GKHotspot*, uint32_t) {
    // Acts once: after the outer result is set or once no box shows, it does nothing.
    if (DialogResult != DialogStillOpen || !GenericBoxShowing()) return 0;
    // A second box cannot open while the first shows, so this yields -1.
    innerResult = ShowMessage("Again?", "Yes", "No");
    // Ends the outer box with the result 5, which the test then reads from Run.
    SetDialogResult(0, 5);
    return 0;
}

TEST_F(GenericBoxTest, ABoxCannotOpenWhileOneShowsNorWithoutTextOrResources) {
    GKHotspot asker;
    asker.id = 1;
    // Priority 2000000 puts the asker above the box, so it hears the mouse move while the box
    // shows.
    asker.SetPriority(2000000);
    asker.SetFlags(GKHS_TRACK);
    asker.messageCallback = &AskAgain;
    ASSERT_TRUE(GKHotspotAdd(&asker));
    innerResult = 0;
    // The "move 5 5" reaches the asker's tracking, which sets the outer result.
    EXPECT_EQ(Run("move 5 5\n", "Quit now?", "Yes", "No"), 5);
    EXPECT_EQ(innerResult, -1);
    GKHotspotRemove(1, 2000000);

    // A null text opens no box.
    EXPECT_EQ(ShowMessage(nullptr, "Yes", "No"), -1);
    // Only the data folder returns to the search path, so Generic.gkv is gone; the main window is
    // made again for the new layers.
    StartOver();
    CreateMainWindow();
    EXPECT_FALSE(LoadGenericResources()) << "no Generic.gkv on the search path";
    EXPECT_EQ(ShowMessage("Quit now?", "Yes", "No"), -1);
    // With no resources, ShowMessage does not fall back to a platform message box.
    EXPECT_TRUE(platform::test::MessageBoxes().empty());
}

TEST_F(GenericBoxTest, ShowMessageByIdTakesTheProgramsTexts) {
    GKText::Load(60000, platform::ExecutablePath().c_str(), 0);
    // Text id 0 finds no string, so no box opens.
    EXPECT_EQ(ShowMessageById(0, 60005, 60006), -1) << "no text";
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\ntext q\nwait 100000\nmove 1 1\n"));
    EXPECT_EQ(ShowMessageById(60004, 60005, 60006), 0) << "Quit is the second button";
}

// The pictures: a box over a backdrop of stripes, with one and two buttons, and the first button
// pressed.
void Backdrop() {
    GKBuffer* screen = MainWindow::MainBuffer();
    // The stripes are 20 pixels high every 40, over the cleared buffer.
    screen->Clear(0x1000000);
    screen->SetColor(0x1906030);
    screen->SetFlags(GKDrawFill);
    for (int y = 0; y < 600; y += 40) {
        GKRect stripe{0, y, 800, 20};
        screen->DrawRect(&stripe);
    }
    // Turned off so the fill flag does not carry into the box's drawing.
    screen->ClearFlags(GKDrawFill);
}

TEST_F(GenericBoxTest, PicturesOfOneAndTwoButtonBoxesAndAPressedButton) {
    struct Case {
        const char* golden;
        const char* text;
        const char* label1;
        const char* label2;
        bool pressFirst;
    };
    const Case cases[] = {
        {"generic_box_one_button_565", "The machine is complete.", "Ok", nullptr, false},
        {"generic_box_two_buttons_565", "Do you really want to quit Fanglerators now?", "Yes", "No", false},
        {"generic_box_pressed_565", "Do you really want to quit Fanglerators now?", "Yes", "No", true},
    };
    for (const Case& c : cases) {
        // The main buffer is selected before building, so the box draws there.
        GKBuffer::SelectBuffer(MainWindow::MainBuffer());
        auto box = Built(c.text, c.label1, c.label2);
        Backdrop();
        // Centres the box built at the origin: a two-button box goes to ((800 - 398) / 2, (600 -
        // 267) / 2), that is (201, 166).
        box->MoveAll((800 - box->bounds.w) / 2, (600 - box->bounds.h) / 2);
        if (c.pressFirst) {
            auto* first = static_cast<GenericTextButton*>(GKFindButton(999999));
            // Frame 2 past the first is the pressed look, as Look() confirms.
            first->currentFrame = first->firstFrame + 2;
            EXPECT_EQ(first->Look(), 2);
        }
        GKHotspotDrawAll(0, kGenericBoxId);
        // CompareWithGolden returns an empty string when the picture matches.
        EXPECT_EQ(png::CompareWithGolden(*MainWindow::MainBuffer(), c.golden), "") << c.golden;
    }
}

}  // namespace
