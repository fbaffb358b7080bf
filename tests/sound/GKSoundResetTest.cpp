/*
 * Plays one wave twice on a freshly created direct sound device, resetting the sound layer after
 * each round. Both rounds must render the same samples, and each reset must leave no device, no
 * open output, no service timer and an empty mixer.
 */
#include "sound/GKSoundReset.h"

#include "tests/sound/GKSoundDeviceDirectFixture.h"

namespace {

class SoundResetTest : public DirectSoundTest {};

// A sound played, stopped, reset and played again sounds the same, from the same start.
TEST_F(SoundResetTest, PlayStopResetAndPlayAgainSoundsTheSame) {
    WriteWave(3001, Level8(0xA0));
    std::vector<int16_t> first;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 99, nullptr, 0)) << round;
        GKSoundSetPrimaryFormat(2, 22050, 16);
        ASSERT_NE(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u) << round;
        auto out = Pull(400);
        GKSoundStop(3001);
        EXPECT_EQ(GKSoundIsPlaying(3001), 0);
        if (round == 0) first = out;
        // Round 0 stores its output and so matches itself, while round 1 must equal it sample for
        // sample, so any state that outlived the reset would show here.
        EXPECT_EQ(out, first) << round;
        EXPECT_GT(Rms(out, 0), 0.0);
        GKSoundReset();
        EXPECT_EQ(GKSoundFirstDevice(), nullptr);
        EXPECT_FALSE(platform::AudioOutputOpen());
        EXPECT_EQ(platform::ManualServiceTimerCount(), 0);
        std::lock_guard guard(GKSoundLock());
        const GKSoundDirectShared& s = GKSoundDirect();
        for (const GKSoundVoice& v : s.voices) EXPECT_FALSE(v.InUse());
        for (const GKSoundSample& sample : s.samples) EXPECT_EQ(sample.id, 0u);
        EXPECT_EQ(s.primaryChannels + s.primaryRate + s.primaryBits, 0);
        EXPECT_EQ(s.armedTime, 0u);
    }
}

}  // namespace
