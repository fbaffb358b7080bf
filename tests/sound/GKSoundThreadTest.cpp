// Two game threads play, stop and change voices of an effects device and a stream device while a
// third renders the mixer and ticks the service timer, as the audio callback and the timer thread
// would. Built also with ThreadSanitizer (GK_TSAN), where any unguarded access fails the run.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/GKError.h"

#include "tests/sound/GKSoundDeviceDirectFixture.h"

namespace {

class SoundThreadTest : public DirectSoundTest {};

// One game thread's work: each round starts a sound, changes it by id and by handle, stops some
// by handle and the rest by id. Returns how many plays were accepted.
int PlayStopAndChange(uint32_t firstId, int rounds) {
    int played = 0;
    for (int i = 0; i < rounds; ++i) {
        const uint32_t id = firstId + uint32_t(i % 4);
        const GKSoundHandle h = GKSoundPlay(id, i % 3, i % 5 == 0 ? uint32_t(GKSoundLoop) : 0u, 0, 90, 0);
        played += h != 0;
        GKSoundSetVolume(id, 40 + i % 60);
        GKSoundSetPan(id, i % 255 - 127);
        GKSoundSetFrequency(id, 11025);
        GKSoundIsPlaying(id);
        if (i % 2) GKSoundStop(id);
        GKSoundUpdate();
    }
    return played;
}

TEST_F(SoundThreadTest, PlayStopAndChangeFromTwoThreadsWhileTheMixerRenders) {
    ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 99, nullptr, 0));
    ASSERT_TRUE(GKCreateDirectSoundStreamDevice(999, 999, nullptr));
    for (uint32_t id = 3001; id <= 3004; ++id) WriteWave(id, Level8(uint8_t(0x90 + id % 8), 400));
    for (uint32_t id = 1001; id <= 1004; ++id) WriteWave(id, wavefixture::Sine16(2, 22050, 6000, 440));

    std::atomic<bool> done{false};
    std::atomic<int> loudBlocks{0};
    // The looping sounds each game thread leaves playing keep the output going until it has heard
    // one (bounded): on a loaded machine the game threads may finish before it renders a block.
    std::thread output([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done || (loudBlocks == 0 && std::chrono::steady_clock::now() < giveUp)) {
            if (Rms(Pull(256), 0) > 0) ++loudBlocks;
            platform::TickServiceTimers();
        }
    });
    int effects = 0;
    std::thread game([&] { effects = PlayStopAndChange(3001, 300); });
    const int streams = PlayStopAndChange(1001, 60);
    game.join();
    done = true;
    output.join();

    EXPECT_GT(effects, 0);
    EXPECT_GT(streams, 0);
    EXPECT_GT(loudBlocks.load(), 0);
    GKSoundStop(kSoundAllDevices);
    GKSoundUpdate();
    std::lock_guard guard(GKSoundLock());
    for (const GKSoundVoice& v : GKSoundDirect().voices) EXPECT_FALSE(v.InUse());
}

// The last error is each thread's own: a failure on the service thread or in the audio callback
// (here, a sound with no owning device) leaves the code the game thread reads as it was.
TEST_F(SoundThreadTest, AFailureOnAnotherThreadLeavesThisThreadsErrorAlone) {
    ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 99, nullptr, 0));
    GKLastError = GKErrBadFormat;
    std::atomic<int32_t> seen{0};
    std::thread output([&] {
        EXPECT_EQ(GKSoundFindDevice(12345), nullptr);
        seen = GKLastError;
        platform::TickServiceTimers();
    });
    output.join();
    EXPECT_EQ(seen.load(), GKErrSoundNoOwner);
    EXPECT_EQ(GKLastError, GKErrBadFormat);
    EXPECT_EQ(GKSoundFindDevice(12345), nullptr);
    EXPECT_EQ(GKLastError, GKErrSoundNoOwner);
}

}  // namespace
