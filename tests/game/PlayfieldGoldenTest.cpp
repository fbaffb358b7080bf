// The playfield screens of the shipped data set as the main buffer (565) shows them: the puzzle
// screen on the first puzzle, the builder with the small bin and with the large bin on R, a carried
// part over a placed one, a belt's drag line, the builder's Locking dialog and a part's
// information.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "game/EditActions.h"
#include "game/GameText.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PartDisplayOrder.h"
#include "game/PartsBin.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/SimulationHooks.h"
#include "game/screens/Locking.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKPalette.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/PlayfieldTestFixture.h"
#include "tests/support/Png.h"
#include "ui/GKHotspot.h"
#include "ui/GKIScrollBar.h"

namespace {

class PlayfieldGoldenTest : public ScriptedPlayfieldTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenPlayfieldWorld();
        // The program folder is on the search path, as beside the game: the screens mount their
        // volumes from it by name.
        ASSERT_TRUE(GKAddSource(testenv::BuildFile("app"), 1));
        for (const char* volume : {"System.gkv", "Parts.gkv", "Levels.gkv", "Sounds.gkv"})
            ASSERT_TRUE(GKAddSourceFile(volume, 1)) << volume << ": build the data set (fang_data) first";
        // The game's palette, as start-up loads it: the parts' and lines' colour numbers.
        ASSERT_TRUE(GKGlobalPalette.Load("kog.pal"));
        GKGlobalPalette.AddSystemColors();
        GameText::Load();
        Player.Reset(nullptr, nullptr);
        LoadEveryPartType(Sim());
        ComputeTypeGravity(Sim());
        Input("focus");
    }
    // The screen's playfield is where its interface puts it.
    void Entered() {
        const GKRect field = GKHotspotFind(kPfPlayfield, 0)->Bounds();
        origin = {field.x, field.y};
        Frames(2);
    }
    // The builder, entered afresh (an empty playfield).
    void Builder() {
        PlayfieldBuildRun();
        Entered();
    }
    // A click on the type's icon in the small bin, its category shown first; the part is then
    // in the hand.
    void TakeFromBin(int32_t type) {
        int32_t category = 0;
        while (category < 14 && !InPartsBinCategory(type, category, Sim().context.gameOptions)) ++category;
        SetupPartsBinView(kPfSmallBin, kPfSmallBinBar, category);
        Frames(1);
        PartsBin& bin = PartsBin::Instance();
        const PartsBinItem* item = nullptr;
        for (int32_t i = 0; i < bin.items.count; ++i)
            if (bin.items.data[i].type == type) item = &bin.items.data[i];
        ASSERT_NE(item, nullptr) << "type " << type << " in category " << category;
        bin.ScrollTo(item->y);
        const std::string p = std::to_string(bin.left + item->x + item->w / 2) + " " +
                              std::to_string(bin.top + item->y - bin.scroll + item->h / 2);
        ClickWindowAt(p);
        ASSERT_EQ(Sim().editAction, kEditActionCarry) << "a click on " << p;
    }

    static void ExpectGolden(const char* name) {
        EXPECT_EQ(png::CompareWithGolden(*MainWindow::MainBuffer(), name), "");
    }
};

TEST_F(PlayfieldGoldenTest, ThePuzzleScreenOnTheFirstPuzzle) {
    // From the main menu, as Play leads there; Escape closes the puzzle's title card.
    SetGameMode(kModeMenu);
    Player.SetProgressBits(Player.GetProgressBits() | 1);  // the professor's introduction was seen
    ASSERT_TRUE(platform::test::LoadInputScript("wait 200\nkey escape"));
    PlayfieldFanglerRun();
    Entered();
    ASSERT_STREQ(Sim().context.levelHeader.name, "First Steps");
    ExpectGolden("playfield_puzzle");
}

TEST_F(PlayfieldGoldenTest, TheBuilderWithTheSmallBin) {
    Builder();
    ExpectGolden("playfield_builder_small_bin");
}

TEST_F(PlayfieldGoldenTest, TheBuilderWithTheLargeBinOnR) {
    Builder();
    PlayfieldProcessLogic(kPfOpenLargeBin, 0);
    Input("text r", 2);
    ASSERT_EQ(PartsBin::Instance().category, 3)
        << "the caption's fields take no key they were not clicked for";
    ExpectGolden("playfield_builder_large_bin_r");
}

// Each scroll bar lays its arrows at its ends and the track between them, as long as the screen
// makes it, with the screen's thumb at the track's start; at the bar's maximum the thumb ends where
// the track does.
TEST_F(PlayfieldGoldenTest, TheScrollBarsLayTheirPartsAlongTheBar) {
    Builder();
    PlayfieldProcessLogic(kPfOpenLargeBin, 0);
    Frames(1);
    struct Bar {
        uint32_t id;
        int32_t thumb, arrows;  // the thumb's size, the pixels the arrows take from the track
    };
    for (Bar b : {Bar{kPfScrollBar, 28, 50}, Bar{kPfSmallBinBar, 48, 78}, Bar{kPfLargeBinBar, 48, 78}}) {
        SCOPED_TRACE(b.id);
        auto* bar = dynamic_cast<GKIScrollBar*>(GKFindButton(b.id));
        ASSERT_NE(bar, nullptr);
        const int32_t h = bar->Bounds().h;
        const GKScrollPart &dec = bar->parts[GKSP_DECREASE], &inc = bar->parts[GKSP_INCREASE];
        const GKScrollPart &thumb = bar->parts[GKSP_THUMB], &track = bar->parts[GKSP_TRACK];
        EXPECT_EQ(dec.offset, 0);
        EXPECT_EQ(inc.offset + inc.size, h);
        EXPECT_EQ(track.offset, dec.size);
        EXPECT_EQ(track.offset + track.size, inc.offset);
        EXPECT_EQ(track.size, h - b.arrows);
        EXPECT_EQ(thumb.size, b.thumb);
        EXPECT_EQ(thumb.offset, track.offset);
        bar->SetRange(0, 100);
        bar->SetPos(100);
        EXPECT_EQ(bar->ThumbOffset(), track.size - thumb.size);
    }
}

TEST_F(PlayfieldGoldenTest, ACarriedPartOverAPlacedOne) {
    Builder();
    Place(2, 200, 200);
    InvalidateView(Sim(), 1);
    TakeFromBin(2);
    MoveTo(210, 205);
    Frames(1);
    ExpectGolden("playfield_carried_overlap");
}

TEST_F(PlayfieldGoldenTest, ABeltsDragLine) {
    Builder();
    Part* a = Place(14, 100, 160);
    Part* b = Place(14, 260, 180);
    InvalidateView(Sim(), 1);
    TakeFromBin(8);
    ClickAt(CentreX(a), CentreY(a));
    MoveTo(CentreX(b), CentreY(b));
    Frames(1);
    ExpectGolden("playfield_belt_drag_line");
}

// The Locking dialog over the builder with the mouse on "lock all", whose partner shows
// highlighted: a frame of the dialog's own loop, kept by the script while the dialog runs.
TEST_F(PlayfieldGoldenTest, TheLockingDialog) {
    Builder();
    Part* part = Place(2, 40, 40);
    InvalidateView(Sim(), 1);
    Frames(1);
    // The dialog (320 x 200) is centred in the 800 x 600 window: "lock all" at (24, 24), 120 x 36,
    // Cancel at (100, 152), 120 x 28.
    ASSERT_TRUE(platform::test::LoadInputScript(
        "wait 200\nmove 324 242\nwait 400\nmove 400 366\npress left\nwait 60\nrelease left"));
    platform::test::CaptureFrameAfter(500);
    LockingRun();
    const std::vector<platform::test::Picture>& frames = platform::test::CapturedFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(frames[0]), "playfield_locking"), "");
    EXPECT_FALSE(part->playFlags & kPlayLocked) << "Cancel locks nothing";
}

// Closing the large bin takes the builder's buttons beside it off the screen: their places show
// what they showed before the bin was opened.
TEST_F(PlayfieldGoldenTest, ClosingTheLargeBinLeavesNoButtonBehind) {
    Builder();
    const GKBuffer& screen = *MainWindow::MainBuffer();
    auto pixels = [&screen](const GKRect& r) {
        std::vector<uint16_t> out;
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x)
                out.push_back(reinterpret_cast<const uint16_t*>(screen.Pixels() + y * screen.Stride())[x]);
        return out;
    };
    std::vector<GKRect> places;
    std::vector<std::vector<uint16_t>> before;
    for (uint32_t id = kPfReset; id <= kPfEnvironment; ++id) {
        places.push_back(GKHotspotFind(id, 0)->Bounds());
        before.push_back(pixels(places.back()));
    }
    PlayfieldProcessLogic(kPfOpenLargeBin, 0);
    Frames(2);
    ASSERT_NE(pixels(places[0]), before[0]) << "the buttons were shown";
    PlayfieldProcessLogic(kPfCloseLargeBin, 0);
    Frames(2);
    for (size_t i = 0; i < places.size(); ++i) EXPECT_EQ(pixels(places[i]), before[i]) << kPfReset + i;
}

// A click on the info icon below a placed part's lower right corner opens its information over
// the builder: a frame of the dialog's own loop once its picture has moved on, closed by Escape.
TEST_F(PlayfieldGoldenTest, APartsInformation) {
    Builder();
    Part* part = Place(6, 200, 150);
    InvalidateView(Sim(), 1);
    MoveTo(CentreX(part), CentreY(part));
    Frames(1);
    ASSERT_EQ(Sim().context.selectedPart, part);
    GKRect e{};
    GetExtentOnScreen(Sim(), part, &e);
    const std::string icon = std::to_string(e.x + e.w + 8) + " " + std::to_string(e.y + e.h + 8);
    ASSERT_TRUE(platform::test::LoadInputScript("move " + icon + "\npress left " + icon +
                                                "\nwait 5\nrelease left " + icon + "\nwait 400\nkey escape"));
    platform::test::CaptureFrameAfter(300);
    Frames(1);
    const std::vector<platform::test::Picture>& frames = platform::test::CapturedFrames();
    ASSERT_EQ(frames.size(), 1u) << "the dialog ran";
    EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(frames[0]), "playfield_part_information"), "");
    EXPECT_EQ(Sim().context.selectedPart, part) << "still selected after the dialog";
    EXPECT_FALSE(platform::test::InputPending());
}

}  // namespace
