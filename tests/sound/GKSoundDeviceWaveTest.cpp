/*
 * Tests the WAVE device, which decides a sound's end by time: a play sets an end time from the
 * wave's length, IsPlaying compares that time with the clock, and GKSoundUpdate reaps the ended
 * sound. A new play either replaces the current sound by priority or is refused. The tests run on
 * the virtual clock in a temporary directory holding 8-bit silence of 2 s, 40 s and 0.5 s, a
 * 16-bit sine, and that sine after GKSound::Compress.
 */
#include "sound/GKSoundDeviceWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/GKMemory.h"
#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/sound/SoundTestFixture.h"
#include "tests/sound/WaveFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Mono 8-bit PCM held at 0x80, rate × ms / 1000 frames long; for example 8000 Hz for 2000 ms gives
// 16000 frames.
std::vector<uint8_t> Silence8(uint32_t rate, uint32_t ms) {
    return wavefixture::Pcm(1, rate, 8, std::vector<uint8_t>(size_t(rate) * ms / 1000, 0x80));
}

// Pulls the given number of stereo frames and returns the root mean square over both channels.
double RenderRms(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    platform::PullAudio(out.data(), frames);
    double sum = 0;
    for (int16_t s : out) sum += double(s) * s;
    return std::sqrt(sum / out.size());
}

class WaveDeviceTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        saved = platform::CurrentDirectory();
        std::string dir = testenv::MakeTempDir("wavedevice");
        ASSERT_TRUE(platform::SetCurrentDirectory(dir));
        ASSERT_TRUE(wavefixture::Write("sx_3001.wav", Silence8(8000, 2000)));
        ASSERT_TRUE(wavefixture::Write("sx_3002.wav", Silence8(8000, 40000)));
        ASSERT_TRUE(wavefixture::Write("sx_3003.wav", Silence8(8000, 500)));
        std::vector<uint8_t> tone = wavefixture::Sine16(1, 22050, 22050, 440);
        ASSERT_TRUE(wavefixture::Write("sx_3004.wav", tone));
        size_t n = 0;
        // Compress returns a new buffer with its length in n, and the buffer is freed with GKFree
        // once written.
        uint8_t* packed = GKSound::Compress(tone.data(), tone.size(), &n);
        ASSERT_TRUE(wavefixture::Write("sx_3005.wav", std::vector<uint8_t>(packed, packed + n)));
        GKFree(packed);
        ASSERT_EQ(GKCreateWaveDevice(3000, 999), 1);
    }
    void TearDown() override {
        SoundTest::TearDown();
        platform::SetCurrentDirectory(saved);
    }
    std::string saved;
};

// The 2000 ms wave reads as playing through 1999 ms and stops at 2000 even before an Update, so
// IsPlaying reads the clock itself.
TEST_F(WaveDeviceTest, EndTimeOnTheVirtualClock) {
    ASSERT_NE(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u);
    platform::AdvanceVirtualClock(1999);
    EXPECT_EQ(GKSoundIsPlaying(3001), 1);
    GKSoundUpdate();
    EXPECT_EQ(GKSoundIsPlaying(3001), 1);
    platform::AdvanceVirtualClock(1);
    EXPECT_EQ(GKSoundIsPlaying(3001), 0);
    GKSoundUpdate();  // reaped: a sound of lower priority may start now
    EXPECT_NE(GKSoundPlay(3003, 0, 0, 0, 100, 0), 0u);
}

TEST_F(WaveDeviceTest, EndTimeAcrossAWrapOfTheMillisecondClock) {
    platform::SetVirtualClock(0x1FFFFF000ull);  // 4,096 ms before the 32-bit reading wraps
    ASSERT_NE(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u);
    platform::AdvanceVirtualClock(1999);
    EXPECT_EQ(GKSoundIsPlaying(3001), 1);
    platform::AdvanceVirtualClock(1);
    EXPECT_EQ(GKSoundIsPlaying(3001), 0);
}

// A 0.5 s loop still plays after 5 s and an Update; a stop of another id leaves it, and only a
// stop of its own id ends it.
TEST_F(WaveDeviceTest, LoopingPlaysUntilStopped) {
    ASSERT_NE(GKSoundPlay(3003, 1, GKSoundLoop, 0, 100, 0), 0u);
    platform::AdvanceVirtualClock(5000);
    GKSoundUpdate();
    EXPECT_EQ(GKSoundIsPlaying(3003), 1);
    GKSoundStop(3001);
    EXPECT_EQ(GKSoundIsPlaying(3003), 1);
    GKSoundStop(3003);
    EXPECT_EQ(GKSoundIsPlaying(3003), 0);
}

// Each case plays 3001 at priority 5 and then 3003. A lower priority never replaces it; an equal
// one does unless GKSoundNoStealEqual is set; a higher one does even with the flag. A refused play
// returns 0, and stopping the first id clears the device between cases.
TEST_F(WaveDeviceTest, PriorityRule) {
    struct Case {
        int32_t priority;
        uint32_t flags;
        bool replaces;
    } cases[] = {
        {4, 0, false}, {5, GKSoundNoStealEqual, false}, {5, 0, true}, {6, GKSoundNoStealEqual, true}};
    for (const Case& c : cases) {
        ASSERT_NE(GKSoundPlay(3001, 5, 0, 0, 100, 0), 0u);
        EXPECT_EQ(GKSoundPlay(3003, c.priority, c.flags, 0, 100, 0) != 0, c.replaces) << c.priority;
        EXPECT_EQ(GKSoundIsPlaying(3003), c.replaces ? 1 : 0);
        EXPECT_EQ(GKSoundIsPlaying(3001), c.replaces ? 0 : 1);
        GKSoundStop(3000);
    }
}

// The 40 s wave is taken as ended at the next Update, though the clock has not moved.
TEST_F(WaveDeviceTest, WavesOfThirtySecondsOrMoreEndAtTheNextUpdate) {
    ASSERT_NE(GKSoundPlay(3002, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundIsPlaying(3002), 1);
    GKSoundUpdate();
    EXPECT_EQ(GKSoundIsPlaying(3002), 0);
    EXPECT_NE(GKSoundPlay(3003, 0, 0, 0, 100, 0), 0u);  // the voice is free
}

// kSoundAsk reads the suspended state without changing it.
TEST_F(WaveDeviceTest, SuspendStopsAndRefusesUntilResumed) {
    ASSERT_NE(GKSoundPlay(3003, 1, GKSoundLoop, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundSuspend(3000, 1), 1);
    EXPECT_EQ(GKSoundIsPlaying(3003), 0);
    EXPECT_EQ(GKSoundPlay(3003, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundSuspend(3000, kSoundAsk), 1);
    EXPECT_EQ(GKSoundSuspend(3000, 0), 0);
    EXPECT_NE(GKSoundPlay(3003, 1, 0, 0, 100, 0), 0u);
}

// The device's own id is not a sound, and an id with no file cannot play; GKSoundEnable returns
// the state before the call, and kSoundAsk only reads it.
TEST_F(WaveDeviceTest, EnableAndRefusals) {
    EXPECT_EQ(GKSoundPlay(3000, 1, 0, 0, 100, 0), 0u);  // the device's own id
    EXPECT_EQ(GKSoundPlay(3999, 1, 0, 0, 100, 0), 0u);  // no file
    EXPECT_EQ(GKSoundEnable(3000, 0), 1);
    EXPECT_EQ(GKSoundPlay(3003, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundEnable(3000, kSoundAsk), 0);
    EXPECT_EQ(GKSoundEnable(3000, 1), 0);
    EXPECT_NE(GKSoundPlay(3003, 1, 0, 0, 100, 0), 0u);
}

// A preload keeps the wave in memory, so plays work after the file is deleted and after a voice
// has been reaped; the last unload frees it and stops the voice.
TEST_F(WaveDeviceTest, PreloadedWavesStayCachedUntilUnloaded) {
    EXPECT_EQ(GKSoundLoad(3003), 1);
    ASSERT_TRUE(platform::DeleteFile("sx_3003.wav"));
    ASSERT_NE(GKSoundPlay(3003, 1, 0, 0, 100, 0), 0u);  // from the cache
    platform::AdvanceVirtualClock(600);
    GKSoundUpdate();
    ASSERT_NE(GKSoundPlay(3003, 1, 0, 0, 100, 0), 0u);  // still cached after the reap
    EXPECT_EQ(GKSoundUnload(3003), 1);                  // the only preload: freed, and the voice stops
    EXPECT_EQ(GKSoundIsPlaying(3003), 0);
    EXPECT_EQ(GKSoundPlay(3003, 1, 0, 0, 100, 0), 0u);  // gone from disk and cache
    EXPECT_EQ(GKSoundUnload(3003), 0);
}

// Both forms render above 1000 RMS, and after the stop 441 frames are exactly silent.
TEST_F(WaveDeviceTest, PlainAndCompressedWavesAreHeard) {
    for (uint32_t id : {3004u, 3005u}) {
        ASSERT_NE(GKSoundPlay(id, 1, 0, 0, 100, 0), 0u) << id;
        EXPECT_GT(RenderRms(4410), 1000.0) << id;
        GKSoundStop(id);
        EXPECT_EQ(RenderRms(441), 0.0) << id;
    }
}

// Creation succeeds here without pulled audio; the missing output shows only as a refused play.
TEST_F(WaveDeviceTest, NoAudioOutputMeansNotStarted) {
    GKSoundDestroyAll();
    platform::SetPulledAudioAvailable(false);
    ASSERT_EQ(GKCreateWaveDevice(3000, 999), 1);
    EXPECT_EQ(GKSoundPlay(3004, 1, 0, 0, 100, 0), 0u);
}

}  // namespace
