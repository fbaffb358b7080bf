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
#include "platform/AudioOutput.h"
#include "platform/ClockDrivenAudio.h"
#include "platform/Files.h"
#include "platform/Mci.h"
#include "sound/GKSoundDevice.h"
#include "sound/GKSoundDeviceDirect.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/game/HeardAudio.h"
#include "ui/GKFocus.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKIStringListBox.h"

namespace {

constexpr uint32_t kCancel = 11001, kSoundTab = 11002, kOk = 11005;
constexpr uint32_t kSoundPage = 14000, kSoundList = 14005, kMusicPage = 13000, kMusicSlider = 13001;
constexpr uint32_t kTrackList = 13002;
constexpr uint32_t kSoundOn = 14001, kPlaySound = 14002, kSoundSlider = 14004;
constexpr uint32_t kTune = 1013;

// A music list as each device's table: rows "ID   text" or "ID   @TARGET".
void WriteTrackList(const std::string& path, const std::vector<std::string>& rows) {
    std::string bytes;
    for (const std::string& row : rows) GKTextEncodeString(row, 0, bytes);
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size())) << path;
}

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
        int escapes = 0;  // the dialogs the screen opens, each closed by Escape
    };
    // A puzzle shows its title card; a match its title card, then the new turn's message; the
    // how-to tour opens on its lesson.
    const Case cases[] = {
        {kModeMenu, 10005, MainMenuProcessLogic},
        {kModeHelpPick, 10005, MainMenuProcessLogic},
        {kModeReload, 10005, MainMenuProcessLogic},
        {kModeStartUp, 10005, MainMenuProcessLogic},
        {kModeBuilder, 25001, PlayfieldProcessLogic},
        {kModeTrialRun, 25001, PlayfieldProcessLogic},
        {kModeTwoPlayer, 25039, Playfield2PlayProcessLogic, 2},
        {kModePuzzle, 25001, PlayfieldFanglerProcessLogic, 1},
        {kModeHowTo, 25001, PlayfieldHowToProcessLogic, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SetGameMode(c.mode);
        PuzzleModified = true;
        Open(3);
        std::string then;
        for (int i = 0; i < c.escapes; ++i) then += "wait 500\nkey escape\n";
        const GKRect r = Rect(kCancel);
        ClickAt(r.x + 10, r.y + 10, then);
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

// Each page as it stands, the music page over the shipped track lists; then the sound page half
// way in over the music page.
TEST_F(PreferencesTest, EachPageAndASlideHalfWay) {
    GKSoundDestroyAll();
    effects = music = nullptr;
    MusicManager::Instance().ResetForTest();
    MusicManager::Instance().Init();
    for (auto [page, name] : {std::pair{1, "prefs_sound"}, {2, "prefs_music"}, {3, "prefs_display"}}) {
        Open(page);
        Input("move 790 590", 2);
        ExpectScreenGolden(name);
    }
    Open(2);
    ClickCentre(kSoundTab);
    Input("move 790 590", 1);
    SetPreferencesSlideElapsed(162);
    PreferencesSlide(nullptr, 0);
    CurrentLoop->Draw();
    ExpectScreenGolden("prefs_slide_half_way");
}

// The display page's choices apply only on OK: full screen switches the window and the tooltips
// bit goes into the option word. Cancel leaves both as they were.
TEST_F(PreferencesTest, OkAppliesTheDisplayPageAndCancelDoesNot) {
    for (uint32_t button : {kCancel, kOk}) {
        SCOPED_TRACE(button);
        SetGameMode(kModeMenu);
        const bool fullScreen = MainWindow::AppFullScreen();
        const uint32_t tooltips = GameOptions() & 0x40;
        Open(3);
        ClickCentre(fullScreen ? 12001 : 12002);
        ClickCentre(tooltips ? 12007 : 12008);
        EXPECT_EQ(MainWindow::AppFullScreen(), fullScreen) << "nothing applies before OK";
        ClickCentre(button);
        ASSERT_NE(GKFindButton(10005), nullptr) << "the menu follows";
        EXPECT_EQ(MainWindow::AppFullScreen(), button == kOk ? !fullScreen : fullScreen);
        EXPECT_EQ(GameOptions() & 0x40, button == kOk ? (tooltips ^ 0x40) : tooltips);
    }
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

// The screen over the game's own sound devices (DirectSound effects; streamed or MIDI music
// from the test's own lists), rendered on the virtual clock into a capture: what the player
// hears as the sliders move. Each position's level is set against full volume's.
class PreferencesHeardTest : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        GKSoundDestroyAll();
        effects = music = nullptr;
        MusicManager::Instance().ResetForTest();
        platform::UseClockDrivenAudio(true);
        // The test's music comes before the shipped lists.
        ASSERT_TRUE(GKAddSource(dir_.c_str(), 2));
        for (const char* list : {"DigitalMusic.gkt", "MidiMusic.gkt"})
            WriteTrackList(dir_ + "/" + list, {"1013 Tune"});
        WriteSquareTone(dir_ + "/sx_1013.wav", 12000);
        constexpr uint8_t kOrgan = 19;  // a note that holds its level
        ASSERT_TRUE(wavefixture::Write(dir_ + "/sx_1013.mid", wavefixture::OneNoteSong(960 * 6, kOrgan)));
        GKSetProfileInt(nullptr, "DirectSound", 1, nullptr);
        Music().Init();
        ASSERT_EQ(Music().Device(), 2);
        Sim().context.SetLevelMusic(kTune);
        Player.SetMusicDevice(2);
    }
    void TearDown() override {
        platform::StopAudioCapture();
        PreferencesTest::TearDown();
    }
    static MusicManager& Music() { return MusicManager::Instance(); }
    static GKIScrollBar* Slider(uint32_t id) { return dynamic_cast<GKIScrollBar*>(GKFindButton(id)); }
    // A capture that starts on a whole second, so that the service timer's 50 ms steps fall alike
    // in every capture; the milliseconds since then.
    void StartCapture(const std::string& name) {
        platform::AdvanceVirtualClock(1000 - platform::NowMs64() % 1000);
        capture_ = dir_ + "/" + name;
        start_ = platform::NowMs64();
        ASSERT_TRUE(platform::StartAudioCapture(capture_));
    }
    uint32_t Elapsed() const { return uint32_t(platform::NowMs64() - start_); }
    HeardAudio StopCapture() {
        platform::StopAudioCapture();
        return ReadHeard(capture_);
    }
    // Each slider position in turn through the page's handler, `dwellMs` of heard time each;
    // `each` runs at each position (an effect played, say). The times each position began.
    std::vector<uint32_t> EachPosition(uint32_t slider, uint32_t (*handler)(uint32_t, uint32_t), bool move,
                                       uint32_t dwellMs, void (*each)() = nullptr) {
        std::vector<uint32_t> at;
        for (int32_t p = 0; p <= 75; ++p) {
            Slider(slider)->SetPos(move ? p : 0);
            handler(slider, 0);
            at.push_back(Elapsed());
            if (each) each();
            PassAudioTime(dwellMs);
        }
        return at;
    }
    // Each position's level in its window, from its start + `fromMs` to + `toMs`, set against the
    // reference's at full volume: within 0.5 dB of the drop that `level` gives (hundredths of a
    // decibel), and the bottom position silent.
    static void ExpectLevels(const HeardAudio& heard, const std::vector<uint32_t>& at,
                             const HeardAudio& reference, const std::vector<uint32_t>& referenceAt,
                             uint32_t fromMs, uint32_t toMs, double (*level)(int32_t volume)) {
        ASSERT_EQ(at.size(), 76u);
        ASSERT_EQ(referenceAt.size(), 76u);
        auto window = [&](const HeardAudio& h, uint32_t t) { return h.Level(t + fromMs, t + toMs); };
        ASSERT_GT(reference.Peak(referenceAt[0] + fromMs, referenceAt[0] + toMs), 1000);
        for (int32_t p = 0; p < 75; ++p)
            EXPECT_NEAR(window(heard, at[p]) - window(reference, referenceAt[p]),
                        level(SliderVolume(p)) - level(100), 50)
                << "position " << p;
        EXPECT_EQ(heard.Peak(at[75] + fromMs, at[75] + toMs), 0) << "the bottom is silent";
    }
    static double WaveLevel(int32_t volume) { return GKSoundAttenuation(volume); }

    std::string capture_;
    uint64_t start_ = 0;
};

// A short sound tried from the page at every slider position, then with sound switched off by
// its button.
TEST_F(PreferencesHeardTest, AnEffectFollowsTheSoundSliderAndSoundOffIsSilent) {
    Player.SetSoundOn(true);
    Player.SetSoundVolume(100);
    Open(1);
    auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(kSoundList));
    ASSERT_NE(list, nullptr);
    constexpr uint32_t kShortSound = 3611;  // 80 ms
    for (int32_t row = 0; row < list->GetCount(); ++row)
        if (list->GetItemData(row) == kShortSound) list->SelectItem(row, 1);
    ASSERT_EQ(list->GetItemData(list->GetSelected()), kShortSound);
    StartCapture("effects.wav");
    const auto play = [] { SoundPageProcessLogic(kPlaySound, 0); };
    const std::vector<uint32_t> at = EachPosition(kSoundSlider, SoundPageProcessLogic, true, 100, play);
    Slider(kSoundSlider)->SetPos(0);
    SoundPageProcessLogic(kSoundSlider, 0);
    ClickCentre(kSoundOn);
    const uint32_t off = Elapsed();
    play();
    PassAudioTime(100);
    const HeardAudio heard = StopCapture();
    // Every play is of the same sound at the same point of the service timer's steps: the first
    // one, at full volume, is the measure of the others.
    ExpectLevels(heard, at, heard, std::vector<uint32_t>(at.size(), at[0]), 0, 95, WaveLevel);
    EXPECT_EQ(heard.Peak(off, off + 100), 0) << "sound off is silent";
}

// The streamed tune at every music slider position; then Cancel, after a move, brings back the
// level the record had.
TEST_F(PreferencesHeardTest, StreamedMusicFollowsTheMusicSliderAndCancelRestoresIt) {
    Player.SetMusicVolume(80);
    Music().SetVolume(80);
    ASSERT_EQ(Music().PlayTrack(kTune), kTune);
    Open(2);
    StartCapture("streamed.wav");
    PassAudioTime(200);
    const uint32_t before = Elapsed();
    PassAudioTime(100);
    // The tone is of one level throughout: position 0's window is the measure of the others.
    const std::vector<uint32_t> at = EachPosition(kMusicSlider, MusicPageProcessLogic, true, 120);
    Slider(kMusicSlider)->SetPos(60);
    MusicPageProcessLogic(kMusicSlider, 0);
    ClickCentre(kCancel);
    ASSERT_NE(GKFindButton(10005), nullptr) << "the menu follows";
    PassAudioTime(100);
    const uint32_t after = Elapsed();
    PassAudioTime(100);
    const HeardAudio heard = StopCapture();
    ExpectLevels(heard, at, heard, std::vector<uint32_t>(at.size(), at[0]), 60, 120, WaveLevel);
    EXPECT_NEAR(heard.Level(after, after + 100), heard.Level(before, before + 100), 50);
    EXPECT_NEAR(heard.Level(before, before + 100) - heard.Level(at[0] + 60, at[0] + 120), WaveLevel(80), 50);
}

// The MIDI tune (one held organ note) at every music slider position, heard against the same
// note left at full volume: the synthesiser is deterministic, so the note's own swell cancels.
TEST_F(PreferencesHeardTest, MidiMusicFollowsTheMusicSlider) {
    Player.SetMusicDevice(1);
    Music().SelectDevice(1);
    ASSERT_EQ(Music().Device(), 1) << "no General MIDI soundfont";
    Open(2);
    HeardAudio heard[2];
    std::vector<uint32_t> at[2];
    for (int moved = 0; moved < 2; ++moved) {
        Music().PlayTrack(0);
        StartCapture(moved ? "midi-moved.wav" : "midi-full.wav");
        ASSERT_EQ(Music().PlayTrack(kTune), kTune);
        PassAudioTime(300);
        at[moved] = EachPosition(kMusicSlider, MusicPageProcessLogic, moved, 40);
        heard[moved] = StopCapture();
    }
    ExpectLevels(heard[1], at[1], heard[0], at[0], 10, 40, MidiLineLevel);
}

// The music page's device cycle and track list over lists of the test's own. The MIDI device
// speaks to a media-control stand-in that takes every command: the cycle needs the device, not
// the synthesiser's sound (whose soundfont takes a good part of a second to load each time the
// device is made).
class MusicPageTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::SetMciHandlerForTest(
            [](std::string_view, std::string*) { return uint32_t(platform::kMciOk); });
    }
    void TearDown() override {
        GKSoundDestroyAll();
        platform::SetMciHandlerForTest(nullptr);
        MusicManager::Instance().ResetForTest();
        GameTest::TearDown();
    }
    void WriteList(const char* file, const std::vector<std::string>& rows) {
        WriteTrackList(dir_ + "/" + file, rows);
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
