/*
 * Tests the DirectSound streaming device on the headless pulled output. Each test writes wave
 * files into the fixture folder and starts them with GKSoundPlay. It then alternates pulling mixed
 * stereo 16-bit frames with ticking the service timers, which refill each streaming voice's ring
 * from its file. Run performs that alternation, and Voice reaches a voice's state directly to
 * check its cursors, byte counts and flags. The cases cover priming, refill sizes, exact and
 * looping playback of PCM, packed and IMA ADPCM files, end of stream, refusal of malformed files,
 * cut-off, suspend, the lock byte, voice stealing, device destruction under a racing timer thread,
 * volume members and the SDL back end.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <thread>

#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKFileSource.h"
#include "core/GKMemory.h"
#include "core/GKVolumeWriter.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "sound/GKAdpcmConverter.h"
#include "sound/GKSoundDeviceDirect.h"
#include "tests/sound/GKSoundDeviceDirectFixture.h"
#include "tests/sound/ImaFixture.h"

namespace {

constexpr size_t kTickFrames = 1102;  // about 50 ms at 22,050 Hz

// Turns `count` raw 16-bit sample byte pairs into signed values.
std::vector<int16_t> Samples(const uint8_t* bytes, size_t count) {
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = int16_t(GKGetU16(bytes + 2 * i));
    return out;
}

// A RIFF wave of IMA ADPCM blocks (format 0x11, 4 bits) with a "fact" chunk before its data.
std::vector<uint8_t> ImaWave(uint16_t channels, uint32_t rate, uint16_t blockAlign,
                             const std::vector<uint8_t>& data) {
    // 60 header bytes: the RIFF header, the fmt chunk header and its 20-byte body, an 8-byte fact
    // chunk whose sample count stays zero, and the data chunk header.
    uint8_t h[12 + 8 + 20 + 12 + 8] = {};
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own first 8 bytes.
    GKPutU32(h + 4, uint32_t(sizeof h + data.size() - 8));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    GKPutU32(h + 16, 20);
    GKPutU16(h + 20, 0x11);
    GKPutU16(h + 22, channels);
    GKPutU32(h + 24, rate);
    GKPutU32(h + 28, rate * blockAlign / 1000);
    GKPutU16(h + 32, blockAlign);
    GKPutU16(h + 34, 4);
    GKPutU16(h + 36, 2);
    // Samples per block come from the alignment: mono 256 gives (256 - 4) * 2 / 1 + 1 = 505.
    GKPutU16(h + 38, uint16_t((blockAlign - 4 * channels) * 2 / channels + 1));
    std::memcpy(h + 40, "fact", 4);
    GKPutU32(h + 44, 4);
    std::memcpy(h + 52, "data", 4);
    GKPutU32(h + 56, uint32_t(data.size()));
    std::vector<uint8_t> w(sizeof h + data.size());
    std::copy(std::begin(h), std::end(h), w.begin());
    std::copy(data.begin(), data.end(), w.begin() + sizeof h);
    return w;
}

class DirectStreamTest : public DirectSoundTest {
protected:
    void SetUp() override {
        DirectSoundTest::SetUp();
        // Every test begins with stream device 999 already created.
        ASSERT_TRUE(GKCreateDirectSoundStreamDevice(999, 999, nullptr));
    }
    // Pulls `ticks` periods of audio, servicing the streams after each, as the threads would.
    std::vector<int16_t> Run(int ticks, size_t frames = kTickFrames) {
        std::vector<int16_t> all;
        for (int i = 0; i < ticks; ++i) {
            auto out = Pull(frames);
            all.insert(all.end(), out.begin(), out.end());
            // Each tick follows its pull, so the refill sees the frames just played.
            platform::TickServiceTimers();
        }
        return all;
    }
};

TEST_F(DirectStreamTest, PrimesHalfASecondThenRefillsWhatWasPlayedPlusAQuarter) {
    WriteWave(1000, wavefixture::Sine16(2, 22050, 44100, 300));  // 88,200 bytes a second
    GKSoundHandle h = GKSoundPlay(1000, 0, 0, 0, -1, 0);
    ASSERT_NE(h, 0u);
    GKSoundVoice& v = Voice(h);
    EXPECT_EQ(v.state, GKVoiceStreaming);
    // Priming writes half a second of the file: 44,100 of its 176,400 bytes.
    EXPECT_EQ(v.writeCursor, 44100u);
    EXPECT_EQ(v.bytesLeft, 176400 - 44100);
    Pull(2000);  // 8,000 bytes
    platform::TickServiceTimers();
    EXPECT_EQ(v.writeCursor, 54100u);  // 10,000 written
    Pull(750);                         // 3,000 bytes: 3,750 is below the smallest refill
    platform::TickServiceTimers();
    EXPECT_EQ(v.writeCursor, 54100u);
    Pull(750);  // 6,000 since the last refill: 7,500
    platform::TickServiceTimers();
    EXPECT_EQ(v.writeCursor, 61600u);
    EXPECT_EQ(GKSoundIsPlaying(1000), 1);
}

TEST_F(DirectStreamTest, PlaysTheFileExactly) {
    auto wave = wavefixture::Sine16(2, 22050, 30000, 440);
    WriteWave(1001, wave);
    ASSERT_NE(GKSoundPlay(1001, 0, 0, 0, -1, 0), 0u);
    // 20 ticks give 22,040 frames. The first 40,000 samples, 20,000 frames, must match the file's
    // data exactly.
    auto out = Run(20);
    auto expected = Samples(wave.data() + 44, 60000);
    ASSERT_GE(out.size(), expected.size() / 2);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 40000, expected.begin()));
}

TEST_F(DirectStreamTest, EndOfStreamWritesSilenceThenPlaysOutAndIsReaped) {
    auto wave = wavefixture::Sine16(2, 22050, 7500, 440);  // 30,000 bytes, inside the first refill
    WriteWave(1002, wave);
    GKSoundHandle h = GKSoundPlay(1002, 0, 0, 0, -1, 0);
    ASSERT_NE(h, 0u);
    GKSoundVoice& v = Voice(h);
    EXPECT_EQ(v.streamFile, nullptr);  // all data written: the file is closed
    EXPECT_EQ(v.bytesLeft, 44100);     // what the ring holds still to play
    EXPECT_EQ(v.state, GKVoiceStreaming);
    int ticks = 0;
    std::vector<int16_t> out;
    // Ticks until the voice leaves the streaming state, with at most 40 ticks so the test cannot
    // hang.
    while (v.state == GKVoiceStreaming && ticks < 40) {
        auto part = Run(1);
        out.insert(out.end(), part.begin(), part.end());
        ++ticks;
    }
    EXPECT_EQ(v.state, GKVoiceStreamPlayed);
    // The 44,100 bytes in the ring, 11,025 frames, all played before the state changed.
    EXPECT_GE(out.size() / 2, 11025u);
    auto expected = Samples(wave.data() + 44, 15000);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    // Past the file's 15,000 samples, the ring holds the silence written at end of stream.
    for (size_t i = 15000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_TRUE(v.InUse());  // until the reaper of the next update sees state 2
    GKSoundUpdate();
    EXPECT_FALSE(v.InUse());
    EXPECT_EQ(GKSoundIsPlaying(1002), 0);
    // Reaping also drops the stream's entry from the sample table.
    for (const GKSoundSample& s : GKSoundDirect().samples) EXPECT_NE(s.id, 1002u);
}

TEST_F(DirectStreamTest, LoopingStreamsRepeatTheWholeFileDecode) {
    // 5,000 frames (20,000 bytes) loop several times inside one refill and across refills.
    auto pcm = wavefixture::Sine16(2, 22050, 5000, 523, 9000);
    size_t packedSize = 0;
    uint8_t* packed = GKSound::Compress(pcm.data(), pcm.size(), &packedSize);
    ASSERT_NE(packed, nullptr);
    WriteWave(1003, pcm);
    // 1003 holds the plain PCM and 1004 the same sound packed by Compress.
    WriteWave(1004, std::vector<uint8_t>(packed, packed + packedSize));
    GKFree(packed);
    for (uint32_t id : {1003u, 1004u}) {
        SCOPED_TRACE(id);
        // Reading each file back gives the reference samples. For 1004 these are the decoded
        // packing, not the original PCM.
        uint8_t* image = GKSound::ReadWave(GKSoundFileName(id, ".wav").c_str(), false);
        ASSERT_NE(image, nullptr);
        const auto whole = Samples(image + 44, 10000);
        GKFree(image);
        GKSoundHandle h = GKSoundPlay(id, 0, GKSoundLoop, 0, -1, 0);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(Voice(h).compressed, id == 1004);
        auto out = Run(40);  // 44,080 frames: almost nine passes
        // The output wraps at 10,000 samples, so each pass replays the decode from its first
        // frame.
        for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], whole[i % whole.size()]) << i;
        EXPECT_EQ(GKSoundIsPlaying(id), 1);
        GKSoundStop(id);
        EXPECT_FALSE(Voice(h).InUse());
    }
}

TEST_F(DirectStreamTest, ImaAdpcmWavesPlayAsSixteenBitPcm) {
    std::vector<uint8_t> blocks;
    for (int b = 0; b < 6; ++b) {
        std::vector<uint8_t> block(256);
        // Each block header gets its own predictor and index, so every block decodes from a
        // different starting state.
        GKPutU16(block.data(), uint16_t(int16_t(1000 * b - 2000)));
        block[2] = uint8_t(20 + b);
        // Data bytes follow a fixed pattern so that a spread of codes is decoded.
        for (size_t i = 4; i < block.size(); ++i) block[i] = uint8_t(i * 37 + b * 11);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    WriteWave(1005, ImaWave(1, 22050, 256, blocks));
    GKAdpcmConverter reference;
    // An ImaWave with no data supplies the fmt body at offset 20 for the reference converter.
    std::vector<uint8_t> fmt(ImaWave(1, 22050, 256, {}));
    ASSERT_TRUE(reference.Open(fmt.data() + 20, 20));
    std::vector<uint8_t> pcm(reference.PcmSize(uint32_t(blocks.size())));
    // Six blocks of 505 samples, 2 bytes each.
    ASSERT_EQ(pcm.size(), 6u * 505 * 2);
    ASSERT_EQ(reference.Convert(blocks.data(), uint32_t(blocks.size()), pcm.data(), uint32_t(pcm.size())),
              pcm.size());

    GKSoundHandle h = GKSoundPlay(1005, 0, 0, 0, -1, 0);
    ASSERT_NE(h, 0u);
    // The stream buffer is 16-bit even though the file holds 4-bit codes.
    EXPECT_EQ(Voice(h).buffer->Format().bitsPerSample, 16);
    auto out = Run(8);
    const auto expected = Samples(pcm.data(), pcm.size() / 2);
    for (size_t i = 0; i < expected.size(); ++i) {
        // The mono stream reaches both output channels with the same value.
        ASSERT_EQ(out[2 * i], expected[i]) << i;
        ASSERT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    // After the 3,030 decoded samples the output is silent.
    for (size_t i = expected.size() * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(DirectStreamTest, MalformedStreamsAreRefused) {
    auto ima = ImaWave(1, 22050, 256, std::vector<uint8_t>(512, 0x11));
    auto noData = ima;
    // Each copy breaks one thing: the data chunk is renamed, or the fmt or fact chunk size runs
    // past the file's end. The others have 3-bit codes, a PCM rate of 0, a data size beyond the
    // 4,000 bytes present, a file cut short of its headers, or a single byte.
    std::memcpy(noData.data() + 52, "junk", 4);
    auto hugeFormat = ima;
    GKPutU32(hugeFormat.data() + 16, 0x7FFFFFF0);
    auto chunkPastEnd = ima;
    GKPutU32(chunkPastEnd.data() + 44, 0x7FFFFFF0);
    auto threeBits = ima;
    GKPutU16(threeBits.data() + 34, 3);
    auto rateZero = wavefixture::Sine16(1, 22050, 100, 440);
    GKPutU32(rateZero.data() + 24, 0);
    auto dataPastEnd = wavefixture::Sine16(2, 22050, 1000, 440);
    GKPutU32(dataPastEnd.data() + 40, 400000);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no data chunk", noData},
        {"format chunk past the end", hugeFormat},
        {"chunk past the end", chunkPastEnd},
        {"3-bit ADPCM", threeBits},
        {"rate 0", rateZero},
        {"data size past the end", dataPastEnd},
        {"shorter than a header", std::vector<uint8_t>(ima.begin(), ima.begin() + 30)},
        {"one byte", {0x52}},
    };
    // A fresh id for each case keeps every file separate.
    uint32_t id = 1100;
    for (const Case& c : cases) {
        WriteWave(id, c.bytes);
        EXPECT_EQ(GKSoundPlay(id, 0, 0, 0, -1, 0), 0u) << c.what;
        ++id;
    }
    // A refused stream leaves no voice in use.
    for (const GKSoundVoice& v : GKSoundDirect().voices) EXPECT_FALSE(v.InUse());
}

TEST_F(DirectStreamTest, CutOffSuspendAndTheLockByte) {
    WriteWave(1006, wavefixture::Sine16(2, 22050, 22050, 440));
    EXPECT_EQ(GKSoundPlay(1006, 0, 0, 0, 14, 0), 0u);  // 51 dB
    GKSoundHandle h = GKSoundPlay(1006, 0, 0, 0, 15, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Voice(h).buffer->Volume(), -5000);
    // The timer leaves a voice alone while the other thread holds its lock byte.
    GKSoundVoice& v = Voice(h);
    const uint32_t cursor = v.writeCursor;
    v.lockByte = 1;
    Run(2);
    // Two ticks passed while the byte was set, and the cursor did not move.
    EXPECT_EQ(v.writeCursor, cursor);
    v.lockByte = 0;
    Run(1);
    EXPECT_GT(v.writeCursor, cursor);
    // With every device suspended the timer is stopped and streams do not start.
    EXPECT_EQ(GKSoundSuspend(999, 1), 1);
    EXPECT_EQ(platform::ManualServiceTimerCount(), 0);
    EXPECT_EQ(GKSoundDirect().timer, nullptr);
    EXPECT_EQ(GKSoundPlay(1006, 0, 0, 0, -1, 0), 0u);
    // Resuming returns 0, and streams can start again.
    EXPECT_EQ(GKSoundSuspend(999, 0), 0);
    EXPECT_NE(GKSoundPlay(1006, 0, 0, 0, -1, 0), 0u);
    EXPECT_STREQ(GKSoundGetName(999), "DirectSound Streaming audio device");
}

TEST_F(DirectStreamTest, AnEffectMayTakeTheMusicVoice) {
    // Music plays at priority 0; with every other voice busy, an effect of priority 0 or more
    // takes the last lowest voice, which can be the music's.
    ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 999, nullptr, 0));
    WriteWave(1007, wavefixture::Sine16(2, 22050, 22050, 440));
    for (uint32_t id = 3001; id <= 3016; ++id) WriteWave(id, Level8(0x90));
    // Fifteen looping effects take the other voices, so the music lands in voice 15, as its handle
    // shows.
    for (uint32_t id = 3001; id <= 3015; ++id) ASSERT_NE(GKSoundPlay(id, 1, GKSoundLoop, 0, 100, 0), 0u);
    GKSoundHandle music = GKSoundPlay(1007, 0, GKSoundLoop, 0, -1, 0);
    ASSERT_EQ(music, kSoundHandleBit | 15u);
    // The last effect gets the music's handle, and the music is no longer playing.
    EXPECT_EQ(GKSoundPlay(3016, 0, 0, 0, 100, 0), kSoundHandleBit | 15u);
    EXPECT_EQ(GKSoundIsPlaying(1007), 0);
}

TEST_F(DirectStreamTest, DestroyingTheStreamDeviceEndsItsVoices) {
    ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 999, nullptr, 0));
    WriteWave(1008, wavefixture::Sine16(2, 22050, 22050, 440));
    GKSoundHandle h = GKSoundPlay(1008, 0, GKSoundLoop, 0, -1, 0);
    ASSERT_NE(h, 0u);
    // While it plays, the stream voice belongs to device 999.
    EXPECT_EQ(Voice(h).device, GKSoundFindDevice(999));
    GKSoundFindDevice(999)->Destroy();
    EXPECT_FALSE(Voice(h).InUse());
    EXPECT_EQ(Voice(h).device, nullptr);
    Run(2);  // the timer finds nothing to service
    // With its voice freed, the output stays silent.
    EXPECT_EQ(Rms(Pull(1000), 0), 0.0);
}

TEST_F(DirectStreamTest, TheServiceThreadNeverMeetsADestroyedDevice) {
    // The timer ticks on its own thread while the main thread creates, plays and destroys
    // stream devices; voices reach their device under the lock only.
    WriteWave(1009, wavefixture::Sine16(2, 22050, 22050, 440));
    ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 10, nullptr, 0));  // keeps the output open
    // Destroying the fixture's stream device first lets each pass of the loop create it anew.
    GKSoundFindDevice(999)->Destroy();
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        while (!stop) {
            // Calls the timer procedure directly and as often as it can, so it races with create,
            // play and destroy.
            GKSoundTimerProc();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(GKCreateDirectSoundStreamDevice(999, 999, nullptr));
        ASSERT_NE(GKSoundPlay(1009, 0, GKSoundLoop, 0, -1, 0), 0u);
        Pull(3000);
        GKSoundFindDevice(999)->Destroy();
    }
    stop = true;
    timer.join();
    // After the last destroy, no voice is left in use.
    for (const GKSoundVoice& v : GKSoundDirect().voices) EXPECT_FALSE(v.InUse());
}

}  // namespace

namespace {

TEST_F(DirectStreamTest, AVolumeMemberIsStreamedInPlace) {
    auto wave = wavefixture::Sine16(2, 22050, 6000, 440);
    // A 100-byte filler member sits ahead of the wave, so the wave starts at an offset inside the
    // volume file.
    std::vector<GKVolumeMember> members = {{"sx_0999.wav", std::vector<uint8_t>(100, 7)},
                                           {"sx_1010.wav", wave}};
    ASSERT_TRUE(GKWriteVolume("Music.gkv", members, GKVolumeWriteOptions())) << GKLastErrorText();
    // Sound 1010 is found through this source. No loose file for it is written.
    ASSERT_TRUE(GKAddSource((dir + "/Music.gkv").c_str(), 0));
    GKSoundHandle h = GKSoundPlay(1010, 0, GKSoundLoop, 0, -1, 0);
    ASSERT_NE(h, 0u);
    auto out = Run(12);
    const auto expected = Samples(wave.data() + 44, 12000);
    // 6,000 frames are 12,000 samples, and 12 ticks run past them, so the loop wraps.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i % expected.size()]) << i;
    GKSoundStop(1010);
    // Removes the volume source so later tests do not see it.
    GKResetFileSources();
}

TEST_F(DirectStreamTest, RealTimeOutputAndServiceThreadRefillTheRing) {
    // The SDL back-end: the mixer runs in the audio callback and the timer on its own thread.
    // Where SDL has no audio device the device is not created and the game goes on silently.
    GKSoundDestroyAll();
    // Leaves the pulled, virtual-clock setup so the real audio callback and the timer thread drive
    // the mix.
    platform::UsePulledAudio(false);
    platform::UseSdlBackend();
    platform::UseVirtualClock(false);
    WriteWave(1011, wavefixture::Sine16(2, 22050, 44100, 440));
    const bool created = GKCreateDirectSoundStreamDevice(999, 999, nullptr);
    if (created) {
        GKSoundHandle h = GKSoundPlay(1011, 0, 0, 0, -1, 0);
        ASSERT_NE(h, 0u);
        const GKSoundVoice& v = Voice(h);
        auto refilled = [&] {
            std::lock_guard guard(GKSoundLock());
            return v.lastPlayCursor > 0;  // a tick of the service thread refilled after playing
        };
        // Polls up to 400 times, 5 ms apart: about two seconds of real time.
        for (int i = 0; i < 400 && !refilled(); ++i) platform::SleepMs(5);
        EXPECT_TRUE(refilled());
    } else {
        EXPECT_EQ(GKLastError, GKErrSoundDevice);
    }
    GKSoundDestroyAll();
    // Restores the headless, pulled, virtual-clock setup and the stream device SetUp made, so
    // TearDown finds the state it expects.
    platform::UseHeadlessBackend();
    platform::UsePulledAudio(true, OutputRate());
    platform::UseVirtualClock(true);
    ASSERT_TRUE(GKCreateDirectSoundStreamDevice(999, 999, nullptr));
}

}  // namespace

namespace {

TEST_F(DirectStreamTest, ImaAdpcmStreamsPlayTheHandComputedSamples) {
    uint32_t id = 1020;
    for (const imafixture::Block& b : imafixture::Blocks()) {
        WriteWave(id, ImaWave(b.channels, 22050, b.blockAlign, b.bytes));
        GKSoundHandle h = GKSoundPlay(id, 0, 0, 0, -1, 0);
        ASSERT_NE(h, 0u) << b.name;
        auto out = Run(2);
        // Fixture samples are interleaved by channel.
        const size_t frames = b.samples.size() / b.channels;
        for (size_t i = 0; i < frames; ++i) {
            const int16_t left = b.samples[i * b.channels];
            // For mono, channels - 1 is 0, so both sides expect the same sample.
            const int16_t right = b.samples[i * b.channels + b.channels - 1];
            EXPECT_EQ(out[2 * i], left) << b.name << " frame " << i;
            EXPECT_EQ(out[2 * i + 1], right) << b.name << " frame " << i;
        }
        for (size_t i = 2 * frames; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << b.name << " " << i;
        // Stopping before the next id frees the voice for the next block.
        GKSoundStop(id++);
    }
}

}  // namespace
