/*
 * Checks the direct-sound device in two ways. First it tests the pure conversions from volume, pan
 * and frequency to buffer units. Then it drives one device that owns ids 3000 to 3999 through the
 * global GKSound routers. Each play returns a handle made of kSoundHandleBit plus a voice slot.
 * Results are read through the fixture's Voice helper, the shared GKSoundDirect() record of
 * samples, voices and armedTime, and the platform's output, service timers and virtual clock.
 * Mixed audio is pulled and measured to show that settings reach what is heard.
 */
#include "sound/GKSoundDeviceDirect.h"

#include <atomic>
#include <thread>

#include "core/GKError.h"
#include "tests/sound/GKSoundDeviceDirectFixture.h"

namespace {

// Every test starts with waves 3001 to 3020 on disk and one direct device already created, which
// is found again through its first id.
class DirectDeviceTest : public DirectSoundTest {
protected:
    void SetUp() override {
        DirectSoundTest::SetUp();
        // Each id gets its own byte level, for example 3001 % 16 is 9, which gives 0x99; ids 16
        // apart share a level.
        for (uint32_t id = 3001; id <= 3020; ++id) WriteWave(id, Level8(uint8_t(0x90 + id % 16)));
        // First id 3000 with count 999 gives the inclusive range 3000 to 3999, so a later device
        // at 3500 collides with this one, and file-less ids such as 3500 still route here.
        ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 999, nullptr, 0));
    }
    // Returns the base pointer; tests cast it to GKSoundDeviceDirect only to read masterVolume.
    GKSoundDevice* Device() { return GKSoundFindDevice(3000); }
};

// Table-driven checks of the three limiters; each failing row streams its input, so the message
// names the row.
TEST(DirectSoundLimits, AttenuationPanAndFrequency) {
    struct Volume {
        int32_t effective, hundredths;
    } volumes[] = {{100, 0},    {150, 0},    {95, 0},    {94, -100}, {50, -2000},
                   {20, -4500}, {13, -5200}, {5, -6000}, {4, -6100}, {0, -6500}};
    // Volumes of 95 and above give no attenuation and 150 is treated like 100; lower volumes fall
    // step by step to -6500 hundredths at 0, with 50 giving -2000.
    for (const Volume& v : volumes) EXPECT_EQ(GKSoundAttenuation(v.effective), v.hundredths) << v.effective;
    // Index 100 is read, so the table holds at least 101 entries, and its last two entries are 64
    // and 65.
    EXPECT_EQ(GKAttenuationTable[99], 64);
    EXPECT_EQ(GKAttenuationTable[100], 65);
    struct Pan {
        int32_t pan, hundredths;
    } pans[] = {{-300, -10000}, {-127, -10000}, {-126, -1984}, {0, 0},
                {64, 1007},     {126, 1984},    {127, 10000},  {500, 10000}};
    // Pan is clamped to ±127, and either end maps straight to the full ±10000, while one step in
    // gives only 1984; 64 lands at 1007.
    for (const Pan& p : pans) EXPECT_EQ(GKSoundPanToHundredths(p.pan), p.hundredths) << p.pan;
    struct Freq {
        int32_t hz, used;
    } freqs[] = {{0, 0},     {-5, 100},      {1, 100},         {50, 100},       {100, 100},
                 {101, 101}, {22050, 22050}, {100000, 100000}, {200000, 100000}};
    // Zero passes through unchanged; any other value is held between 100 and 100000, so -5 and 50
    // become 100 and 200000 becomes 100000.
    for (const Freq& f : freqs) EXPECT_EQ(GKSoundLimitFrequency(f.hz), f.used) << f.hz;
}

// Volumes whose attenuation passes 60 dB make GKSoundPlay return 0 instead of starting a voice.
TEST_F(DirectDeviceTest, VolumeReachesTheBufferAndTheCutOffRefuses) {
    GKSoundHandle h = GKSoundPlay(3001, 1, 0, 0, 13, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(h & kSoundHandleBit, kSoundHandleBit);
    EXPECT_EQ(Voice(h).buffer->Volume(), -5200);
    EXPECT_EQ(GKSoundPlay(3002, 1, 0, 0, 0, 0), 0u);  // 65 dB
    EXPECT_EQ(GKSoundPlay(3002, 1, 0, 0, 4, 0), 0u);  // 61 dB
    EXPECT_NE(GKSoundPlay(3002, 1, 0, 0, 5, 0), 0u);  // 60 dB still plays
    // SetVolume on the first id sets the master and returns the master it replaced, here the
    // starting 100.
    EXPECT_EQ(Device()->SetVolume(3000, 50), 100);
    h = GKSoundPlay(3003, 1, 0, 0, 40, 0);
    EXPECT_EQ(Voice(h).buffer->Volume(), -4500);                                  // 40 x 50 / 100 = 20
    EXPECT_EQ(Voice(GKSoundPlay(3004, 1, 0, 0, -1, 0)).buffer->Volume(), -2000);  // the master itself
}

// The master is capped at 100 and floored at 0, and it is reapplied at once to voices already
// playing; a voice falls to kAudioVolumeSilent when the product passes the cut-off.
TEST_F(DirectDeviceTest, MasterVolumeIsLimitedAndReapplied) {
    GKSoundHandle h = GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0);
    EXPECT_EQ(Device()->SetVolume(3000, 150), 100);
    EXPECT_EQ(Device()->SetVolume(3000, 13), 100);  // 150 was stored as 100
    // The loop started at 100 now hears 100 × 13 / 100 = 13, the same -5200 that a fresh play at
    // 13 got.
    EXPECT_EQ(Voice(h).buffer->Volume(), -5200);
    // Turned down past the level at which no sample starts, the voice falls silent.
    for (auto [master, heard] : {std::pair{5, -6000}, {4, platform::kAudioVolumeSilent}}) {
        Device()->SetVolume(3000, master);
        EXPECT_EQ(Voice(h).buffer->Volume(), heard) << master;
    }
    // -20 is stored as 0, and the call returns the previous master, 4.
    EXPECT_EQ(Device()->SetVolume(3000, -20), 4);
    EXPECT_EQ(static_cast<GKSoundDeviceDirect*>(Device())->masterVolume, 0);
    EXPECT_EQ(Voice(h).buffer->Volume(), platform::kAudioVolumeSilent);
    // Restores the full master, so the per-voice change below gives 50 × 100 / 100 = 50; set
    // through a handle, the call returns 0.
    EXPECT_EQ(Device()->SetVolume(3000, 100), 0);
    EXPECT_EQ(Device()->SetVolume(h, 50), 0);  // a handle: that voice only
    EXPECT_EQ(Voice(h).buffer->Volume(), -2000);
}

TEST_F(DirectDeviceTest, PanAndFrequencyReachTheVoices) {
    GKSoundHandle a = GKSoundPlay(3001, 1, GKSoundLoop, -127, 100, 50);
    GKSoundHandle b = GKSoundPlay(3002, 1, GKSoundLoop, 64, 100, 0);
    EXPECT_EQ(Voice(a).buffer->Pan(), -10000);
    EXPECT_EQ(Voice(b).buffer->Pan(), 1007);
    // SetPan returns the converted value: 300 clamps to 127, which gives 10000. It changes only
    // the voices of 3002, as the unchanged a shows.
    EXPECT_EQ(Device()->SetPan(3002, 300), 10000);
    EXPECT_EQ(Voice(b).buffer->Pan(), 10000);
    EXPECT_EQ(Voice(a).buffer->Pan(), -10000);
    EXPECT_EQ(Device()->SetPan(3000, 0), 0);  // the first id: every sample voice
    EXPECT_EQ(Voice(a).buffer->Pan(), 0);
    EXPECT_EQ(Voice(b).buffer->Pan(), 0);
    // Sample buffers are made without frequency control: the value is worked out, not applied.
    EXPECT_EQ(Device()->SetFrequency(3001, 200000), 100000);
    // The 50 passed when a was started does not show on its buffer either.
    EXPECT_EQ(Voice(a).buffer->Frequency(), 0u);
}

// At pan -127 the right gain is -10000 hundredths, so channel 1 of the pulled mix is exactly zero
// while channel 0 carries the loop.
TEST_F(DirectDeviceTest, FullLeftPanSilencesTheRightChannelOfTheMix) {
    ASSERT_NE(GKSoundPlay(3001, 1, GKSoundLoop, -127, 100, 0), 0u);
    auto out = Pull(2205);
    EXPECT_GT(Rms(out, 0), 1000.0);
    EXPECT_EQ(Rms(out, 1), 0.0);
}

// Sixteen loops fill slots 0 to 15 in order, each slot's priority being its index plus one; a new
// play then reuses the slot of the lowest priority below its own.
TEST_F(DirectDeviceTest, VoiceStealingByPriority) {
    GKSoundHandle voices[16];
    for (int32_t p = 1; p <= 16; ++p) {
        voices[p - 1] = GKSoundPlay(3000 + uint32_t(p), p, GKSoundLoop, 0, 100, 0);
        ASSERT_EQ(voices[p - 1], kSoundHandleBit | uint32_t(p - 1));
    }
    // Priority 5 takes the voice of priority 1.
    EXPECT_EQ(GKSoundPlay(3017, 5, 0, 0, 100, 0), kSoundHandleBit | 0u);
    EXPECT_EQ(GKSoundIsPlaying(3001), 0);
    // The stolen slot's handle now answers with the new id.
    EXPECT_EQ(Device()->IsPlaying(kSoundHandleBit | 0u), 3017);
    // Nothing below priority 0 is playing: a sound of priority 0 finds no voice.
    EXPECT_EQ(GKSoundPlay(3018, 0, 0, 0, 100, 0), 0u);
}

// All sixteen voices hold priority 5. With GKSoundNoStealEqual an equal priority is refused;
// without it, the victim is the highest-numbered slot among the lowest priorities.
TEST_F(DirectDeviceTest, EqualPriorityAndTheNoStealFlag) {
    for (uint32_t v = 0; v < 16; ++v) ASSERT_NE(GKSoundPlay(3001 + v, 5, GKSoundLoop, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundPlay(3017, 5, GKSoundNoStealEqual, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundPlay(3017, 5, 0, 0, 100, 0), kSoundHandleBit | 15u);  // the last of the lowest
    EXPECT_EQ(GKSoundIsPlaying(3016), 0);
    // Priority 6 is strictly higher, so the flag no longer blocks, and slot 15, now holding 3017
    // at 5, is again the last of the lowest.
    EXPECT_EQ(GKSoundPlay(3018, 6, GKSoundNoStealEqual, 0, 100, 0), kSoundHandleBit | 15u);
}

// GKSoundNotIfPlaying refuses an id that already has a voice, and GKSoundOnlyLoaded refuses an id
// with no preloaded sample.
TEST_F(DirectDeviceTest, NotIfPlayingAndOnlyLoaded) {
    ASSERT_NE(GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundPlay(3001, 1, GKSoundNotIfPlaying, 0, 100, 0), 0u);
    // Without the flag the same id gets a second voice.
    EXPECT_NE(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundPlay(3002, 1, GKSoundOnlyLoaded, 0, 100, 0), 0u);
    ASSERT_EQ(GKSoundLoad(3002), 1);
    GKSoundHandle h = GKSoundPlay(3002, 1, GKSoundOnlyLoaded, 0, 100, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GKSoundDirect().samples[Voice(h).sample].references, 2);  // the preload and the voice
}

// With two loops of one id, each stop on the id ends one voice, the earlier one first.
TEST_F(DirectDeviceTest, StopOfAnIdStopsOnlyItsFirstVoice) {
    GKSoundHandle a = GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0);
    GKSoundHandle b = GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0);
    GKSoundStop(3001);
    EXPECT_EQ(Device()->IsPlaying(a), 0);
    EXPECT_EQ(Device()->IsPlaying(b), 3001);
    GKSoundStop(3001);
    EXPECT_EQ(GKSoundIsPlaying(3001), 0);
    // The last reference went with the last voice: the sample record is free again.
    for (const GKSoundSample& s : GKSoundDirect().samples) EXPECT_NE(s.id, 3001u);
    // A handle through a router finds no device.
    GKLastError = 0;
    GKSoundStop(b);
    EXPECT_EQ(GKLastError, GKErrSoundNoOwner);
}

// The first id acts on the whole device: IsPlaying reports any voice, Play refuses it as a sound,
// and Stop ends every voice.
TEST_F(DirectDeviceTest, StopAndIsPlayingOfTheFirstId) {
    ASSERT_NE(GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0), 0u);
    ASSERT_NE(GKSoundPlay(3002, 1, GKSoundLoop, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundIsPlaying(3000), 1);
    EXPECT_EQ(GKSoundPlay(3000, 1, 0, 0, 100, 0), 0u);
    GKSoundStop(3000);
    EXPECT_EQ(GKSoundIsPlaying(3000), 0);
    EXPECT_EQ(GKSoundIsPlaying(3001), 0);
}

// Voices are reaped while audio is pulled: after 2000 frames the sound still plays, 300 more carry
// it past its end, and its slot is freed.
TEST_F(DirectDeviceTest, FinishedVoicesAreReaped) {
    GKSoundHandle h = GKSoundPlay(3001, 1, 0, 0, 100, 0);  // 800 frames at 8 kHz: 0.1 s
    Pull(2000);
    EXPECT_EQ(Device()->IsPlaying(h), 3001);
    Pull(300);
    EXPECT_EQ(Device()->IsPlaying(h), 0);
    EXPECT_FALSE(Voice(h).InUse());
}

// There are 500 sample records, so a 501st distinct id can neither load nor play until an unload
// frees a record.
TEST_F(DirectDeviceTest, TheFiveHundredAndFirstSampleWaitsForAFreeRecord) {
    for (uint32_t i = 0; i < 501; ++i) WriteWave(3100 + i, Level8(0x81, 8));
    for (uint32_t i = 0; i < 500; ++i) ASSERT_EQ(GKSoundLoad(3100 + i), 1) << i;
    EXPECT_EQ(GKSoundLoad(3600), 0);
    EXPECT_EQ(GKSoundPlay(3600, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundUnload(3100), 1);
    EXPECT_NE(GKSoundPlay(3600, 1, 0, 0, 100, 0), 0u);
}

// Preloads are counted apart from voices. An unload returns 1 only when it drops the last preload,
// which also ends that sample's voices; unloading the first id releases every sample.
TEST_F(DirectDeviceTest, UnloadCountsPreloadsApartFromVoices) {
    ASSERT_EQ(GKSoundLoad(3001), 1);
    ASSERT_EQ(GKSoundLoad(3001), 1);
    GKSoundHandle h = GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0);
    EXPECT_EQ(GKSoundUnload(3001), 0);  // two preloads: one dropped
    EXPECT_EQ(Device()->IsPlaying(h), 3001);
    EXPECT_EQ(GKSoundUnload(3001), 1);  // the last preload: the sample and its voice go
    EXPECT_EQ(Device()->IsPlaying(h), 0);
    EXPECT_EQ(GKSoundUnload(3001), 0);
    ASSERT_NE(GKSoundPlay(3002, 1, GKSoundLoop, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundUnload(3000), 1);  // the first id frees everything
    EXPECT_EQ(GKSoundIsPlaying(3002), 0);
}

// Suspending the only direct device stops its voices, closes the output and removes the service
// timer, refuses plays and loads, and frees sample buffers while keeping their records. Resuming
// reopens both, and a later play rebuilds the buffer.
TEST_F(DirectDeviceTest, SuspendReleasesTheOutputAndResumeReloadsSamples) {
    ASSERT_EQ(GKSoundLoad(3001), 1);
    ASSERT_NE(GKSoundPlay(3002, 1, GKSoundLoop, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundSuspend(3000, 1), 1);
    EXPECT_EQ(GKSoundSuspend(3000, 1), 1);  // again: still one suspended device
    EXPECT_EQ(GKSoundIsPlaying(3002), 0);
    EXPECT_FALSE(platform::AudioOutputOpen());
    EXPECT_EQ(platform::ManualServiceTimerCount(), 0);
    EXPECT_EQ(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundLoad(3001), 0);
    const GKSoundSample* kept = nullptr;
    for (const GKSoundSample& s : GKSoundDirect().samples)
        if (s.id == 3001) kept = &s;
    ASSERT_NE(kept, nullptr);  // id and count kept, buffer released
    EXPECT_EQ(kept->buffer, nullptr);
    EXPECT_EQ(GKSoundSuspend(3000, 0), 0);
    EXPECT_TRUE(platform::AudioOutputOpen());
    EXPECT_EQ(platform::ManualServiceTimerCount(), 1);
    ASSERT_NE(GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0), 0u);
    // kept still points at the same record, which now holds a rebuilt buffer.
    EXPECT_NE(kept->buffer, nullptr);
    EXPECT_GT(Rms(Pull(800), 0), 1000.0);
}

// The second device keeps the shared output open while the first is suspended.
TEST_F(DirectDeviceTest, OneSuspendedDeviceOfTwoKeepsTheOutput) {
    ASSERT_TRUE(GKCreateDirectSoundDevice(5000, 10, nullptr, 0));
    WriteWave(5001, Level8(0x90));
    EXPECT_EQ(GKSoundSuspend(3000, 1), 1);
    EXPECT_EQ(GKSoundSuspend(3000, 1), 1);  // repeated calls on one device count once
    EXPECT_TRUE(platform::AudioOutputOpen());
    EXPECT_NE(GKSoundPlay(5001, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundCountSuspended(GKSoundDeviceKind::Direct), 1);
}

// GKSoundEnable returns the state before the call, and -1 only reads it; a disabled device refuses
// plays.
TEST_F(DirectDeviceTest, EnableAndNames) {
    EXPECT_EQ(GKSoundEnable(3000, 0), 1);
    EXPECT_EQ(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKSoundEnable(3000, -1), 0);
    EXPECT_EQ(GKSoundEnable(3000, 1), 0);
    EXPECT_NE(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u);
    EXPECT_STREQ(GKSoundGetName(3000), "DirectSound audio device");
    EXPECT_STREQ(GKSoundGetName(3019), "sx_3019.wav");
    EXPECT_EQ(GKSoundPlay(3500, 1, 0, 0, 100, 0), 0u);  // no file
}

// After every device is torn down, creation with no pulled audio fails, registers nothing, and
// later plays find no owner.
TEST_F(DirectDeviceTest, RangesAndAMissingOutput) {
    EXPECT_FALSE(GKCreateDirectSoundDevice(3500, 10, nullptr, 0));
    EXPECT_EQ(GKLastError, GKErrSoundIdsOwned);
    GKSoundDestroyAll();
    EXPECT_FALSE(platform::AudioOutputOpen());
    platform::SetPulledAudioAvailable(false);
    GKLastError = 0;
    EXPECT_FALSE(GKCreateDirectSoundDevice(3000, 999, nullptr, 0));
    EXPECT_EQ(GKLastError, GKErrSoundDevice);
    EXPECT_EQ(GKSoundFindDevice(3000), nullptr);
    EXPECT_EQ(GKSoundPlay(3001, 1, 0, 0, 100, 0), 0u);  // the game goes on silently
}

// Direct devices share the output and voices. Destroying one leaves the others playing; only the
// last closes the output, removes the timer, frees every voice and clears each sample id.
TEST_F(DirectDeviceTest, TheLastDeviceTearsEverythingDown) {
    ASSERT_TRUE(GKCreateDirectSoundDevice(5000, 10, nullptr, 1));
    ASSERT_NE(GKSoundPlay(3001, 1, GKSoundLoop, 0, 100, 0), 0u);
    GKSoundFindDevice(5000)->Destroy();
    EXPECT_TRUE(platform::AudioOutputOpen());
    EXPECT_EQ(GKSoundIsPlaying(3001), 1);
    Device()->Destroy();
    EXPECT_FALSE(platform::AudioOutputOpen());
    EXPECT_EQ(platform::ManualServiceTimerCount(), 0);
    for (const GKSoundVoice& v : GKSoundDirect().voices) EXPECT_FALSE(v.InUse());
    for (const GKSoundSample& s : GKSoundDirect().samples) EXPECT_EQ(s.id, 0u);
}

// armedTime stays non-zero while the service timer is armed but has not ticked; GKSoundUpdate
// re-arms it only after more than 1000 ms without a tick.
TEST_F(DirectDeviceTest, TheWatchdogRestartsATimerThatNeverTicked) {
    const uint32_t armed = GKSoundDirect().armedTime;
    ASSERT_NE(armed, 0u);
    platform::AdvanceVirtualClock(1000);
    GKSoundUpdate();
    EXPECT_EQ(GKSoundDirect().armedTime, armed);  // not yet: more than 1000 ms
    platform::AdvanceVirtualClock(1);
    GKSoundUpdate();
    // Re-arming moves armedTime on by the 1001 ms that passed and still leaves one timer.
    EXPECT_EQ(GKSoundDirect().armedTime, armed + 1001);
    EXPECT_EQ(platform::ManualServiceTimerCount(), 1);
    platform::TickServiceTimers();
    // The first tick clears armedTime, which ends the watching.
    EXPECT_EQ(GKSoundDirect().armedTime, 0u);
    platform::AdvanceVirtualClock(5000);
    GKSoundUpdate();
    EXPECT_EQ(GKSoundDirect().armedTime, 0u);  // a timer that ticked is left alone
}

// Two threads each take and release one voice's lock 2000 times; inside counts threads between
// take and release, so any second entry is an overlap.
TEST(DirectSoundLockByte, IsAtomicAndExclusive) {
    static_assert(std::is_same_v<decltype(GKSoundVoice::lockByte), std::atomic<uint8_t>>);
    GKSoundVoice voice;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            GKSoundTakeVoice(voice);
            if (inside.fetch_add(1) != 0) ++overlaps;
            inside.fetch_sub(1);
            GKSoundReleaseVoice(voice);
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(overlaps.load(), 0);
    // Every take was matched by a release, which leaves the byte at 0.
    EXPECT_EQ(voice.lockByte.load(), 0);
}

}  // namespace
