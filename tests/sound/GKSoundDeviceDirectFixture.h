#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ServiceTimer.h"
#include "sound/GKSoundDeviceDirect.h"
#include "sound/GKSoundDeviceDirectState.h"
#include "tests/sound/SoundTestFixture.h"
#include "tests/sound/WaveFixture.h"
#include "tests/support/TestEnv.h"

// DirectSound device tests run in a fresh folder holding their wave files, on the pulled output
// (the mix moves only when a test pulls) and the manual service timer, with the virtual clock.
class DirectSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        saved = platform::CurrentDirectory();
        dir = testenv::MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(platform::SetCurrentDirectory(dir));
        platform::UsePulledAudio(true, OutputRate());
    }
    void TearDown() override {
        GKSoundDestroyAll();
        EXPECT_FALSE(platform::AudioOutputOpen());
        EXPECT_EQ(platform::ManualServiceTimerCount(), 0);
        platform::UsePulledAudio(false);
        SoundTest::TearDown();
        platform::SetCurrentDirectory(saved);
    }
    virtual uint32_t OutputRate() const { return 22050; }

    static void WriteWave(uint32_t id, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(wavefixture::Write(GKSoundFileName(id, ".wav"), bytes));
    }
    // A short 8-bit mono wave of constant level.
    static std::vector<uint8_t> Level8(uint8_t level, uint32_t frames = 800) {
        return wavefixture::Pcm(1, 8000, 8, std::vector<uint8_t>(frames, level));
    }
    static GKSoundVoice& Voice(GKSoundHandle h) { return GKSoundDirect().voices[h & ~kSoundHandleBit]; }
    static std::vector<int16_t> Pull(size_t frames) {
        std::vector<int16_t> out(frames * 2);
        platform::PullAudio(out.data(), frames);
        return out;
    }
    static double Rms(const std::vector<int16_t>& stereo, int channel) {
        double sum = 0;
        for (size_t i = channel; i < stereo.size(); i += 2) sum += double(stereo[i]) * stereo[i];
        return std::sqrt(sum / double(stereo.size() / 2));
    }

    std::string saved;
    std::string dir;
};
