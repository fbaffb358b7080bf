// The hint markers over the builder screen and the shipped data, driven by script: adding,
// removing (the slots behind move down), turning and removing by the handles, the editor's text
// and the placeholder, placing a new marker, the prompt's hide and show, Escape ending each
// dialog, the ninth refused, shown by category, the line each slot asks for; golden pictures of
// the dialogs and of a marker's four turns.
#include <cstring>
#include <string>
#include <vector>

#include "game/FrontEndSteps.h"
#include "game/HintSet.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/StartupSteps.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/PlayfieldScreens.h"
#include "platform/headless/TestBackend.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/support/Png.h"

namespace {

std::string At(int32_t x, int32_t y) { return std::to_string(x) + " " + std::to_string(y); }
std::string Press(int32_t x, int32_t y) {
    return "move " + At(x, y) + "\nwait 40\npress left " + At(x, y) + "\nwait 60\nrelease left " + At(x, y) +
           "\nwait 200\n";
}
// A point of a dialog of that size, centred on the screen.
std::string InDialog(int32_t w, int32_t h, int32_t x, int32_t y) {
    return Press((800 - w) / 2 + x, (600 - h) / 2 + y);
}
// The buttons of the three dialogs, at their centres.
const std::string kViewerAgain = InDialog(440, 260, 215, 224), kViewerOk = InDialog(440, 260, 365, 224);
const std::string kPromptNew = InDialog(420, 230, 105, 130), kPromptHideOrShow = InDialog(420, 230, 315, 130);
const std::string kMakeField = InDialog(480, 300, 240, 129), kMakeRemove = InDialog(480, 300, 139, 264),
                  kMakePlace = InDialog(480, 300, 271, 264), kMakeDone = InDialog(480, 300, 405, 264);

// The dialogs' loops run a frame each 50 ms: one character each.
constexpr int kTypingGap = 60;

class HintSetTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadPartTypes(false);
        PartArtStep();
        AllowMessageBoxes();
        SetGameMode(kModeMenu);
        PlayfieldBuildRun();
        Frames(2);
        PuzzleModified = false;
        effects->calls.clear();
        TakeStepRequests();
    }
    HintSet& Hints() { return Level().hints; }
    void AddFive() {
        for (int32_t i = 0; i < 5; ++i)
            ASSERT_EQ(Hints().Add(200 + 60 * i, 200, std::to_string(i).c_str()), i);
    }
    GKRect Spot(int32_t slot) { return Hints().markers[slot].hotspot.Bounds(); }
    // The script run by the frames of the builder's loop; it must be used up.
    void Run(const std::string& script, int frames) {
        Input("wait 20\n" + script, frames);
        EXPECT_FALSE(platform::test::InputPending()) << "the script was taken whole";
    }
    // The mouse rests on the marker (it becomes the current one), then presses at dx, dy from its
    // corner.
    void PressOnMarker(int32_t slot, int32_t dx, int32_t dy, const std::string& then = "", int frames = 12) {
        const GKRect r = Spot(slot);
        Run("move " + At(r.x + 20, r.y + 20) + "\nwait 100\n" + Press(r.x + dx, r.y + dy) + then, frames);
    }
    // Runs a dialog's show function over the script.
    void Dialog(void (*show)(), const std::string& script) {
        ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + script)) << script;
        show();
        EXPECT_FALSE(platform::test::InputPending()) << "the dialog took the whole script";
    }
};

TEST_F(HintSetTest, RemovingTheThirdOfFiveMovesTheOthersDown) {
    AddFive();
    const GKRect fourth = Spot(3);
    ASSERT_EQ(Hints().RemoveAt(kHintHotspotBase + 2), 1);
    EXPECT_EQ(Hints().count, 4);
    for (int32_t slot = 0; slot < 4; ++slot) {
        EXPECT_NE(GKHotspotFind(kHintHotspotBase + uint32_t(slot), 0), nullptr) << slot;
        EXPECT_STREQ(Hints().markers[slot].text, std::to_string(slot < 2 ? slot : slot + 1).c_str());
    }
    EXPECT_EQ(Spot(2).x, fourth.x) << "the fourth marker's place moved with it";
    EXPECT_EQ(GKHotspotFind(kHintHotspotBase + 4, 0), nullptr);
    EXPECT_FALSE(Hints().markers[4].Used());
    EXPECT_EQ(Hints().RemoveAt(kHintHotspotBase + 4), 0) << "an empty slot";
    EXPECT_EQ(Hints().RemoveAt(19499), 0) << "a bad id";
    for (int32_t slot = 3; slot >= 0; --slot)
        ASSERT_EQ(Hints().RemoveAt(kHintHotspotBase + uint32_t(slot)), 1);
    EXPECT_EQ(Hints().count, 0);
    EXPECT_FALSE(Hints().shown) << "the last one gone";
}

// Eight markers fill the set: the ninth is refused by Add, and the editor shows (4, 1) instead of
// opening for a new one. An empty or missing text adds none.
TEST_F(HintSetTest, TheNinthMarkerIsRefusedAndAnEmptyTextAddsNone) {
    EXPECT_EQ(Hints().Add(0, 0, ""), -1);
    EXPECT_EQ(Hints().Add(0, 0, nullptr), -1);
    EXPECT_EQ(Hints().count, 0);
    for (int32_t i = 0; i < kHintMarkers; ++i) ASSERT_EQ(Hints().Add(200 + 10 * i, 200, "hint"), i);
    EXPECT_EQ(Hints().Add(0, 0, "ninth"), -1);
    Dialog(HintMakeShow, BoxAnswer("o"));
    EXPECT_EQ(Hints().count, kHintMarkers);
    EXPECT_EQ(Hints().current, 0u);
}

TEST_F(HintSetTest, ShownAndHiddenFollowTheMarkers) {
    Hints().Show(1);
    EXPECT_FALSE(Hints().shown) << "no marker";
    AddFive();
    Hints().Show(1);
    EXPECT_TRUE(Hints().shown);
    EXPECT_FALSE(Hints().markers[0].hotspot.Flags() & GKHS_DISABLED);
    Hints().Hide();
    EXPECT_FALSE(Hints().shown);
    EXPECT_TRUE(Hints().markers[0].hotspot.Flags() & GKHS_DISABLED);
}

// A level read in the player's categories 0 and 1 shows its markers, in any other hides them; its
// markers are placed either way.
TEST_F(HintSetTest, AReadLevelShowsItsMarkersInCategoriesZeroAndOneOnly) {
    Hints().Add(200, 200, "first");
    Hints().Add(300, 200, "second");
    const std::vector<uint8_t> bytes = BuildLevelFile();
    for (int32_t category : {0, 1, 2, 6}) {
        SCOPED_TRACE(category);
        Player.SetCategory(category);
        Hints().Clear();
        ASSERT_TRUE(GKAddMemoryFile("hints.lev", bytes.data(), bytes.size(), 0));
        ASSERT_TRUE(LoadLevelFile("hints.lev"));
        EXPECT_EQ(Hints().count, 2);
        EXPECT_EQ(Hints().shown, category < 2);
        for (uint32_t id : {19500u, 19501u}) {
            GKHotspot* h = GKHotspotFind(id, 0);
            ASSERT_NE(h, nullptr);
            EXPECT_EQ((h->Flags() & GKHS_DISABLED) != 0, category >= 2);
        }
        EXPECT_EQ(GKHotspotFind(19502, 0), nullptr);
    }
}

// The turn handle (below left) turns 0 -> 1 -> 3 -> 2 -> 0; the remove handle (above left) asks
// (4, 0) and removes the marker on its first button.
TEST_F(HintSetTest, TheHandlesTurnAndRemoveTheMarker) {
    Hints().Add(300, 250, "turn me");
    Hints().Add(420, 250, "stays");
    Hints().Show(1);
    const GKRect r = Spot(0);
    std::vector<int32_t> turns;
    for (int i = 0; i < 4; ++i) {
        PressOnMarker(0, -18, r.h + 18);
        turns.push_back(Hints().markers[0].orientation);
    }
    EXPECT_EQ(turns, (std::vector<int32_t>{1, 3, 2, 0}));
    EXPECT_EQ(TakeEffectsPlayed(), (std::vector<uint32_t>(4, 3608)));
    EXPECT_TRUE(PuzzleModified);
    PuzzleModified = false;
    PressOnMarker(0, -18, -18, BoxAnswer("r"), 200);
    EXPECT_EQ(TakeEffectsPlayed(), (std::vector<uint32_t>{3610}));
    EXPECT_EQ(Hints().count, 1);
    EXPECT_STREQ(Hints().markers[0].text, "stays");
    EXPECT_EQ(Hints().current, 0u);
    EXPECT_TRUE(PuzzleModified);
}

// Opened in the builder, the marker's editor takes the typed text; an erased text keeps the slot
// with " ", and reopened the field shows the prompt; Escape ends the editor as Done does.
TEST_F(HintSetTest, TheEditorTakesTheTextAndAnErasedTextKeepsASpace) {
    Hints().Add(300, 250, "old");
    Hints().Show(1);
    PressOnMarker(0, 20, 20, "wait 300\n" + TypedEach("Look-left", kTypingGap) + kMakeDone, 80);
    EXPECT_EQ(TakeEffectsPlayed(), (std::vector<uint32_t>{3611}));
    EXPECT_STREQ(Hints().markers[0].text, "Look-left");
    EXPECT_EQ(Hints().current, 0u);
    PressOnMarker(0, 20, 20, "wait 300\nkey backspace\nwait 100\n" + kMakeDone, 80);
    EXPECT_STREQ(Hints().markers[0].text, " ");
    EXPECT_EQ(Hints().count, 1);
    // The prompt shows for the placeholder: Done without typing keeps " ".
    PressOnMarker(0, 20, 20, "wait 300\n" + kMakeDone, 80);
    EXPECT_STREQ(Hints().markers[0].text, " ");
    PressOnMarker(0, 20, 20, "wait 300\n" + TypedEach("gone", kTypingGap) + "key escape\nwait 200\n", 80);
    EXPECT_STREQ(Hints().markers[0].text, "gone") << "Escape presses Done";
    EXPECT_EQ(Hints().current, 0u);
    // The remove button asks; Cancel keeps the marker and the editor, Done then ends it.
    PressOnMarker(0, 20, 20, "wait 300\n" + kMakeRemove + BoxAnswer("c") + kMakeDone, 200);
    EXPECT_EQ(Hints().count, 1);
}

// From the prompt, "New hint" opens the editor for a new marker: the click into the field clears
// the prompt, Place adds the marker and carries it with the mouse until the click that puts it
// down (its centre under the pointer); the prompt then comes back until Escape.
TEST_F(HintSetTest, ANewMarkerIsPlacedWhereTheClickPutsIt) {
    Hints().Add(200, 200, "first");
    Hints().Show(1);
    Dialog(HintPromptShow, kPromptNew + "wait 300\n" + kMakeField + TypedEach("Over-here", kTypingGap) +
                               kMakePlace + "move 380 300\nwait 100\nmove 400 320\nwait 100\n" +
                               Press(400, 320) + "wait 300\nkey escape\nwait 300\n");
    ASSERT_EQ(Hints().count, 2);
    EXPECT_STREQ(Hints().markers[1].text, "Over-here");
    EXPECT_EQ(Spot(1).x, 400 - 22);
    EXPECT_EQ(Spot(1).y, 320 - 21);
    EXPECT_EQ(Hints().markers[1].x, 400 - 22 + Sim().context.scrollX);
    EXPECT_EQ(Hints().placing, 0);
    EXPECT_EQ(Hints().current, 0u);
    EXPECT_TRUE(PuzzleModified);
    // Escape on a new marker's editor adds none.
    Dialog(HintPromptShow, kPromptNew + "wait 300\nkey escape\nwait 300\nkey escape\nwait 300\n");
    EXPECT_EQ(Hints().count, 2);
}

// Place on an existing marker's editor ("Move") puts the pointer on the marker's centre first; the
// marker then follows the mouse to the click.
TEST_F(HintSetTest, AMovedMarkerStartsUnderThePointer) {
    Hints().Add(300, 250, "moving");
    Hints().Show(1);
    const int warps = platform::test::RealWindow().warps;
    PressOnMarker(0, 20, 20, "wait 300\n" + kMakePlace + "wait 100\n" + Press(500, 300), 80);
    EXPECT_GT(platform::test::RealWindow().warps, warps);
    EXPECT_EQ(platform::test::RealWindow().lastWarp.x, 300 + 22);
    EXPECT_EQ(platform::test::RealWindow().lastWarp.y, 250 + 21);
    EXPECT_EQ(Spot(0).x, 500 - 22);
    EXPECT_EQ(Spot(0).y, 300 - 21);
    EXPECT_STREQ(Hints().markers[0].text, "moving");
}

// The prompt's one button hides shown markers and shows hidden ones; each ends the prompt. With no
// marker the prompt goes straight to the editor.
TEST_F(HintSetTest, ThePromptHidesAndShowsTheMarkers) {
    Dialog(HintPromptShow, "wait 300\nkey escape\nwait 300\n");
    EXPECT_EQ(Hints().count, 0) << "the editor of a new marker, escaped";
    AddFive();
    Hints().Show(1);
    Dialog(HintPromptShow, kPromptHideOrShow);
    EXPECT_FALSE(Hints().shown);
    Dialog(HintPromptShow, kPromptHideOrShow);
    EXPECT_TRUE(Hints().shown);
    Dialog(HintPromptShow, "wait 300\nkey escape\nwait 300\n");
    EXPECT_TRUE(Hints().shown);
}

// In a play mode each slot asks for its own category's line (category 2 + slot, the level's index
// in its category + 100 x the category); the eighth marker stays silent. The builder speaks the
// professor's (12, 4) for an immediate request only.
TEST_F(HintSetTest, EachSlotAsksForItsLine) {
    for (int32_t i = 0; i < kHintMarkers; ++i) ASSERT_EQ(Hints().Add(200 + 10 * i, 200, "hint"), i);
    SetGameMode(kModePuzzle);
    Player.SetCategory(3);
    CurrentLevelIndex = int32_t(CategoryStart[3]) + 4;
    for (int32_t slot = 0; slot < kHintMarkers; ++slot) {
        Hints().current = kHintHotspotBase + uint32_t(slot);
        Hints().Speak(1000);
        const std::vector<std::string> expected =
            slot < 7 ? std::vector<std::string>{"SayVoiceLine " + std::to_string(2 + slot) + " 304 1000"}
                     : std::vector<std::string>{};
        EXPECT_EQ(TakeStepRequests(), expected) << slot;
    }
    Hints().current = kHintHotspotBase;
    Hints().Speak(0);
    EXPECT_EQ(TakeStepRequests(), (std::vector<std::string>{"ClearVoiceQueue", "SayVoiceLine 2 304 0"}));
    SetGameMode(kModeBuilder);
    Hints().Speak(1000);
    EXPECT_EQ(TakeStepRequests(), std::vector<std::string>{});
    Hints().Speak(0);
    EXPECT_EQ(TakeStepRequests(), (std::vector<std::string>{"SayVoiceLine 12 4 0"}));
}

// In a play mode a click on a marker opens its viewer, which speaks the hint after a second, again
// at once on "Again", and ends on OK.
TEST_F(HintSetTest, ThePlayersClickOpensTheViewer) {
    Hints().Add(300, 250, "Look up");
    Hints().Show(1);
    SetGameMode(kModePuzzle);
    Player.SetCategory(0);
    CurrentLevelIndex = 1;
    PressOnMarker(0, 20, 20, "wait 300\n" + kViewerAgain + kViewerOk, 60);
    EXPECT_EQ(TakeEffectsPlayed(), (std::vector<uint32_t>{3611}));
    EXPECT_EQ(TakeStepRequests(),
              (std::vector<std::string>{"SayVoiceLine 2 1 1000", "ClearVoiceQueue", "SayVoiceLine 2 1 0"}));
    EXPECT_STREQ(Hints().markers[0].text, "Look up");
}

// The three dialogs and the four turns of a marker.
TEST_F(HintSetTest, TheDialogsAndTheFourTurnsAsPictures) {
    const auto expectFrame = [](const char* name) {
        ASSERT_FALSE(platform::test::CapturedFrames().empty());
        EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(platform::test::CapturedFrames().back()), name), "");
    };
    for (int32_t o = 0; o < 4; ++o) {
        Hints().Add(150 + 110 * o, 250, "turned");
        Hints().markers[o].orientation = o;
    }
    Hints().Show(1);
    platform::test::CaptureFrameAfter(100);
    Run("move 790 590\nwait 200\n", 12);
    expectFrame("hint_marker_turns");
    SetGameMode(kModePuzzle);
    Hints().current = kHintHotspotBase + 1;
    platform::test::CaptureFrameAfter(400);
    Dialog(HintsShow, "move 790 590\nwait 500\nkey escape\nwait 100\n");
    expectFrame("hint_viewer");
    SetGameMode(kModeBuilder);
    platform::test::CaptureFrameAfter(400);
    Dialog(HintPromptShow, "move 790 590\nwait 500\nkey escape\nwait 100\n");
    expectFrame("hint_prompt");
    platform::test::CaptureFrameAfter(400);
    Hints().current = 0;
    Hints().RemoveAt(kHintHotspotBase + 3);
    Dialog(HintMakeShow, "move 790 590\nwait 500\nkey escape\nwait 100\n");
    expectFrame("hint_editor_new");
}

}  // namespace
