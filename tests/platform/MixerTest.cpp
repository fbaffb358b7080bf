/*
 * Exercises the software mixer on its own. Buffers are created from an AudioMixer, written through
 * Lock and Unlock, and played, and Render produces interleaved stereo 16-bit frames. Helpers
 * measure those frames by RMS and zero crossings to check gain, pan, resampling, looping,
 * clipping, added sources, locking and thread behaviour. The MixerCapture tests push stereo blocks
 * towards files that stall or refuse bytes, and check the queued and dropped frame counts and what
 * Close reports.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Mixer.h"
#include "platform/MixerCapture.h"
#include "tests/support/TestEnv.h"

using platform::AudioBuffer;
using platform::AudioFormat;
using platform::AudioLock;
using platform::AudioMixer;

namespace {

// All three control flags, so that Tone's buffers accept volume, pan and frequency changes. A
// buffer created without a flag refuses that control.
constexpr uint32_t kAll =
    platform::kAudioCtrlVolume | platform::kAudioCtrlPan | platform::kAudioCtrlFrequency;

// Writes `bytes` into the buffer from `offset` through Lock and Unlock.
void Fill(AudioBuffer& buffer, uint32_t offset, const void* bytes, uint32_t size) {
    // When the range wraps past the end of the buffer, the first piece takes the bytes up to the
    // end and the second piece the rest from offset 0. An ASSERT failure here returns only from
    // Fill, not from the calling test.
    AudioLock lock;
    ASSERT_TRUE(buffer.Lock(offset, size, &lock));
    std::memcpy(lock.first, bytes, lock.firstBytes);
    if (lock.second)
        std::memcpy(lock.second, static_cast<const uint8_t*>(bytes) + lock.firstBytes, lock.secondBytes);
    ASSERT_TRUE(buffer.Unlock(lock));
}

// A 16-bit mono buffer holding a sine of `hz` at `rate`, whole periods long.
std::unique_ptr<AudioBuffer> Tone(AudioMixer& mixer, uint32_t rate, double hz, int amplitude, uint32_t frames,
                                  uint32_t flags = kAll) {
    AudioFormat f{1, rate, 16};
    // The size is frames × 2 bytes because the tone is mono 16-bit.
    auto buffer = mixer.CreateBuffer(f, frames * 2, flags);
    std::vector<int16_t> pcm(frames);
    for (uint32_t i = 0; i < frames; ++i)
        pcm[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    Fill(*buffer, 0, pcm.data(), frames * 2);
    return buffer;
}

std::vector<int16_t> Render(AudioMixer& mixer, size_t frames) {
    // Two int16 values a frame because the mix is interleaved stereo, left first.
    std::vector<int16_t> out(frames * 2);
    mixer.Render(out.data(), frames);
    return out;
}

// Channel 0 is left and 1 is right; the mean is taken over frames, not samples.
double Rms(const std::vector<int16_t>& stereo, int channel) {
    double sum = 0;
    size_t n = stereo.size() / 2;
    for (size_t i = 0; i < n; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return std::sqrt(sum / double(n));
}

// Counts sign changes between consecutive frames of one channel, with zero counted as
// non-negative. A sine of f Hz gives about 2f crossings a second, so 500 Hz over 44100 frames
// gives about 1000.
int ZeroCrossings(const std::vector<int16_t>& stereo, int channel) {
    int count = 0;
    for (size_t i = 1; i < stereo.size() / 2; ++i)
        if ((stereo[2 * (i - 1) + channel] < 0) != (stereo[2 * i + channel] < 0)) ++count;
    return count;
}

}  // namespace

TEST(Mixer, GainFromHundredthsOfADecibel) {
    // The expected values follow 10^(h/2000): -600 gives 0.501 and -2000 gives 0.1. At -10000 and
    // below the gain must be exactly zero.
    EXPECT_FLOAT_EQ(platform::AudioGainFromHundredthsDb(0), 1.0f);
    EXPECT_NEAR(platform::AudioGainFromHundredthsDb(-600), 0.501f, 0.001f);
    EXPECT_NEAR(platform::AudioGainFromHundredthsDb(-2000), 0.1f, 1e-6f);
    EXPECT_EQ(platform::AudioGainFromHundredthsDb(-10000), 0.0f);
    EXPECT_EQ(platform::AudioGainFromHundredthsDb(-20000), 0.0f);
}

TEST(Mixer, MinusSixHundredthsHalvesTheAmplitude) {
    auto mixer = AudioMixer::Create(44100);
    // 4410 frames loop while one second is rendered, so both measurements cover the same steady
    // tone.
    auto full = Tone(*mixer, 44100, 441, 16000, 4410);
    full->Play(true);
    const double loud = Rms(Render(*mixer, 44100), 0);
    full->SetVolume(-600);
    const double quiet = Rms(Render(*mixer, 44100), 0);
    EXPECT_NEAR(quiet / loud, 0.5, 0.005);
}

TEST(Mixer, FullLeftPanSilencesTheRightChannel) {
    auto mixer = AudioMixer::Create(44100);
    auto tone = Tone(*mixer, 44100, 441, 16000, 4410);
    // A full left pan must leave the right channel exactly silent. A negative pan of -600
    // attenuates only the right channel, by the same 0.501 factor as a volume of -600.
    ASSERT_TRUE(tone->SetPan(platform::kAudioPanLeft));
    tone->Play(true);
    auto out = Render(*mixer, 8820);
    EXPECT_GT(Rms(out, 0), 10000.0);
    EXPECT_EQ(Rms(out, 1), 0.0);
    ASSERT_TRUE(tone->SetPan(-600));  // right at half, left untouched
    out = Render(*mixer, 8820);
    EXPECT_NEAR(Rms(out, 1) / Rms(out, 0), 0.501, 0.005);
}

TEST(Mixer, FrequencyChangeShiftsThePitch) {
    auto mixer = AudioMixer::Create(44100);
    // One second of 500 Hz recorded at 8000 Hz is resampled to the 44100 Hz output. Doubling the
    // buffer's frequency to 16000 doubles the crossings, and frequency 0 restores the buffer's own
    // rate.
    auto tone = Tone(*mixer, 8000, 500, 16000, 8000);
    tone->Play(true);
    const int base = ZeroCrossings(Render(*mixer, 44100), 0);  // 500 Hz: ~1000 crossings a second
    EXPECT_NEAR(base, 1000, 2);
    ASSERT_TRUE(tone->SetFrequency(16000));
    EXPECT_NEAR(ZeroCrossings(Render(*mixer, 44100), 0), 2000, 2);
    ASSERT_TRUE(tone->SetFrequency(0));  // back to the recorded rate
    EXPECT_NEAR(ZeroCrossings(Render(*mixer, 44100), 0), 1000, 2);
}

TEST(Mixer, PlayPositionAdvancesInSourceBytes) {
    struct Case {
        AudioFormat format;
        uint32_t outRate;
        size_t frames;
        uint32_t position;
    };
    // Position = output frames × source rate / output rate × bytes a frame. For the third row,
    // 4000 × 11025 / 44100 = 1000 mono 8-bit frames = 1000 bytes; for the fourth, 100 × 2 = 200
    // stereo 8-bit frames = 400 bytes. The 88064-byte buffer is large enough that none of these
    // wraps.
    const Case cases[] = {
        {{2, 22050, 16}, 22050, 2000, 8000},  // same rate: 4 bytes a frame
        {{2, 22050, 16}, 44100, 2000, 4000},  // half the output rate: half as far
        {{1, 11025, 8}, 44100, 4000, 1000},
        {{2, 44100, 8}, 22050, 100, 400},
    };
    for (const Case& c : cases) {
        auto mixer = AudioMixer::Create(c.outRate);
        auto buffer = mixer->CreateBuffer(c.format, 88064, platform::kAudioCtrlVolume);
        buffer->Play(true);
        Render(*mixer, c.frames);
        EXPECT_EQ(buffer->PlayPosition(), c.position) << c.format.channels << "ch " << c.format.bitsPerSample;
    }
}

TEST(Mixer, OnceStopsAtTheEndAndLoopWraps) {
    // With equal source and output rates, one source frame is one output frame. Each buffer holds
    // 100 frames of value 1000.
    auto mixer = AudioMixer::Create(1000);
    AudioFormat f{1, 1000, 16};
    auto once = mixer->CreateBuffer(f, 200, 0);  // 100 frames
    auto loop = mixer->CreateBuffer(f, 200, 0);
    const std::vector<int16_t> pcm(100, 1000);
    Fill(*once, 0, pcm.data(), 200);
    Fill(*loop, 0, pcm.data(), 200);
    once->Play(false);
    loop->Play(true);
    auto out = Render(*mixer, 150);
    // The once buffer ends after frame 99, so from frame 100 only the looping one sounds. The
    // stopped buffer reports position 0; the looping one, 50 frames into its second pass, reports
    // 50 × 2 = 100 bytes.
    EXPECT_EQ(out[2 * 99], 2000);   // both
    EXPECT_EQ(out[2 * 100], 1000);  // the looping one only
    EXPECT_EQ(out[2 * 149], 1000);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->PlayPosition(), 0u);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->PlayPosition(), 100u);  // 50 frames into its second pass
    EXPECT_EQ(mixer->PlayingCount(), 1u);
}

TEST(Mixer, EightBitAndStereoReachTheRightChannels) {
    auto mixer = AudioMixer::Create(8000);
    // 8-bit samples are unsigned around 0x80 and scaled by 256: 0x90 becomes 0x10 × 256 = 4096.
    // The mono buffer feeds both channels, and the stereo buffer adds +100 left and -100 right.
    auto mono8 = mixer->CreateBuffer({1, 8000, 8}, 16, 0);
    const uint8_t quiet[16] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90,
                               0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
    Fill(*mono8, 0, quiet, 16);
    auto stereo16 = mixer->CreateBuffer({2, 8000, 16}, 64, 0);
    std::vector<int16_t> lr;
    for (int i = 0; i < 16; ++i) lr.insert(lr.end(), {100, -100});
    Fill(*stereo16, 0, lr.data(), 64);
    mono8->Play(true);
    stereo16->Play(true);
    auto out = Render(*mixer, 4);
    EXPECT_EQ(out[0], 0x10 * 256 + 100);
    EXPECT_EQ(out[1], 0x10 * 256 - 100);
}

TEST(Mixer, SumsClipAtSixteenBits) {
    auto mixer = AudioMixer::Create(8000);
    std::vector<std::unique_ptr<AudioBuffer>> loud;
    // Three samples of 30000 sum to 90000, which must saturate at 32767 rather than wrap.
    const std::vector<int16_t> pcm(8, 30000);
    for (int i = 0; i < 3; ++i) {
        loud.push_back(mixer->CreateBuffer({1, 8000, 16}, 16, 0));
        Fill(*loud.back(), 0, pcm.data(), 16);
        loud.back()->Play(true);
    }
    EXPECT_EQ(Render(*mixer, 2)[0], 32767);
}

TEST(Mixer, LockWrapsInTwoPiecesAndDuplicatesShareThePcm) {
    auto mixer = AudioMixer::Create(8000);
    auto buffer = mixer->CreateBuffer({1, 8000, 8}, 16, platform::kAudioCtrlVolume);
    AudioLock lock;
    // In a 16-byte buffer, locking 8 bytes at offset 12 gives bytes 12–15 and then 0–3. While that
    // lock is held, a second Lock is refused.
    ASSERT_TRUE(buffer->Lock(12, 8, &lock));
    EXPECT_EQ(lock.firstBytes, 4u);
    EXPECT_EQ(lock.secondBytes, 4u);
    EXPECT_EQ(lock.first[0], 0x80);  // a new 8-bit buffer holds silence
    AudioLock second;
    EXPECT_FALSE(buffer->Lock(0, 4, &second));  // one lock at a time
    std::memset(lock.first, 0xA0, 4);
    std::memset(lock.second, 0xB0, 4);
    ASSERT_TRUE(buffer->Unlock(lock));

    // The duplicate starts stopped with the same size, and it sees the bytes written before it was
    // made: 0xB0 at 0–3, untouched 0x80 at 4, and 0xA0 at 12–15.
    auto copy = buffer->Duplicate();
    EXPECT_EQ(copy->Size(), 16u);
    EXPECT_FALSE(copy->IsPlaying());
    ASSERT_TRUE(copy->Lock(0, 16, &lock));
    EXPECT_EQ(lock.first[0], 0xB0);
    EXPECT_EQ(lock.first[4], 0x80);
    EXPECT_EQ(lock.first[15], 0xA0);
    ASSERT_TRUE(copy->Unlock(lock));
    copy->SetPlayPosition(12);
    copy->Play(false);
    // From position 12 the first sample is 0xA0 - 0x80 = 0x20, scaled to 0x20 × 256.
    EXPECT_EQ(Render(*mixer, 1)[0], 0x20 * 256);
    EXPECT_EQ(buffer->PlayPosition(), 0u);  // the original keeps its own position
}

TEST(Mixer, ControlsAreRefusedWithoutTheirFlagOrOutOfRange) {
    auto mixer = AudioMixer::Create(8000);
    // Without their flags, all three setters fail.
    auto none = mixer->CreateBuffer({1, 8000, 16}, 16, 0);
    EXPECT_FALSE(none->SetVolume(-100));
    EXPECT_FALSE(none->SetPan(100));
    EXPECT_FALSE(none->SetFrequency(11025));
    auto all = mixer->CreateBuffer({1, 8000, 16}, 16, kAll);
    // Accepted ranges are volume -10000..0, pan up to ±10000 and frequency 100..100000. A refused
    // value leaves the stored one unchanged, as the getters show.
    EXPECT_TRUE(all->SetVolume(-10000));
    EXPECT_FALSE(all->SetVolume(1));
    EXPECT_FALSE(all->SetVolume(-10001));
    EXPECT_TRUE(all->SetPan(10000));
    EXPECT_FALSE(all->SetPan(10001));
    EXPECT_TRUE(all->SetFrequency(100));
    EXPECT_FALSE(all->SetFrequency(99));
    EXPECT_FALSE(all->SetFrequency(100001));
    EXPECT_EQ(all->Frequency(), 100u);
    EXPECT_EQ(all->Volume(), -10000);
    EXPECT_EQ(all->Pan(), 10000);
}

TEST(Mixer, BadFormatsAndSizesGiveNoBuffer) {
    auto mixer = AudioMixer::Create(8000);
    // Refused cases are three channels, 12-bit samples, rate 0, and a size of 3 bytes, which is
    // less than one 4-byte stereo 16-bit frame. A mixer of rate 0 is refused too.
    EXPECT_EQ(mixer->CreateBuffer({3, 8000, 16}, 64, 0), nullptr);
    EXPECT_EQ(mixer->CreateBuffer({1, 8000, 12}, 64, 0), nullptr);
    EXPECT_EQ(mixer->CreateBuffer({1, 0, 16}, 64, 0), nullptr);
    EXPECT_EQ(mixer->CreateBuffer({2, 8000, 16}, 3, 0), nullptr);
    EXPECT_EQ(AudioMixer::Create(0), nullptr);
}

TEST(Mixer, SourcesAreMixedAfterTheBuffers) {
    struct Dc : platform::AudioSource {
        // The source adds into the float mix, so its 500 appears unchanged in the output; index 3
        // is the right sample of frame 1.
        void Mix(float* stereo, size_t frames) override {
            for (size_t i = 0; i < frames * 2; ++i) stereo[i] += 500.0f;
        }
    } dc;
    auto mixer = AudioMixer::Create(8000);
    mixer->AddSource(&dc);
    EXPECT_EQ(Render(*mixer, 2)[3], 500);
    mixer->RemoveSource(&dc);
    EXPECT_EQ(Render(*mixer, 2)[3], 0);
}

TEST(Mixer, DestroyedBufferLeavesTheMix) {
    auto mixer = AudioMixer::Create(8000);
    {
        // Destroying a playing buffer removes it from the playing count and from the mix with no
        // explicit Stop.
        auto tone = Tone(*mixer, 8000, 500, 1000, 16);
        tone->Play(true);
        EXPECT_EQ(mixer->PlayingCount(), 1u);
    }
    EXPECT_EQ(mixer->PlayingCount(), 0u);
    EXPECT_EQ(Rms(Render(*mixer, 100), 0), 0.0);
}

namespace {

// While a source is inside Mix on the rendering thread, every buffer member still answers: the
// game never waits for a synthesiser. A source that is being mixed is waited for by RemoveSource.
TEST(Mixer, ASourceIsMixedOutsideTheBufferLock) {
    // Blocks inside Mix until the main thread sets `released`. It first marks `inside` and
    // notifies, so the main thread knows the rendering thread is in Mix.
    struct Slow : platform::AudioSource {
        std::mutex lock;
        std::condition_variable changed;
        bool inside = false;
        bool released = false;
        bool timedOut = false;
        void Mix(float*, size_t) override {
            std::unique_lock guard(lock);
            inside = true;
            changed.notify_all();
            // Bounded so that a mixer holding its buffer lock here fails the test, not hangs it.
            timedOut = !changed.wait_for(guard, std::chrono::seconds(10), [&] { return released; });
        }
    } slow;
    auto mixer = AudioMixer::Create(8000);
    auto tone = Tone(*mixer, 8000, 500, 1000, 16);
    mixer->AddSource(&slow);
    std::thread render([&] { Render(*mixer, 64); });
    {
        std::unique_lock guard(slow.lock);
        // Once this wait returns, the rendering thread is inside Mix. The calls below must
        // complete without it leaving.
        slow.changed.wait(guard, [&] { return slow.inside; });
    }
    EXPECT_TRUE(tone->SetVolume(-600));
    EXPECT_TRUE(tone->Play(true));
    EXPECT_EQ(mixer->PlayingCount(), 1u);
    {
        std::lock_guard guard(slow.lock);
        slow.released = true;
        slow.changed.notify_all();
    }
    // The source is released before RemoveSource, because RemoveSource waits for a Mix in progress
    // to return.
    mixer->RemoveSource(&slow);
    render.join();
    EXPECT_FALSE(slow.timedOut);
    // The tone started during the blocked render is now in the mix, at the lowered volume.
    EXPECT_GT(Rms(Render(*mixer, 64), 0), 0.0);
}

// A capture whose file stops taking bytes (a pipe nobody reads, as a stalled disk) holds at most
// two seconds of sound while the mix goes on; what comes on top is dropped and the capture says
// so when closed. A file that keeps up keeps everything.
TEST(MixerCapture, AStalledFileHoldsAtMostTwoSecondsQueued) {
    constexpr uint32_t kRate = 44100;
    // kLimit is the queue bound in frames: 44100 × kMaxQueuedSeconds.
    constexpr size_t kBlock = 441, kLimit = size_t(kRate) * platform::MixerCapture::kMaxQueuedSeconds;
    const std::vector<int16_t> block(2 * kBlock, 1000);
    const std::string dir = testenv::MakeTempDir("capture");
    {
        platform::MixerCapture capture;
        ASSERT_TRUE(capture.Open(dir + "/kept.wav", kRate, 2));
        // One second pushed to a regular file: Close succeeds and nothing is dropped.
        for (size_t pushed = 0; pushed < kRate; pushed += kBlock) capture.Push(block.data(), kBlock);
        EXPECT_TRUE(capture.Close());
        EXPECT_EQ(capture.DroppedFrames(), 0u);
    }
    const std::string pipe = dir + "/stalled.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The read end is opened non-blocking first, because opening a FIFO for writing blocks until a
    // reader exists. Nobody reads from it, so the pipe soon fills.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    platform::MixerCapture capture;
    ASSERT_TRUE(capture.Open(pipe, kRate, 2));
    for (size_t pushed = 0; pushed < 10 * kRate; pushed += kBlock) {
        capture.Push(block.data(), kBlock);
        ASSERT_LE(capture.QueuedFrames(), kLimit) << "after " << pushed << " frames";
    }
    // Ten seconds pushed, with at most two queued and what the pipe's own buffer absorbed, leave
    // more than seven seconds dropped.
    EXPECT_GT(capture.DroppedFrames(), 7 * size_t(kRate));
    // The reader wakes: the queue drains and the capture ends, reporting what it dropped.
    fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    std::thread drain([reader] {
        char bytes[65536];
        while (read(reader, bytes, sizeof bytes) > 0) {
        }
    });
    // Close reports false because frames were dropped, even though the remaining queue was written
    // out.
    EXPECT_FALSE(capture.Close());
    drain.join();
    close(reader);
    EXPECT_EQ(capture.QueuedFrames(), 0u);
}

// A file that refuses the samples (a full disk) loses them as a stalled one does: the capture
// counts them and its close reports the failure instead of a complete file.
TEST(MixerCapture, SamplesTheFileRefusesAreCountedAsLost) {
    constexpr uint32_t kRate = 44100;
    constexpr size_t kBlock = 441;
    const std::vector<int16_t> block(2 * kBlock, 1000);
    platform::MixerCapture capture;
    // Writes to /dev/full fail with no space, so samples are lost and Close fails.
    ASSERT_TRUE(capture.Open("/dev/full", kRate, 2));
    for (size_t pushed = 0; pushed < kRate; pushed += kBlock) capture.Push(block.data(), kBlock);
    EXPECT_FALSE(capture.Close());
    EXPECT_GT(capture.DroppedFrames(), 0u);
}

}  // namespace
