#include "game/MusicManager.h"

#include <cmath>

#include "core/GKConfig.h"
#include "core/GKText.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/VoiceQueue.h"
#include "platform/AudioOutput.h"
#include "platform/ClockDrivenAudio.h"
#include "sound/GKSoundAuxVolume.h"
#include "sound/GKSoundDeviceDirect.h"
#include "sound/GKSoundDeviceDirectState.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/HeardAudio.h"
#include "tests/sound/WaveFixture.h"

namespace {

constexpr uint32_t kRate = 22050;

// The streamed list the tests play from: a theme, chains, cycles and a missing target.
const std::vector<std::string> kRows = {"1000 @1012", "1012 Puzzles", "1013 Theme", "1020 @1020",
                                        "1030 @1031", "1031 @1030",   "1040 @1041", "1041 @1042",
                                        "1042 @1040", "1050 @1099",   "1060 @1061", "1061 @1000"};

class MusicManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::UseClockDrivenAudio(true);
        std::string bytes;
        for (const std::string& row : kRows) GKTextEncodeString(row, 0, bytes);
        ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/DigitalMusic.gkt", bytes.data(), bytes.size()));
        // Every test's tracks are of one length: the sound library keeps what it learnt of a
        // stream's file by its id.
        WriteTone("sx_1012.wav", 4000);
        WriteTone("sx_1013.wav", 4000);
        SetGameMode(7);
        Player.Reset(nullptr, nullptr);
    }
    void TearDown() override {
        EmptyVoiceQueue();
        GKSoundDestroyAll();
        GameTest::TearDown();
    }
    void WriteTone(const std::string& name, uint32_t ms) { WriteSquareTone(dir_ + "/" + name, ms); }
    static MusicManager& Music() { return MusicManager::Instance(); }
    static int32_t MasterVolume() {
        auto* device = dynamic_cast<GKSoundDeviceDirect*>(GKSoundFindDevice(MusicManager::kMusicSound));
        return device ? device->masterVolume : -1;
    }
    // PCM still to come of the music's stream voice (-1 when none plays).
    static int32_t MusicBytesLeft() {
        std::lock_guard guard(GKSoundLock());
        for (const GKSoundVoice& v : GKSoundDirect().voices)
            if (v.InUse() && v.device == GKSoundFindDevice(MusicManager::kMusicSound)) return v.bytesLeft;
        return -1;
    }
    static void Frames(uint32_t ms) { PassAudioTime(ms); }
};

TEST_F(MusicManagerTest, RedirectionsEndAtTheirTargetOrAsNotFound) {
    Music().Init();
    ASSERT_EQ(Music().Device(), 2);
    struct Case {
        uint32_t id, resolved;
    } cases[] = {{1012, 1012}, {1000, 1012}, {1060, 1012}, {1020, 0},   {1030, 0},
                 {1040, 0},    {1050, 0},    {1099, 0},    {1013, 1013}};
    for (const Case& c : cases) {
        const MusicTrack* row = Music().ResolveTrack(c.id);
        EXPECT_EQ(row ? row->id : 0, c.resolved) << c.id;
    }
    EXPECT_EQ(Music().CountTracks(), 2);
    EXPECT_STREQ(Music().GetTrackName(1013), "Theme");
    EXPECT_STREQ(Music().GetTrackName(1000), "@1012");
    EXPECT_EQ(Music().GetTrackName(1234), nullptr);
}

TEST_F(MusicManagerTest, PlayingFollowsRedirectsAndKeepsAPlayingTarget) {
    Music().Init();
    EXPECT_EQ(Music().PlayTrack(1000), 1012u);
    EXPECT_EQ(Music().CurrentTrack(), 1012u);
    Frames(300);
    const int32_t left = MusicBytesLeft();
    ASSERT_GT(left, 0);
    EXPECT_EQ(Music().PlayTrack(1060), 1012u);  // the target already plays: not started again
    EXPECT_EQ(MusicBytesLeft(), left);
    // A cycle or a missing target changes nothing.
    for (uint32_t id : {1020u, 1030u, 1040u, 1050u, 1099u}) EXPECT_EQ(Music().PlayTrack(id), 1012u) << id;
    EXPECT_EQ(Music().PlayTrack(1013), 1013u);
    EXPECT_EQ(Music().PlayTrack(0), 0u);
    EXPECT_EQ(Music().CurrentTrack(), 0u);
    EXPECT_FALSE(GKSoundIsPlaying(1013));
}

TEST_F(MusicManagerTest, AnEndedTrackStartsAgainButNotBeforeTheFirstScreen) {
    Music().Init();
    ASSERT_EQ(Music().PlayTrack(1013), 1013u);
    Frames(4300);
    EXPECT_TRUE(GKSoundIsPlaying(1013));  // ended at 4000 ms and restarted by the next frame
    Music().PlayTrack(0);
    Music().PlayTrack(1013);
    SetGameMode(10);
    Frames(4300);
    EXPECT_FALSE(GKSoundIsPlaying(1013));
}

TEST_F(MusicManagerTest, WithoutDirectSoundTheStreamedDeviceIsNone) {
    GKSetProfileString(nullptr, "DirectSound", "0", nullptr);
    Music().Init();
    EXPECT_TRUE(Music().List(2).empty());
    EXPECT_EQ(GKSoundCountDevices(GKSoundDeviceKind::Direct), 0);
    Music().SelectDevice(0);
    EXPECT_EQ(Music().SelectDevice(2), 0);
    EXPECT_EQ(Music().Device(), 0);
    EXPECT_EQ(GKSoundFindDevice(MusicManager::kMusicSound), nullptr);
}

TEST_F(MusicManagerTest, NoSoundsAtAllWithInitSoundsOff) {
    GKSetProfileString(nullptr, "InitSounds", "0", nullptr);
    Music().Init();
    EXPECT_EQ(Music().Device(), 0);
    EXPECT_EQ(GKSoundFirstDevice(), nullptr);
    EXPECT_EQ(Music().PlayTrack(1012), 0u);
}

TEST_F(MusicManagerTest, SpeechLowersTheMusicUntilASecondAfterIt) {
    ASSERT_TRUE(wavefixture::Write(dir_ + "/Help0001.wav",
                                   wavefixture::Pcm(1, kRate, 8, std::vector<uint8_t>(kRate, 200))));
    struct Case {
        int32_t volume, during;
    } cases[] = {{75, 50}, {50, 50}, {30, 30}};
    for (const Case& c : cases) {
        StartOver();
        platform::UseClockDrivenAudio(true);
        SetGameMode(7);
        Player.Reset(nullptr, nullptr);
        Music().Init();
        Music().SetVolume(c.volume);
        Music().PlayTrack(1013);
        ASSERT_EQ(SayVoiceLine(1, 1, 0), 1);
        Frames(20);
        EXPECT_EQ(MasterVolume(), c.during) << c.volume;
        Frames(680);  // the loudness ends 300 ms before the line: last heard at 690 ms
        EXPECT_EQ(GetVoiceLoudness(), -1);
        Frames(980);
        EXPECT_EQ(MasterVolume(), c.during) << c.volume;
        Frames(10);
        EXPECT_EQ(MasterVolume(), c.volume) << c.volume;
        GKSoundDestroyAll();
    }
}

// The capture holds what was heard: the streamed tone drops to volume 50's level while the
// professor speaks (a silent line, so only the music is measured) and comes back after it.
TEST_F(MusicManagerTest, TheCaptureHearsTheMusicDuckedUnderALine) {
    ASSERT_TRUE(wavefixture::Write(dir_ + "/Help0001.wav",
                                   wavefixture::Pcm(1, kRate, 8, std::vector<uint8_t>(kRate, 128))));
    Music().Init();
    Music().SetVolume(75);
    const std::string capture = dir_ + "/heard.wav";
    ASSERT_TRUE(platform::StartAudioCapture(capture));
    Music().PlayTrack(1013);
    Frames(500);
    ASSERT_EQ(SayVoiceLine(1, 1, 0), 1);
    Frames(2400);
    platform::StopAudioCapture();
    const HeardAudio heard = ReadHeard(capture);
    const double before = heard.Level(100, 450), during = heard.Level(700, 1100),
                 after = heard.Level(2300, 2800);
    const double drop = GKSoundAttenuation(75) - GKSoundAttenuation(50);
    EXPECT_NEAR(before - during, drop, 50) << before << " " << during;
    EXPECT_NEAR(after, before, 50);
}

// A MIDI note drops to volume 50's step on the synthesiser line while the professor speaks, and
// comes back after: one sustained note heard twice, once under a silent line, differs by that
// step in the line's span and by nothing before or after it (the synthesiser is deterministic,
// so the note's own swell cancels out).
TEST_F(MusicManagerTest, TheCaptureHearsAMidiNoteDuckedUnderALine) {
    ASSERT_TRUE(wavefixture::Write(dir_ + "/Help0001.wav",
                                   wavefixture::Pcm(1, kRate, 8, std::vector<uint8_t>(kRate, 128))));
    std::string rows;
    GKTextEncodeString("1013 Theme", 0, rows);
    ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/MidiMusic.gkt", rows.data(), rows.size()));
    constexpr uint8_t kOrgan = 19;  // a note that holds its level
    ASSERT_TRUE(wavefixture::Write(dir_ + "/sx_1013.mid", wavefixture::OneNoteSong(960 * 4, kOrgan)));
    HeardAudio heard[2];
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(line ? "under a line" : "alone");
        Music().Init();
        Music().SelectDevice(1);
        ASSERT_EQ(Music().Device(), 1) << "no General MIDI soundfont";
        Music().SetVolume(75);
        const std::string capture = dir_ + "/heard" + std::to_string(line) + ".wav";
        ASSERT_TRUE(platform::StartAudioCapture(capture));
        ASSERT_EQ(Music().PlayTrack(1013), 1013u);
        Frames(500);
        if (line) {
            ASSERT_EQ(SayVoiceLine(1, 1, 0), 1);
        }
        Frames(2400);
        platform::StopAudioCapture();
        heard[line] = ReadHeard(capture);
        Music().PlayTrack(0);
        EmptyVoiceQueue();
        GKSoundDestroyAll();
    }
    const double drop = MidiLineLevel(75) - MidiLineLevel(50);
    ASSERT_GT(drop, 100);
    EXPECT_NEAR(heard[0].Level(100, 450), heard[1].Level(100, 450), 10);
    EXPECT_NEAR(heard[0].Level(700, 1100) - heard[1].Level(700, 1100), drop, 50);
    EXPECT_NEAR(heard[0].Level(2300, 2800), heard[1].Level(2300, 2800), 50);
}

}  // namespace
