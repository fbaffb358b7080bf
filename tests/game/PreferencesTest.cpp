// Preferences: the sliders' volumes, the option word OK stores, the pages' slide on the game
// clock, Cancel and OK, the screen that follows in each game mode, the music device's cycle and
// the track list.
#include "game/screens/Preferences.h"

#include <string>
#include <vector>

#include "core/GKConfig.h"
#include "core/GKText.h"
#include "game/MusicManager.h"
#include "game/OpenLevel.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Playfield2Play.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/SignIn.h"
#include "platform/Files.h"
#include "sound/GKSoundDevice.h"
#include "tests/game/FrontEndTestFixture.h"
#include "ui/GKFocus.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"

namespace {

constexpr uint32_t kCancel = 11001, kSoundTab = 11002, kOk = 11005;
constexpr uint32_t kSoundPage = 14000, kSoundList = 14005, kMusicPage = 13000, kMusicSlider = 13001;
constexpr uint32_t kTrackList = 13002;

TEST(PreferencesValuesTest, TheSliderGivesAHundredLessItsPositionAndSilenceAtTheBottom) {
    for (auto [position, volume] : {std::pair{0, 100}, {37, 63}, {74, 26}, {75, 0}, {-3, 100}, {90, 0}})
        EXPECT_EQ(SliderVolume(position), volume) << position;
    for (auto [volume, position] : {std::pair{100, 0}, {63, 37}, {26, 74}, {25, 75}, {10, 75}, {0, 75}})
        EXPECT_EQ(VolumeSliderPosition(volume), position) << volume;
}

TEST(PreferencesValuesTest, OkKeepsTheOtherOptionBitsAndSetsThePagesThree) {
    struct Case {
        uint16_t old;
        bool tooltips, bit10, bit02;
        uint16_t word;
    };
    const Case cases[] = {
        {0xFFFF, false, false, false, 0xFFAD},
        {0x0000, true, true, true, 0x0052},
        {0x0047, false, true, false, 0x0015},
        {0x0012, true, false, false, 0x0040},
    };
    for (const Case& c : cases) EXPECT_EQ(PreferencesOptionWord(c.old, c.tooltips, c.bit10, c.bit02), c.word);
}

class PreferencesTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadingPartsState().shown = true;
        LoadPartTypes();
        AllowMessageBoxes();
        SaveFolder = dir_ + "/saves/";
        ASSERT_TRUE(platform::MakeDirectories(SaveFolder));
        Player.Reset(nullptr, nullptr);
        Player.SetSignedIn(true);
        Player.SetProgressBits(Player.GetProgressBits() | 3);
    }
    void TearDown() override {
        PreferencesFreePages();
        FrontEndTest::TearDown();
    }
    void Open(int32_t page = 2) {
        PreferencesOpenPage(page);
        ASSERT_NE(GKFindButton(kOk), nullptr);
        Frames(1);
        TakeStepRequests();
        TakeEffectsPlayed();
    }
    static int32_t Top(uint32_t id) {
        GKIButton* b = GKFindButton(id);
        return b ? b->Bounds().y : -1;
    }
};

// Page 2 slides out as page 1 slides in: at 0, 162 and 325 ms of game time the tops are
// 11 + d and 381 - d, d = t x 370 / 325; then page 1 is the current one and page 2 is out of the
// hotspot list.
TEST_F(PreferencesTest, ThePagesSlideOverTheGameClock) {
    Open(2);
    EXPECT_EQ(Top(kMusicPage), 11);
    EXPECT_EQ(GKFindButton(kSoundPage), nullptr) << "a page not shown takes no clicks";
    ClickCentre(kSoundTab);
    EXPECT_EQ(TakeEffectsPlayed(), std::vector<uint32_t>{3930});
    for (auto [ms, d] : {std::pair{0u, 0}, {162u, 184}, {324u, 368}}) {
        SetPreferencesSlideElapsed(ms);
        PreferencesSlide(nullptr, 0);
        EXPECT_EQ(Top(kMusicPage), 11 + d) << ms;
        EXPECT_EQ(Top(kSoundPage), 381 - d) << ms;
    }
    SetPreferencesSlideElapsed(325);
    PreferencesSlide(nullptr, 0);
    EXPECT_EQ(Top(kSoundPage), 11);
    EXPECT_EQ(GKFindButton(kMusicPage), nullptr);
    EXPECT_EQ(PreferencesState().currentPage, 1);
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    ASSERT_NE(dynamic_cast<GKIStringListBox*>(GKFindButton(kSoundList)), nullptr);
    EXPECT_GT(dynamic_cast<GKIStringListBox*>(GKFindButton(kSoundList))->GetCount(), 0);
}

// The music volume moved on the page is heard at once; Cancel puts the record's back, OK keeps it.
TEST_F(PreferencesTest, CancelRestoresTheMusicVolumeAndOkKeepsIt) {
    for (auto [button, kept] : {std::pair{kCancel, false}, {kOk, true}}) {
        SCOPED_TRACE(button);
        const int32_t before = Player.GetMusicVolume();
        SetGameMode(kModeMenu);
        Open(2);
        auto* slider = dynamic_cast<GKIScrollBar*>(GKFindButton(kMusicSlider));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(int32_t(slider->pos), VolumeSliderPosition(before));
        slider->SetPos(37);
        MusicPageProcessLogic(kMusicSlider, 0);
        EXPECT_EQ(MusicManager::Instance().Volume(), 63);
        ClickCentre(button);
        EXPECT_NE(GKFindButton(10005), nullptr) << "the menu follows";
        EXPECT_EQ(Player.GetMusicVolume(), kept ? 63 : before);
        EXPECT_EQ(MusicManager::Instance().Volume(), kept ? 63 : before);
    }
}

// The screen of the game mode follows; modes without a screen of their own go to the menu. The
// builder keeps its unsaved-changes flag.
TEST_F(PreferencesTest, TheScreenOfTheGameModeFollows) {
    ASSERT_TRUE(Player.LoadLevelOfCategory(1));
    struct Case {
        int32_t mode;
        uint32_t button;
        ScreenProcessLogic handler;
    };
    const Case cases[] = {
        {kModeMenu, 10005, MainMenuProcessLogic},
        {kModeHelpPick, 10005, MainMenuProcessLogic},
        {kModeReload, 10005, MainMenuProcessLogic},
        {kModeStartUp, 10005, MainMenuProcessLogic},
        {kModeBuilder, 25001, PlayfieldProcessLogic},
        {kModeTrialRun, 25001, PlayfieldProcessLogic},
        {kModeTwoPlayer, 25039, Playfield2PlayProcessLogic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetGameMode(c.mode);
        PuzzleModified = true;
        Open(3);
        // A match's screen shows the puzzle's title card, then the new turn's message.
        const GKRect r = Rect(kCancel);
        ClickAt(r.x + 10, r.y + 10,
                c.mode == kModeTwoPlayer ? "wait 500\nkey escape\nwait 500\nkey escape" : "");
        GKIButton* b = GKFindButton(c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->notifyCallback, c.handler);
        EXPECT_EQ(GKFindButton(kOk), nullptr);
        if (c.mode == kModeBuilder || c.mode == kModeTrialRun) {
            EXPECT_TRUE(PuzzleModified);
        }
    }
}

// Tab, Shift+Tab and Escape go through the screen's key handler, held for the main interface
// and the page shown: the focus moves over both groups (the main buttons, then the page's
// slider and the shown device's indicator; the empty track list is no tab stop), wrapping at
// either end, and the handlers go when the screen is left.
TEST_F(PreferencesTest, TheKeysMoveTheFocusOverTheMainButtonsAndThePageShown) {
    Open(2);
    auto handlers = [] {
        std::vector<uint32_t> groups;
        for (const GKKeyHandler& r : GKKeyHandlers)
            if (r.handler == PreferencesKeyHandler) groups.push_back(r.group);
        return groups;
    };
    EXPECT_EQ(handlers(), (std::vector<uint32_t>{40000, 40001}));
    // The pointer rests on the background unless a case puts it on a button: the key then goes
    // from the tab stop under it.
    struct Case {
        uint32_t from;
        const char* keys;
        uint32_t to;
        uint32_t under = 0;
    };
    const Case cases[] = {
        {11001, "key tab", 11007},
        {11007, "key tab", 13001},
        {13001, "key tab", 13006},
        {13006, "key tab", 11002},
        {11002, "keydown shift\nkey tab\nkeyup shift", 13006},
        {13001, "keydown shift\nkey tab\nkeyup shift", 11007},
        {11001, "key tab", 11004, 11003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.keys << " under " << c.under);
        const GKRect r = c.under ? Rect(c.under) : GKRect{790, 590, 0, 0};
        Input("move " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2), 2);
        GKSetFocus(c.from, false);
        Input(c.keys, 3);
        EXPECT_EQ(GKGetFocus(), c.to);
    }
    GKSetFocus(11002, false);
    Input("key escape", 4);
    EXPECT_NE(GKFindButton(10005), nullptr) << "Escape is Cancel";
    EXPECT_EQ(handlers(), std::vector<uint32_t>{});
}

// Nobody signed in: sign-in comes first and then the screen.
TEST_F(PreferencesTest, WithoutAPlayerSignInComesFirst) {
    Player.SetSignedIn(false);
    SetGameMode(kModeMenu);
    PreferencesRun();
    ASSERT_NE(GKFindButton(15013), nullptr);
    const GKRect r = Rect(15013);
    ClickAt(r.x + 10, r.y + 10);
    EXPECT_TRUE(Player.IsSignedIn());
    EXPECT_NE(GKFindButton(kOk), nullptr);
    ClickCentre(kCancel);
}

// The music's lists as each device's table: rows "ID   text" or "ID   @TARGET".
class MusicPageTest : public GameTest {
protected:
    void TearDown() override {
        GKSoundDestroyAll();
        MusicManager::Instance().ResetForTest();
        GameTest::TearDown();
    }
    void WriteList(const char* file, const std::vector<std::string>& rows) {
        std::string bytes;
        for (const std::string& row : rows) GKTextEncodeString(row, 0, bytes);
        ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/" + file, bytes.data(), bytes.size()));
    }
    // DirectSound on or off, and whether the MIDI, streamed and CD lists hold a playable track.
    void Start(bool directSound, bool midi, bool streamed, bool cd) {
        GKSoundDestroyAll();
        MusicManager::Instance().ResetForTest();
        GKSetProfileInt(nullptr, "DirectSound", directSound ? 1 : 0, nullptr);
        const std::vector<std::string> none = {"1000 @1001"};
        WriteList("MidiMusic.gkt", midi ? std::vector<std::string>{"1001 Tune"} : none);
        WriteList("DigitalMusic.gkt", streamed ? std::vector<std::string>{"1001 Tune"} : none);
        WriteList("RedbookMusic.gkt", cd ? std::vector<std::string>{"1001 Tune"} : none);
        MusicManager::Instance().Init();
    }
};

// Each click goes one device down (after none comes CD audio) and on past devices without tracks,
// stopping at none; without DirectSound the streamed device selects none.
TEST_F(MusicPageTest, TheDeviceIndicatorGoesDownToADeviceWithTracks) {
    struct Case {
        bool directSound, midi, streamed, cd;
        int32_t from, to;
    };
    // clang-format off
    const Case cases[] = {
        {true,  true,  true,  false, 2, 1}, {true,  true,  true,  false, 1, 0},
        {true,  true,  true,  false, 0, 2}, {true,  true,  true,  true,  0, 3},
        {true,  true,  false, false, 0, 1}, {true,  false, true,  false, 2, 0},
        {false, true,  true,  false, 1, 0}, {false, true,  true,  false, 0, 0},
        {false, true,  true,  true,  0, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.directSound << c.midi << c.streamed << c.cd << " from " << c.from);
        Start(c.directSound, c.midi, c.streamed, c.cd);
        MusicManager::Instance().SelectDevice(c.from);
        ASSERT_EQ(MusicManager::Instance().Device(), c.from);
        MusicPageProcessLogic(13004 + uint32_t(std::min(c.from, 2)), 0);
        EXPECT_EQ(MusicManager::Instance().Device(), c.to);
        EXPECT_EQ(PreferencesState().edited.musicDevice, c.to);
    }
}

// The track list follows a redirection to the track that plays; a 2-cycle ends without hanging and
// keeps the track.
TEST_F(MusicPageTest, TheTrackListFollowsARedirectionAndSurvivesACycle) {
    GKSetProfileInt(nullptr, "DirectSound", 1, nullptr);
    WriteList("DigitalMusic.gkt", {"999  @1002", "1000 @1001", "1001 @1000", "1002 Theme", "1003 Puzzles"});
    MusicManager::Instance().Init();
    ASSERT_EQ(MusicManager::Instance().Device(), 2);
    GKIStringListBox list;
    list.id = kTrackList;
    ASSERT_TRUE(GKHotspotAdd(&list));
    for (auto [track, shown] : {std::pair{999, 1002}, {1000, 1000}, {1003, 1003}}) {
        PreferencesState().edited.musicTrack = track;
        FillTrackList();
        EXPECT_EQ(PreferencesState().edited.musicTrack, shown) << track;
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_STREQ(list.GetItemText(0), "Theme");
        EXPECT_EQ(list.GetItemData(1), 1003u);
        const int32_t row = shown == 1002 ? 0 : shown == 1003 ? 1 : -1;
        EXPECT_EQ(list.GetSelected(), row) << track;
    }
    GKHotspotRemove(kTrackList, 0);
}

}  // namespace
