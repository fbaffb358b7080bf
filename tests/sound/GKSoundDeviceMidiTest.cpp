/*
 * Tests the MIDI device, which drives a sequencer with media-control command strings under the
 * alias gkMIDIaudio and sets its loudness on the synthesiser's aux volume line. Most tests install
 * FakeMci as the platform's command handler, so every string sent is logged in order and answered
 * from the fake's fields. Tests without the fake reach the platform's own interpreter and
 * synthesiser and pull real audio. The fixture runs each test in a fresh temporary directory
 * holding sx_1000.mid to sx_1002.mid and restores the previous directory afterwards.
 */
#include "sound/GKSoundDeviceMidi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKPath.h"
#include "platform/AudioOutput.h"
#include "platform/Files.h"
#include "platform/Mci.h"
#include "sound/GKSoundAuxVolume.h"
#include "tests/sound/SoundTestFixture.h"
#include "tests/sound/WaveFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Stands in for the media-control layer: records every command and answers from a script.
struct FakeMci {
    // Every command received, in order of arrival.
    std::vector<std::string> log;
    // The answer to "status gkMIDIaudio mode"; a test sets it to "stopped" to make a song look
    // finished.
    std::string mode = "playing";
    // When set, it is called with each command before the command is answered, so a test can call
    // back into the sound API in the middle of a command.
    std::function<void(const std::string&)> during;
    // A non-zero value makes every command that begins with "open" fail with this code.
    uint32_t failOpen = 0;

    void Install() {
        // The handler captures this, so the fake must outlive its installation; as a fixture
        // member it lives for the whole test.
        platform::SetMciHandlerForTest([this](std::string_view command, std::string* answer) -> uint32_t {
            std::string c(command);
            log.push_back(c);
            if (during) during(c);
            // A prefix test, so the bare probing open and a song open both fail.
            if (c.rfind("open", 0) == 0 && failOpen) return failOpen;
            if (c == "status gkMIDIaudio mode" && answer) *answer = mode;
            return platform::kMciOk;
        });
    }
};

class MidiDeviceTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        saved = platform::CurrentDirectory();
        dir = testenv::MakeTempDir("midi");
        ASSERT_TRUE(platform::SetCurrentDirectory(dir));
        for (const char* name : {"sx_1000.mid", "sx_1001.mid", "sx_1002.mid"})
            ASSERT_TRUE(wavefixture::Write(name, wavefixture::OneNoteSong(240)));
    }
    void TearDown() override {
        SoundTest::TearDown();
        platform::SetCurrentDirectory(saved);
    }
    // Builds the exact open command sent for a song: "sequencer!" plus the resolved directory and
    // file name, quoted, followed by the alias.
    std::string Open(uint32_t id) {
        return "open \"sequencer!" + platform::ResolvePath(dir) + "/sx_" + std::to_string(id) +
               ".mid\" alias gkMIDIaudio";
    }
    std::string saved, dir;
    FakeMci fake;
};

// Pins the full command log. Creation opens and closes the bare sequencer as a probe. A play opens
// the song by its resolved path and plays from 0. A status read that reports stopped on a looping
// song plays it from 0 again. Teardown stops and closes. The doubled space in "stop  gkMIDIaudio"
// is part of the expected string.
TEST_F(MidiDeviceTest, CommandStrings) {
    fake.Install();
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1);
    EXPECT_STREQ(GKSoundGetName(999), "MIDI audio device");
    // An existing song is named by its resolved path.
    EXPECT_EQ(std::string(GKSoundGetName(1001)), platform::ResolvePath(dir) + "/sx_1001.mid");
    EXPECT_STREQ(GKSoundGetName(1500), "sx_1500.mid");  // not found: the plain name
    EXPECT_EQ(GKSoundPlay(1001, 3, GKSoundLoop, 0, -1, 0), 1u);
    EXPECT_EQ(GKSoundIsPlaying(999), 1);
    fake.mode = "stopped";
    GKSoundUpdate();  // looping: restarted
    EXPECT_EQ(GKSoundIsPlaying(1001), 1);
    GKSoundDestroyAll();
    EXPECT_EQ(fake.log, (std::vector<std::string>{"open sequencer alias gkMIDIaudio", "close gkMIDIaudio",
                                                  Open(1001), "play gkMIDIaudio from 0",
                                                  "status gkMIDIaudio mode", "status gkMIDIaudio mode",
                                                  "play gkMIDIaudio from 0", "status gkMIDIaudio mode",
                                                  "stop  gkMIDIaudio", "close gkMIDIaudio"}));
}

// A failed probe open at creation is enough to refuse the device.
TEST_F(MidiDeviceTest, ASequencerThatCannotOpenRefusesTheDevice) {
    fake.failOpen = platform::kMciNoDevice;
    fake.Install();
    GKLastError = 0;
    EXPECT_EQ(GKCreateMidiDevice(999, 999), 0);
    EXPECT_EQ(GKLastError, GKErrSoundDevice);
}

TEST_F(MidiDeviceTest, NoAudioOutputRefusesTheDevice) {
    platform::SetPulledAudioAvailable(false);
    GKLastError = 0;
    EXPECT_EQ(GKCreateMidiDevice(999, 999), 0);
    EXPECT_EQ(GKLastError, GKErrSoundDevice);
    // Switched back on so that later tests have an output again.
    platform::SetPulledAudioAvailable(true);
}

// Each case first starts 1000 at priority 3 and then plays 1001. A lower priority never replaces
// it; an equal one does unless GKSoundNoStealEqual is set; a higher one does even with the flag.
TEST_F(MidiDeviceTest, PriorityRule) {
    fake.Install();
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1);
    struct Case {
        int32_t priority;
        uint32_t flags;
        bool replaces;
    } cases[] = {
        {2, 0, false}, {3, GKSoundNoStealEqual, false}, {3, 0, true}, {4, GKSoundNoStealEqual, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(GKSoundPlay(1000, 3, 0, 0, -1, 0), 1u);
        GKSoundPlay(1001, c.priority, c.flags, 0, -1, 0);
        EXPECT_EQ(GKSoundIsPlaying(1001), c.replaces ? 1 : 0) << c.priority;
        EXPECT_EQ(GKSoundIsPlaying(1000), c.replaces ? 0 : 1) << c.priority;
        GKSoundStop(999);  // the first id stops whatever is current
        EXPECT_EQ(GKSoundIsPlaying(999), 0);
    }
}

// The fake calls GKSoundStop from inside the play command, re-entering the device. The stop is
// held until play returns and is then sent before the close, and the play itself reports 0.
TEST_F(MidiDeviceTest, StopDuringPlayIsCarriedOutAfterPlay) {
    fake.Install();
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1);
    fake.during = [](const std::string& c) {
        if (c == "play gkMIDIaudio from 0") GKSoundStop(1000);
    };
    EXPECT_EQ(GKSoundPlay(1000, 1, 0, 0, -1, 0), 0u);
    EXPECT_EQ(fake.log.back(), "close gkMIDIaudio");
    EXPECT_EQ(fake.log[fake.log.size() - 2], "stop  gkMIDIaudio");
    EXPECT_EQ(fake.log[fake.log.size() - 3], "play gkMIDIaudio from 0");
}

// A song that opens but does not start leaves the alias free for the next one.
TEST_F(MidiDeviceTest, AFailedStartClosesTheSequencer) {
    fake.Install();
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1);
    // The handler is replaced after creation, so the probe still succeeded; this one logs into the
    // same vector and fails only the play command.
    platform::SetMciHandlerForTest([this](std::string_view command, std::string*) -> uint32_t {
        fake.log.emplace_back(command);
        return command == "play gkMIDIaudio from 0" ? platform::kMciBadParameter : platform::kMciOk;
    });
    EXPECT_EQ(GKSoundPlay(1000, 1, 0, 0, -1, 0), 0u);
    EXPECT_EQ(fake.log.back(), "close gkMIDIaudio");
    EXPECT_EQ(GKSoundIsPlaying(999), 0);
}

// A song in a directory whose name holds a double quote is refused, and no command sent carries
// the quote.
TEST_F(MidiDeviceTest, APathWithAQuoteIsRefused) {
    ASSERT_TRUE(platform::MakeDirectories(dir + "/a\" b"));
    ASSERT_TRUE(platform::SetCurrentDirectory(dir + "/a\" b"));
    ASSERT_TRUE(wavefixture::Write("sx_1000.mid", wavefixture::OneNoteSong(240)));
    fake.Install();
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1);
    EXPECT_EQ(GKSoundPlay(1000, 1, 0, 0, -1, 0), 0u);
    for (const std::string& c : fake.log) EXPECT_EQ(c.find("a\""), std::string::npos) << c;
    // The interpreter refuses quotes inside words or unbalanced, whoever sends them.
    platform::SetMciHandlerForTest(nullptr);
    EXPECT_EQ(platform::MciSendString("open \"sequencer!/x\" y.mid\" alias gkMIDIaudio", nullptr),
              platform::kMciBadSyntax);
    EXPECT_EQ(platform::MciSendString("open \"sequencer!/x alias gkMIDIaudio", nullptr),
              platform::kMciBadSyntax);
}

// From a full line, volume 50 maps to step 20 of 64, so both sides get 65535 × 31 / 100 = 20315.
TEST_F(MidiDeviceTest, VolumeOnTheSynthesiserLine) {
    fake.Install();
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1);
    EXPECT_EQ(GKSoundSetVolume(999, 50), 100);  // full at start: the previous step is 100
    uint32_t v = 0;
    ASSERT_TRUE(platform::AuxGetVolume(0, &v));
    EXPECT_EQ(v, 20315u | (20315u << 16));                // table 20, 20 * 100 / 64 = 31 per cent
    EXPECT_EQ(GKSoundSetVolume(999, kAuxVolumeAsk), 49);  // the step of the level read back
    // The balance is kept: the louder side gets the target.
    platform::AuxSetVolume(0, 40000u | (20000u << 16));
    GKSoundSetVolume(999, 90);  // table 55: 85 per cent, 55704
    ASSERT_TRUE(platform::AuxGetVolume(0, &v));
    EXPECT_EQ(v & 0xFFFF, 55704u);
    // The quieter side keeps its ratio: 55704 × 20000 / 40000 = 27852.
    EXPECT_EQ(v >> 16, 27852u);
    GKSoundDestroyAll();  // restores the level found at first use
    ASSERT_TRUE(platform::AuxGetVolume(0, &v));
    // 0xFFFFFFFF is 65535 on both sides, the full level that was read before the first change.
    EXPECT_EQ(v, 0xFFFFFFFFu);
}

// GKMidiVolumeTable maps 0 to 100 onto steps 0 to 64, with 99 and 100 both at the top.
// GKSoundSetAuxVolume stores the level it found into remembered, which starts as kAuxVolumeUnread.
TEST_F(MidiDeviceTest, VolumeSteps) {
    EXPECT_EQ(GKMidiVolumeTable(50), 20);
    EXPECT_EQ(GKMidiVolumeTable(99), 64);
    EXPECT_EQ(GKMidiVolumeTable(100), 64);
    EXPECT_EQ(GKMidiVolumeTable(0), 0);
    uint32_t remembered = kAuxVolumeUnread;
    platform::AuxSetVolume(0, 0);
    EXPECT_EQ(GKSoundSetAuxVolume(GKAuxLine::Midi, 100, remembered), 5);  // the largest step of table 0
    EXPECT_EQ(remembered, 0u);
    uint32_t v = 0;
    ASSERT_TRUE(platform::AuxGetVolume(0, &v));
    EXPECT_EQ(v, 65535u | (65535u << 16));  // from silence both sides get the target
    EXPECT_EQ(GKSoundSetAuxVolume(GKAuxLine::CD, 50, remembered), -1);  // no CD line
}

// Root mean square over all interleaved samples of both channels.
double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += double(s) * s;
    return std::sqrt(sum / samples.size());
}

// The real synthesiser: a generated song plays from its start (before the mixer first renders
// it too), is heard, ends, and the next Update closes it.
TEST_F(MidiDeviceTest, SynthesiserRendersAGeneratedSong) {
    // No fake is installed, so creation and play go to the platform's own interpreter and
    // synthesiser.
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1) << "no General MIDI soundfont or no output";
    ASSERT_EQ(GKSoundPlay(1000, 1, 0, 0, -1, 0), 1u);
    EXPECT_EQ(GKSoundIsPlaying(1000), 1);
    // Room for 4410 stereo frames of two samples each.
    std::vector<int16_t> out(2 * 4410);
    ASSERT_TRUE(platform::PullAudio(out.data(), 4410));
    EXPECT_GT(Rms(out), 50.0);
    EXPECT_EQ(GKSoundIsPlaying(1000), 1);
    // 240 ticks at 120 beats a minute is 0.25 s: two more seconds end it.
    for (int i = 0; i < 20; ++i) platform::PullAudio(out.data(), 4410);
    // The song ended while audio was pulled, so it reads as stopped before any Update.
    EXPECT_EQ(GKSoundIsPlaying(1000), 0);
    GKSoundUpdate();
    std::string answer;
    // Update closed the alias, so the interpreter no longer knows it.
    EXPECT_EQ(platform::MciSendString("status gkMIDIaudio mode", &answer), platform::kMciNotOpen);

    // The synthesiser line's volume scales what is heard.
    ASSERT_EQ(GKSoundPlay(1000, 1, 0, 0, -1, 0), 1u);
    platform::AuxSetVolume(0, 0);
    ASSERT_TRUE(platform::PullAudio(out.data(), 4410));
    // A zero line volume makes the rendered mix exactly silent.
    EXPECT_EQ(Rms(out), 0.0);
}

// The song is read when it is opened, on the game's thread: the mixer's thread, which plays it,
// never waits on the disk. A song whose file is gone once it started still sounds.
TEST_F(MidiDeviceTest, TheSongIsReadWhenOpenedNotWhenTheMixerPlaysIt) {
    ASSERT_EQ(GKCreateMidiDevice(999, 999), 1) << "no General MIDI soundfont or no output";
    ASSERT_EQ(GKSoundPlay(1000, 1, 0, 0, -1, 0), 1u);
    ASSERT_TRUE(platform::DeleteFile(dir + "/sx_1000.mid"));
    std::vector<int16_t> out(2 * 4410);
    ASSERT_TRUE(platform::PullAudio(out.data(), 4410));
    EXPECT_GT(Rms(out), 50.0);
}

// The cases run in order against one interpreter and depend on each other. close and play fail
// before the open succeeds; the bare open then finds the alias taken; the later play, stop and
// close act on the open song. The relative sx_1000.mid is found in the fixture's directory. play
// accepts only "from 0", and the command word and alias match regardless of case and extra spaces.
TEST_F(MidiDeviceTest, InterpreterAnswers) {
    struct Case {
        const char* command;
        uint32_t result;
    } cases[] = {
        {"", platform::kMciUnknownCommand},
        {"eject gkMIDIaudio", platform::kMciUnknownCommand},
        {"open sequencer", platform::kMciBadSyntax},
        {"close gkMIDIaudio", platform::kMciNotOpen},
        {"play gkMIDIaudio from 0", platform::kMciNotOpen},
        {"open cdaudio alias gkCDaudio wait", platform::kMciNoDevice},
        {"status gkCDaudio media present", platform::kMciNotOpen},
        {"open \"sequencer!missing.mid\" alias gkMIDIaudio", platform::kMciFileNotFound},
        {"open \"sequencer!sx_1000.mid\" alias gkMIDIaudio", platform::kMciOk},
        {"open sequencer alias gkMIDIaudio", platform::kMciAliasInUse},
        {"play gkMIDIaudio from 5", platform::kMciBadParameter},
        {"PLAY   gkmidiaudio  from 0", platform::kMciOk},
        {"stop  gkMIDIaudio", platform::kMciOk},
        {"close gkMIDIaudio", platform::kMciOk},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::MciSendString(c.command, nullptr), c.result) << c.command;
}

}  // namespace
