// The audio output, the WAV sink and the service timer around the mixer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/AudioWavSink.h"
#include "platform/Clock.h"
#include "platform/ClockDrivenAudio.h"
#include "platform/MessageQueue.h"
#include "platform/ServiceTimer.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/support/TestEnv.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector, so the
// size checks after it fail instead of reading past the end.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Little-endian 32-bit read, as WAV header fields are stored: bytes 44 AC 00 00 give 0xAC44 =
// 44100. The top byte is widened first so that a byte of 0x80 or more is not shifted into the sign
// bit of an int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Runs a test body on the SDL back-end and puts the test back-end back afterwards.
struct SdlBackend {
    // The destructor restores the headless back-end even when an ASSERT or GTEST_SKIP returns
    // early from the test body.
    SdlBackend() { platform::UseSdlBackend(); }
    ~SdlBackend() { platform::UseHeadlessBackend(); }
};

}  // namespace

// No output is open before the test, and a second open hands back the same pulled mixer.
TEST(MixerOutput, TestBackendSharesOnePulledMixer) {
    ASSERT_FALSE(platform::AudioOutputOpen());
    auto a = platform::OpenAudioOutput();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(platform::OpenAudioOutput(), a);
    EXPECT_TRUE(platform::PulledAudioOn());
    auto buffer = a->CreateBuffer({2, 44100, 16}, 4000, 0);
    buffer->Play(true);
    std::vector<int16_t> out(200);
    // `out` holds 100 interleaved stereo 16-bit frames, so one pull moves the buffer by 100 × 4 =
    // 400 bytes.
    EXPECT_TRUE(platform::PullAudio(out.data(), 100));
    EXPECT_EQ(buffer->PlayPosition(), 400u);  // moves only when pulled
    // Dropping the output pointer does not close the mixer while a buffer still refers to it;
    // releasing the last buffer closes it, and pulls then fail.
    a.reset();
    EXPECT_TRUE(platform::AudioOutputOpen());  // the buffer keeps the mixer, not the output
    buffer.reset();
    EXPECT_FALSE(platform::AudioOutputOpen());
    EXPECT_FALSE(platform::PullAudio(out.data(), 100));
}

TEST(MixerOutput, NoDeviceGivesNoOutput) {
    // This simulates a missing device. It is restored at the end, and an EXPECT failure does not
    // skip that line.
    platform::SetPulledAudioAvailable(false);
    EXPECT_EQ(platform::OpenAudioOutput(), nullptr);
    platform::SetPulledAudioAvailable(true);
    EXPECT_NE(platform::OpenAudioOutput(), nullptr);
}

TEST(MixerOutput, SdlOutputPlaysOrFailsCleanly) {
    SdlBackend sdl;
    // With the dummy driver the device opens and its callback runs in real time; without any
    // driver it fails and the caller goes on silently. Both are correct.
    auto mixer = platform::OpenAudioOutput();
    if (!mixer) GTEST_SKIP() << "no SDL audio device here";
    // 176400 bytes is one second of 44100 Hz stereo 16-bit sound.
    auto buffer = mixer->CreateBuffer({2, 44100, 16}, 176400, 0);
    buffer->Play(true);
    // Polls up to 400 × 5 ms, about two seconds, and stops as soon as the device callback has
    // moved the position off zero.
    for (int i = 0; i < 400 && buffer->PlayPosition() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(buffer->PlayPosition(), 0u);
}

TEST(MixerOutput, SdlOutputWithoutADriverFails) {
    SdlBackend sdl;
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer returned by getenv.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(platform::OpenAudioOutput(), nullptr);
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(MixerOutput, CaptureWritesWhatWasPulled) {
    const std::string path = testenv::MakeTempDir("capture") + "/mix.wav";
    auto mixer = platform::OpenAudioOutput();
    // A mono 16-bit buffer of 2000 bytes holds 1000 frames, and sample i is set to i.
    auto buffer = mixer->CreateBuffer({1, 44100, 16}, 2000, 0);
    platform::AudioLock lock;
    ASSERT_TRUE(buffer->Lock(0, 2000, &lock));
    for (uint32_t i = 0; i < 1000; ++i) reinterpret_cast<int16_t*>(lock.first)[i] = int16_t(i);
    buffer->Unlock(lock);
    // It plays once, so the last 500 of the 1500 pulled frames are silence, yet all 1500 are
    // captured.
    buffer->Play(false);
    ASSERT_TRUE(platform::StartAudioCapture(path));
    std::vector<int16_t> out(2 * 1500);
    platform::PullAudio(out.data(), 1500);
    platform::StopAudioCapture();
    const auto file = ReadAll(path);
    // The expected size is the 44-byte WAV header plus 1500 stereo frames of 4 bytes. Offset 24
    // holds the sample rate and offset 40 the data size.
    ASSERT_EQ(file.size(), 44u + 1500 * 4);
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    EXPECT_EQ(U32(file, 24), 44100u);
    EXPECT_EQ(U32(file, 40), 1500u * 4);
    // The mono sample 7 must appear as the low byte of both the left and the right sample of frame
    // 7.
    EXPECT_EQ(file[44 + 4 * 7], 7);  // left of frame 7
    EXPECT_EQ(file[44 + 4 * 7 + 2], 7);
}

// With clock-driven audio a wait for messages renders the time it passes, as an advance of the
// clock does: a capture taken across a test's frames holds all they played.
TEST(MixerOutput, AWaitForMessagesRendersTheTimeItPasses) {
    // The virtual clock is switched on before clock-driven audio and off after it.
    platform::UseVirtualClock(true);
    platform::UseClockDrivenAudio(true);
    auto mixer = platform::OpenAudioOutput();
    ASSERT_NE(mixer, nullptr);
    auto buffer = mixer->CreateBuffer({2, 44100, 16}, 176400, 0);
    buffer->Play(true);
    platform::AdvanceVirtualClock(50);
    EXPECT_FALSE(platform::WaitForMessage(platform::TimeGetTime() + 100));
    // Both the 50 ms advance and the 100 ms wait are rendered: 150 ms × 44.1 frames/ms × 4 bytes =
    // 26460 bytes.
    EXPECT_EQ(buffer->PlayPosition(), 150u * 441 / 10 * 4);
    platform::UseClockDrivenAudio(false);
    platform::UseVirtualClock(false);
}

TEST(MixerOutput, WavSinkRefusesBadSettingsAndPaths) {
    platform::AudioWavSink sink;
    // The sink refuses a zero rate, three channels and a missing directory; Write on a sink that
    // never opened fails too.
    EXPECT_FALSE(sink.Open(testenv::Home() + "/x.wav", 0, 2));
    EXPECT_FALSE(sink.Open(testenv::Home() + "/x.wav", 44100, 3));
    EXPECT_FALSE(sink.Open(testenv::Home() + "/no/such/dir/x.wav", 44100, 2));
    EXPECT_FALSE(sink.Write(nullptr, 0));
    const std::string path = testenv::Home() + "/mono.wav";
    ASSERT_TRUE(sink.Open(path, 8000, 1));
    const int16_t s[3] = {1, -2, 3};
    ASSERT_TRUE(sink.Write(s, 3));
    ASSERT_TRUE(sink.Close());
    const auto file = ReadAll(path);
    // Three mono samples are 6 data bytes, giving 44 + 6 = 50. The RIFF size at offset 4 excludes
    // its first 8 bytes (42), and byte 46 is the low byte of -2, which is 0xFFFE.
    ASSERT_EQ(file.size(), 50u);
    EXPECT_EQ(U32(file, 4), 42u);
    EXPECT_EQ(file[46], 0xFE);
}

TEST(MixerOutput, ManualTimersTickOnlyWhenAsked) {
    int a = 0, b = 0;
    // On the headless back-end the timers are manual: each TickServiceTimers call runs each live
    // timer once, and resetting a timer removes it from the count.
    auto first = platform::ServiceTimer::Start(50, [&] { ++a; });
    auto second = platform::ServiceTimer::Start(50, [&] { ++b; });
    EXPECT_EQ(platform::ManualServiceTimerCount(), 2);
    platform::TickServiceTimers();
    platform::TickServiceTimers();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    first.reset();
    platform::TickServiceTimers();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    second.reset();
    EXPECT_EQ(platform::ManualServiceTimerCount(), 0);
    // A period of zero gives no timer.
    EXPECT_EQ(platform::ServiceTimer::Start(0, [] {}), nullptr);
}

TEST(MixerOutput, ThreadTimerTicksAndStopsForGood) {
    SdlBackend sdl;
    std::atomic<int> ticks{0};
    // On the SDL back-end the timer runs on its own thread, so none is registered as manual and
    // the counter must be atomic.
    auto timer = platform::ServiceTimer::Start(2, [&] { ++ticks; });
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(platform::ManualServiceTimerCount(), 0);
    // Waits up to about two seconds for three ticks.
    for (int i = 0; i < 2000 && ticks < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(ticks.load(), 3);
    timer.reset();
    const int after = ticks;
    // After reset, no tick may arrive during the next 10 ms, so the callback has stopped for good.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ticks.load(), after);
}
