/*
 * Tests the nibble ADPCM codec behind GKAdpcmDecode, and the GKSound compress and read paths built
 * on it. Decode16 drives one GKAdpcmState by hand. GKAdpcmReset picks the output width, then the
 * caller sets source, compressed byte count and destination before decoding, and both pointers
 * advance as codes are consumed. GKAdpcmApply serves as the reference step for expected samples.
 * The round-trip tests pack a wave with GKSound::Compress, unpack it with ReadWaveImage and
 * release every buffer with GKFree.
 */
#include "sound/GKAdpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/GKFileBytes.h"
#include "core/GKMemory.h"
#include "sound/GKSoundWave.h"
#include "tests/sound/WaveFixture.h"

namespace {

// The size passed to GKAdpcmDecode counts output bytes, two per 16-bit sample.
std::vector<int16_t> Decode16(const std::vector<uint8_t>& codes, uint32_t samples) {
    std::vector<uint8_t> out(samples * 2);
    GKAdpcmState s;
    GKAdpcmReset(s, 16);
    s.source = codes.data();
    s.compressedBytes = static_cast<uint32_t>(codes.size());
    s.destination = out.data();
    EXPECT_EQ(GKAdpcmDecode(s, samples * 2), samples * 2);
    std::vector<int16_t> pcm;
    for (uint32_t i = 0; i < samples; ++i) pcm.push_back(static_cast<int16_t>(GKGetU16(&out[2 * i])));
    return pcm;
}

TEST(AdpcmTest, FirstSamplesFromTheInitialState) {
    EXPECT_EQ(Decode16({0x07}, 1)[0], 11);  // 0 + 1 + 3 + 7
    // Code 0xF is code 7 with the sign bit set, so the same step of 11 goes down instead of up.
    EXPECT_EQ(Decode16({0x0F}, 1)[0], -11);
    EXPECT_EQ(Decode16({0x00}, 1)[0], 0);  // 7 >> 3 = 0
}

TEST(AdpcmTest, LowNibbleFirstAndOnePredictorForBothChannels) {
    // Stereo samples L R L R run through one predictor: the second code continues from the first.
    std::vector<int16_t> pcm = Decode16({0x77, 0x77}, 4);
    // The reference starts where GKAdpcmReset leaves the decoder: predictor 0, index 0.
    int32_t predictor = 0, index = 0;
    for (int16_t sample : pcm) {
        GKAdpcmApply(predictor, index, 7);
        EXPECT_EQ(sample, predictor);
    }
    EXPECT_LT(pcm[0], pcm[1]);
    EXPECT_LT(pcm[1], pcm[2]);
    // Codes 0x7 then 0xF in one byte: up 11, then down by the next step.
    std::vector<int16_t> mixed = Decode16({0xF7}, 2);
    // The low nibble 7 decodes first and gives the same 11 as from a fresh state.
    EXPECT_EQ(mixed[0], 11);
    EXPECT_LT(mixed[1], mixed[0]);
}

TEST(AdpcmTest, EightBitOutputIsOffsetBinary) {
    uint8_t codes[1] = {0x00};
    uint8_t out[2] = {0, 0};
    GKAdpcmState s;
    GKAdpcmReset(s, 8);
    s.source = codes;
    s.compressedBytes = 1;
    s.destination = out;
    GKAdpcmDecode(s, 2);
    // With 8-bit output, predictor 0 is written as 0x80, and both zero nibbles of 0x00 leave it
    // there.
    EXPECT_EQ(out[0], 0x80);  // predictor 0
    EXPECT_EQ(out[1], 0x80);
}

TEST(AdpcmTest, NeverReadsPastTheCodes) {
    uint8_t codes[1] = {0x77};
    std::vector<uint8_t> out(16, 0xAA);
    GKAdpcmState s;
    GKAdpcmReset(s, 16);
    s.source = codes;
    s.compressedBytes = 1;
    s.destination = out.data();
    GKAdpcmDecode(s, 16);  // 8 samples from 1 byte: the rest decode as code 0
    // The source stops one byte on while the destination still moves the full 16 bytes.
    EXPECT_EQ(s.source, codes + 1);
    EXPECT_EQ(s.destination, out.data() + 16);
}

TEST(AdpcmTest, CompressedSizes) {
    GKWaveHeader h;
    h.dataSize = 4000;
    h.bitsPerSample = 16;
    // 2000 16-bit samples at 4 bits each take 1000 bytes. 4000 8-bit samples take 2000 bytes, and
    // a width of 0 gives 0.
    EXPECT_EQ(GKWaveCompressedSize(h), 1000u);
    h.bitsPerSample = 8;
    EXPECT_EQ(GKWaveCompressedSize(h), 2000u);
    h.bitsPerSample = 0;
    EXPECT_EQ(GKWaveCompressedSize(h), 0u);
}

double SignalToNoiseDb(const uint8_t* a, const uint8_t* b, uint32_t samples) {
    double signal = 0, noise = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        double x = static_cast<int16_t>(GKGetU16(a + 2 * i)), y = static_cast<int16_t>(GKGetU16(b + 2 * i));
        signal += x * x;
        noise += (x - y) * (x - y);
    }
    // Noise is floored at 1, so identical signals give a finite ratio instead of dividing by zero.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

// Compress then Decompress gives the same header and PCM close to the original; re-encoding the
// decoded PCM gives exactly the same codes (the decoder is the encoder's model).
TEST(AdpcmTest, CompressRoundTrip) {
    struct Case {
        uint16_t channels;
        uint32_t frames;
    } cases[] = {{1, 22050}, {2, 11025}, {1, 3}};
    for (const Case& c : cases) {
        std::vector<uint8_t> wave = wavefixture::Sine16(c.channels, 22050, c.frames, 440);
        size_t packedSize = 0;
        uint8_t* packed = GKSound::Compress(wave.data(), wave.size(), &packedSize);
        ASSERT_NE(packed, nullptr);
        const uint32_t samples = c.frames * c.channels;
        // (samples + 1) / 2 rounds up, so 3 samples take 2 bytes after the header.
        EXPECT_EQ(packedSize, kWaveHeaderSize + (samples + 1) / 2);
        // The packed image replaces the first four header bytes with GKW1 and keeps the next 40 as
        // they were.
        EXPECT_EQ(std::memcmp(packed, "GKW1", 4), 0);
        EXPECT_EQ(std::memcmp(packed + 4, wave.data() + 4, 40), 0);

        uint8_t* decoded = GKSound::ReadWaveImage(packed, packedSize, false);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(std::memcmp(decoded, "GKW1", 4), 0);
        // Only cases above 100 frames are held to the 25 dB bound.
        if (c.frames > 100) {
            EXPECT_GT(SignalToNoiseDb(wave.data() + 44, decoded + 44, samples), 25.0);
        }

        std::vector<uint8_t> again(decoded, decoded + kWaveHeaderSize + samples * 2);
        // Putting back the RIFF tag turns the decoded image into an ordinary wave for Compress.
        // Its codes after the header must then match the first packing byte for byte.
        std::memcpy(again.data(), "RIFF", 4);
        size_t repackedSize = 0;
        uint8_t* repacked = GKSound::Compress(again.data(), again.size(), &repackedSize);
        ASSERT_EQ(repackedSize, packedSize);
        EXPECT_EQ(std::memcmp(repacked + 44, packed + 44, packedSize - 44), 0);
        GKFree(repacked);
        GKFree(decoded);
        GKFree(packed);
    }
}

TEST(AdpcmTest, EightBitRoundTrip) {
    std::vector<uint8_t> data;
    // 4000 unsigned samples swinging 100 either side of 128.
    for (int i = 0; i < 4000; ++i) data.push_back(static_cast<uint8_t>(128 + 100 * std::sin(i * 0.05)));
    std::vector<uint8_t> wave = wavefixture::Pcm(1, 11025, 8, data);
    size_t packedSize = 0;
    uint8_t* packed = GKSound::Compress(wave.data(), wave.size(), &packedSize);
    // 4000 samples at 4 bits make 2000 bytes after the 44-byte header.
    ASSERT_EQ(packedSize, 44u + 2000);
    uint8_t* decoded = GKSound::ReadWaveImage(packed, packedSize, false);
    ASSERT_NE(decoded, nullptr);
    int worst = 0;
    // Only samples from index 100 onward count toward the error bound.
    for (int i = 100; i < 4000; ++i) worst = std::max(worst, std::abs(int(decoded[44 + i]) - int(data[i])));
    EXPECT_LE(worst, 4);
    GKFree(decoded);
    GKFree(packed);
}

}  // namespace
