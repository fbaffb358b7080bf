/*
 * Tests the voice queue and its envelope. They cover naming line files from a category and number,
 * queueing lines behind one another with delays, the debug log of started lines, loudness read
 * from the envelope, what the sound output actually carries, and making the streaming device. The
 * fixture puts audio on the virtual clock, so each 10 ms step of Frames moves playback and then
 * lets UpdateVoiceQueue start whatever is due. TearDown clears the queue and all sounds so no line
 * carries into the next test. Line and Image build the WAV fixtures: Line as playable sound, Image
 * with chosen header fields.
 */
#include "game/VoiceQueue.h"

#include <cmath>
#include <regex>

#include "game/FrontEndSteps.h"
#include "game/VoiceEnvelope.h"
#include "platform/AudioOutput.h"
#include "platform/ClockDrivenAudio.h"
#include "sound/GKSoundDeviceDirect.h"
#include "sound/GKSoundWave.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/HeardAudio.h"
#include "tests/sound/WaveFixture.h"

namespace {

constexpr uint32_t kRate = 22050;

// An 8-bit mono line of `ms` milliseconds at 22,050 Hz: a square wave of `hz` whose swing grows
// from 0 to `peak` over the line, so its loudness rises.
std::vector<uint8_t> Line(uint32_t ms, double hz, int peak = 100) {
    // 500 ms gives 22050 * 500 / 1000 = 11025 samples; the product stays within 32 bits for lines
    // up to a few minutes.
    const uint32_t n = kRate * ms / 1000;
    std::vector<uint8_t> data(n);
    for (uint32_t i = 0; i < n; ++i) {
        // A linear ramp from 0 to just under `peak`: halfway through, a peak of 100 gives a swing
        // of 50.
        const int swing = int(int64_t(peak) * i / n);
        // The phase in cycles; the sample is high for the first half of each cycle, so 400 Hz
        // repeats every 55.125 samples.
        const bool high = std::fmod(i * hz / kRate, 1.0) < 0.5;
        // Unsigned 8-bit PCM centres on 128, so a peak of 120 keeps every byte within 8 to 248.
        data[i] = uint8_t(128 + (high ? swing : -swing));
    }
    return wavefixture::Pcm(1, kRate, 8, data);
}

class VoiceQueueTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Playback position then follows AdvanceVirtualClock rather than wall time, which makes
        // the millisecond checks below exact.
        platform::UseClockDrivenAudio(true);
    }
    void TearDown() override {
        EmptyVoiceQueue();
        GKSoundDestroyAll();
        GameTest::TearDown();
    }
    void WriteLine(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(wavefixture::Write(dir_ + "/" + name, bytes));
    }
    static void Effects() { ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 999, nullptr, 0)); }
    // Advances the clock a frame at a time, the loops' update each frame.
    static void Frames(uint32_t ms) {
        // Rounds up to whole 10 ms steps: 490 ms is 49 steps, and 5 ms would still be one.
        for (uint32_t t = 0; t < ms; t += 10) {
            platform::AdvanceVirtualClock(10);
            UpdateVoiceQueue();
        }
    }
};

TEST(VoiceFiles, TheCategoryTableNamesEachLine) {
    struct Case {
        int32_t category, number;
        const char* file;
    } cases[] = {{0, 301, "Goal0301.wav"},
                 {1, 12, "Help0012.wav"},
                 {2, 5, "Hint1005.wav"},
                 {8, 101, "Hint7101.wav"},
                 {9, 1, "Help1001.wav"},
                 {10, 901, "Help2901.wav"},
                 {11, 6, "Help3006.wav"},
                 {12, 4, "Help4004.wav"},
                 {-1, 1, ""},
                 {13, 1, ""}};
    // The cases fit category 0 as Goal, 1 as Help0, 2 to 8 as Hint with digit category - 1, and 9
    // to 12 as Help with digit category - 8; anything else gives an empty name.
    for (const Case& c : cases) EXPECT_EQ(VoiceFileName(c.category, c.number), c.file) << c.category;
}

TEST_F(VoiceQueueTest, CategoriesOutsideTheTableAndMissingFilesQueueNothing) {
    Effects();
    WriteLine("Help0001.wav", Line(500, 400));
    EXPECT_EQ(SayVoiceLine(-1, 1, 0), 0);
    EXPECT_EQ(SayVoiceLine(13, 1, 0), 0);
    EXPECT_EQ(SayVoiceLine(1, 2, 0), 0);  // no Help0002.wav
    EXPECT_EQ(VoiceQueueLength(), 0);
    EXPECT_EQ(GetVoiceLoudness(), -1);
    // Every request is still recorded for the screens' tests.
    EXPECT_EQ(TakeStepRequests(),
              (std::vector<std::string>{"SayVoiceLine -1 1 0", "SayVoiceLine 13 1 0", "SayVoiceLine 1 2 0"}));
    // A line whose file exists and that starts at once returns 1.
    EXPECT_EQ(SayVoiceLine(1, 1, 0), 1);
    EXPECT_EQ(CurrentVoiceFile(), "Help0001.wav");
}

TEST_F(VoiceQueueTest, ASecondLineWaitsForTheFirstThenItsDelay) {
    Effects();
    WriteLine("Help0001.wav", Line(500, 400));
    WriteLine("Help0002.wav", Line(400, 400));
    EXPECT_EQ(SayVoiceLine(1, 1, 0), 1);
    // Queued behind a playing line with a delay, the call returns -1.
    EXPECT_EQ(SayVoiceLine(1, 2, 200), -1);
    EXPECT_TRUE(GKSoundIsPlaying(kVoiceDeviceId));
    EXPECT_EQ(VoiceQueueLength(), 1);
    Frames(490);
    EXPECT_EQ(CurrentVoiceFile(), "Help0001.wav");
    Frames(20);  // the first line has ended: the second is due 200 ms from now
    EXPECT_FALSE(GKSoundIsPlaying(kVoiceDeviceId));
    // The delay counts from the frame that found the first line over, about 510 ms, so at 690 ms
    // the first name is still current and by 720 ms the second has started.
    Frames(180);
    EXPECT_EQ(CurrentVoiceFile(), "Help0001.wav");
    Frames(30);
    EXPECT_EQ(CurrentVoiceFile(), "Help0002.wav");
    EXPECT_TRUE(GKSoundIsPlaying(kVoiceDeviceId));
    EXPECT_EQ(VoiceQueueLength(), 0);
}

// Under FANGLERATORS_DEBUG each line says when it starts and how long it lasts, and only then.
TEST_F(VoiceQueueTest, AStartedLineIsLoggedWithItsLength) {
    Effects();
    WriteLine("Help0001.wav", Line(500, 400));
    WriteLine("Help0002.wav", Line(400, 400));
    setenv("FANGLERATORS_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SayVoiceLine(1, 1, 0), 1);
    EXPECT_EQ(SayVoiceLine(1, 2, 100), -1);
    Frames(300);
    const std::string first = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    Frames(400);
    const std::string second = testing::internal::GetCapturedStderr();
    // Unset before asserting so a failure cannot leave logging on for later tests.
    unsetenv("FANGLERATORS_DEBUG");
    const std::regex line("voice: Help000([12])\\.wav starts [0-9]+ ms after the start, ([0-9]+) ms long\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(first, m, line)) << first;
    EXPECT_EQ(m[1], "1");
    EXPECT_EQ(m[2], "500");
    ASSERT_TRUE(std::regex_match(second, m, line)) << second;
    EXPECT_EQ(m[1], "2");
    EXPECT_EQ(m[2], "400");
}

TEST_F(VoiceQueueTest, LoudnessLooksAheadAndIsSilentInTheLastStretch) {
    Effects();
    WriteLine("Help0001.wav", Line(1000, 400));
    ASSERT_EQ(SayVoiceLine(1, 1, 0), 1);
    EXPECT_EQ(VoiceEnvelopeLength(), 1000u);
    EXPECT_GE(GetVoiceLoudness(), 0);
    platform::AdvanceVirtualClock(649);  // 351 ms before the end: 51 ms of envelope ahead
    EXPECT_GE(GetVoiceLoudness(), 0);
    // At 750 ms the look-ahead implied by the comment above reaches past the 1000 ms envelope, so
    // loudness reads -1.
    platform::AdvanceVirtualClock(101);  // 250 ms before the end
    EXPECT_EQ(GetVoiceLoudness(), -1);
    ClearVoiceQueue();
    EXPECT_EQ(VoiceEnvelopeLength(), 0u);
    EXPECT_FALSE(GKSoundIsPlaying(kVoiceDeviceId));
}

TEST_F(VoiceQueueTest, TwoLinesInARowAreEachHeardAsThemselves) {
    Effects();
    WriteLine("Help0001.wav", Line(300, 441, 120));
    WriteLine("Help0002.wav", Line(300, 1378, 120));
    const std::string capture = dir_ + "/heard.wav";
    ASSERT_TRUE(platform::StartAudioCapture(capture));
    EXPECT_EQ(SayVoiceLine(1, 1, 0), 1);
    // Alone in the queue with no delay: 1, though it waits for the first line to end.
    EXPECT_EQ(SayVoiceLine(1, 2, 0), 1);
    EXPECT_EQ(VoiceQueueLength(), 1);
    Frames(700);
    platform::StopAudioCapture();
    const HeardAudio heard = ReadHeard(capture);
    // Zero crossings in the louder second half of each line.
    auto crossings = [&](uint32_t fromMs, uint32_t toMs) {
        const auto [a, b] = heard.Span(fromMs, toMs);
        int n = 0;
        // Counts sign changes of the left channel between the span's sample indices.
        for (size_t i = a + 1; i < b; ++i) n += (heard.left[i - 1] < 0) != (heard.left[i] < 0);
        return n;
    };
    const int first = crossings(150, 290), second = crossings(470, 600);
    // A square wave crosses zero twice a cycle: 2 * 441 * 0.140 gives 123 crossings, and 2 * 1378
    // * 0.130 gives 358, with the wider tolerance for the higher tone.
    EXPECT_NEAR(first, 2 * 441 * 140 / 1000, 12);
    EXPECT_NEAR(second, 2 * 1378 * 130 / 1000, 24);
}

TEST_F(VoiceQueueTest, WithoutDirectSoundLinesStillTakeTheirTurns) {
    WriteLine("Help0001.wav", Line(500, 400));
    WriteLine("Help0002.wav", Line(500, 400));
    EXPECT_EQ(SayVoiceLine(1, 1, 0), 1);
    EXPECT_EQ(SayVoiceLine(1, 2, 100), -1);
    // The envelope is measured from the file even with no device to play it.
    EXPECT_EQ(VoiceEnvelopeLength(), 500u);
    EXPECT_FALSE(GKSoundIsPlaying(kVoiceDeviceId));
    Frames(100);  // due 100 ms after the first frame that found nothing spoken
    EXPECT_EQ(CurrentVoiceFile(), "Help0001.wav");
    Frames(10);
    EXPECT_EQ(CurrentVoiceFile(), "Help0002.wav");
}

TEST_F(VoiceQueueTest, TheSpeechDeviceIsMadeOnceAndRefusesOwnedIds) {
    EXPECT_EQ(CreateStreamingVoiceDevice(9000, 999), 0);  // no DirectSound yet
    Effects();
    EXPECT_EQ(CreateStreamingVoiceDevice(9000, 999), 1);
    GKLastError = 0;
    // GKLastError is cleared first so that the check sees only the error from this second call.
    EXPECT_EQ(CreateStreamingVoiceDevice(9000, 999), 0);
    EXPECT_EQ(GKLastError, GKErrSoundIdsOwned);
    EXPECT_STREQ(GKSoundGetName(9001), "");
}

std::vector<uint8_t> Image(uint32_t byteRate, uint32_t dataSize, size_t actual, uint8_t fill = 128) {
    std::vector<uint8_t> image(kWaveHeaderSize + actual, fill);
    GKWaveWriteHeader(image.data(), false, 1, kRate, 8, dataSize);
    // Overwrites bytes 28 to 31, the byte-rate field of the canonical WAV header, little-endian,
    // so the rate can disagree with the other fields.
    for (int i = 0; i < 4; ++i) image[28 + i] = uint8_t(byteRate >> (8 * i));
    return image;
}

TEST(VoiceEnvelope, ALineOfOneSecondSpansZeroToJustUnder256) {
    std::vector<uint8_t> image = Line(1000, 400);
    const std::vector<uint8_t> envelope = MakeVoiceEnvelope(image.data(), image.size());
    // One envelope value per millisecond: a 1000 ms line gives 1000 values.
    ASSERT_EQ(envelope.size(), 1000u);
    uint8_t low = 255, high = 0, rawLow = 255, rawHigh = 0;
    for (uint8_t v : envelope) low = std::min(low, v), high = std::max(high, v);
    std::vector<uint8_t> raw;
    MakeVoiceEnvelope(image.data(), image.size(), &raw);
    for (uint8_t v : raw) rawLow = std::min(rawLow, v), rawHigh = std::max(rawHigh, v);
    EXPECT_EQ(low, 0);
    // The raw range maps onto 0 to 255: a range of 72 becomes 72 * 256 / 73 = 252.
    EXPECT_EQ(high, (rawHigh - rawLow) * 256 / (rawHigh - rawLow + 1));
    EXPECT_LT(high, 256);
}

TEST(VoiceEnvelope, BadRatesShortImagesAndLyingSizes) {
    struct Case {
        const char* name;
        uint32_t byteRate, dataSize;
        size_t actual;
        size_t length;
    } cases[] = {
        {"byte rate 0", 0, 22050, 22050, 0},
        {"byte rate 999", 999, 22050, 22050, 0},
        {"byte rate 1000", 1000, 2000, 2000, 2000},
        {"size past the image", 22050, 1000000, 22050, 1000},
        {"no data", 22050, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = Image(c.byteRate, c.dataSize, c.actual);
        // Rates below 1000 bytes a second give nothing, while 1000 gives one byte per millisecond.
        // A data size past the image is cut to the 22050 bytes present, which is 1000 ms.
        EXPECT_EQ(MakeVoiceEnvelope(image.data(), image.size()).size(), c.length) << c.name;
    }
    std::vector<uint8_t> header = Image(22050, 100, 0);
    // An image cut off inside its header yields no envelope.
    EXPECT_TRUE(MakeVoiceEnvelope(header.data(), 43).empty());
    EXPECT_TRUE(MakeVoiceEnvelope(nullptr, 0).empty());
}

TEST(VoiceEnvelope, AFiveMegabyteLineIsMeasuredWhole) {
    constexpr uint32_t kSize = 5 * 1024 * 1024;
    std::vector<uint8_t> image = Image(kRate, kSize, kSize);
    // The second half louder: positions taken in 32 bits would wrap back into the first half.
    std::fill(image.begin() + kWaveHeaderSize + kSize / 2, image.end(), 200);
    const std::vector<uint8_t> envelope = MakeVoiceEnvelope(image.data(), image.size());
    // 5,242,880 * 1000 overflows 32 bits, so the expected length of 237,772 values is worked out
    // in 64 bits.
    ASSERT_EQ(envelope.size(), uint64_t(kSize) * 1000 / kRate);
    EXPECT_EQ(envelope.front(), 0);
    // The levels are 128 and 200, a raw range of 72, so the loud half sits at 72 * 256 / 73 = 252.
    // The index half + 10 falls inside it.
    EXPECT_EQ(envelope[envelope.size() / 2 + 10], 72 * 256 / 73);
    EXPECT_EQ(envelope.back(), 72 * 256 / 73);
}

}  // namespace
