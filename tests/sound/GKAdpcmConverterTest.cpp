/*
 * Checks the IMA ADPCM block reader and converter. GKImaAdpcmReadFormat validates a 20-byte format
 * body and derives the samples per block. GKImaAdpcmDecode and GKImaAdpcmPcmSize turn blocks into
 * interleaved 16-bit PCM, and GKAdpcmConverter stages decoded blocks in a pending buffer that
 * callers then drain. FormatChunk and Block build every input by hand, so each expected value can
 * be traced from the block alignment and the header fields. A reader call must succeed before its
 * format is handed to the decode and size helpers.
 */
#include "sound/GKAdpcmConverter.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/GKFileBytes.h"
#include "sound/GKAdpcm.h"
#include "tests/sound/ImaFixture.h"

namespace {

// The body of an IMA ADPCM "fmt " chunk.
std::vector<uint8_t> FormatChunk(uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t tag = 0x11,
                                 uint16_t bits = 4) {
    // Bytes 18 and 19 stay zero, so every samples-per-block count these tests expect comes from
    // the block alignment, not from the chunk.
    std::vector<uint8_t> f(20);
    GKPutU16(&f[0], tag);
    GKPutU16(&f[2], channels);
    GKPutU32(&f[4], rate);
    GKPutU32(&f[8], rate * blockAlign / 1000);
    GKPutU16(&f[12], blockAlign);
    GKPutU16(&f[14], bits);
    // The extra-bytes count of 2 covers the field at offset 18 that is left zero.
    GKPutU16(&f[16], 2);
    return f;
}

// A block whose channel c starts at predictor 100 * (c + 1), index 10, and whose codes are all `code`.
std::vector<uint8_t> Block(uint16_t channels, uint16_t blockAlign, uint8_t code) {
    // Every byte first carries `code` in both nibbles. The loop then overwrites each channel's
    // 4-byte header with a predictor, step index 10 and a zero byte.
    std::vector<uint8_t> b(blockAlign, static_cast<uint8_t>(code | (code << 4)));
    for (uint16_t c = 0; c < channels; ++c) {
        GKPutU16(&b[4 * c], static_cast<uint16_t>(100 * (c + 1)));
        b[4 * c + 2] = 10;
        b[4 * c + 3] = 0;
    }
    return b;
}

TEST(AdpcmConverterTest, FormatRules) {
    GKImaAdpcmFormat f;
    EXPECT_TRUE(GKImaAdpcmReadFormat(FormatChunk(1, 22050, 512).data(), 20, f));
    EXPECT_EQ(f.samplesPerBlock, 1017u);  // 1 + (512 - 4) * 2
    // Mono 16-bit output: 1017 samples at 2 bytes each.
    EXPECT_EQ(GKImaAdpcmBlockPcmBytes(f), 2034u);
    EXPECT_TRUE(GKImaAdpcmReadFormat(FormatChunk(2, 44100, 2048).data(), 20, f));
    // Stereo: (2048 - 8 header bytes) * 2 nibbles / 2 channels + 1 = 2041 samples per channel.
    EXPECT_EQ(f.samplesPerBlock, 2041u);

    struct Bad {
        const char* what;
        std::vector<uint8_t> chunk;
    } bad[] = {{"PCM tag", FormatChunk(1, 22050, 512, 1)},
               {"3 bits", FormatChunk(1, 22050, 512, 0x11, 3)},
               {"no channels", FormatChunk(0, 22050, 512)},
               {"3 channels", FormatChunk(3, 22050, 512)},
               {"rate 0", FormatChunk(1, 0, 512)},
               {"align below headers", FormatChunk(2, 22050, 4)},
               {"align not in groups", FormatChunk(2, 22050, 514)}};
    // Each chunk differs from a valid one in one field. The faults are a tag other than 0x11,
    // 3-bit codes, 0 or 3 channels, rate 0, and only 4 bytes where two stereo headers need 8. The
    // last has 514 - 8 = 506 data bytes, which is not a multiple of the 8 bytes a stereo group
    // takes.
    for (const Bad& b : bad) EXPECT_FALSE(GKImaAdpcmReadFormat(b.chunk.data(), 20, f)) << b.what;
    // A valid chunk given as only 15 bytes is refused.
    EXPECT_FALSE(GKImaAdpcmReadFormat(FormatChunk(1, 22050, 512).data(), 15, f));
}

TEST(AdpcmConverterTest, DecodesBlockHeadersAndInterleavedGroups) {
    GKImaAdpcmFormat f;
    ASSERT_TRUE(GKImaAdpcmReadFormat(FormatChunk(2, 22050, 16).data(), 20, f));
    ASSERT_EQ(f.samplesPerBlock, 9u);  // header sample + one group of 8
    std::vector<uint8_t> block = Block(2, 16, 3);
    // Room for 9 frames of two 16-bit samples.
    std::vector<uint8_t> out(9 * 4);
    ASSERT_EQ(GKImaAdpcmDecode(f, block.data(), 16, out.data(), static_cast<uint32_t>(out.size())), 36u);
    for (int c = 0; c < 2; ++c) {
        int32_t predictor = 100 * (c + 1), index = 10;
        // Frame 0 is each channel's header predictor, unchanged.
        EXPECT_EQ(static_cast<int16_t>(GKGetU16(&out[2 * c])), predictor);
        for (int i = 1; i < 9; ++i) {
            // GKAdpcmApply steps a reference predictor and index with code 3, so each channel is
            // checked against its own model at byte 4 * i + 2 * c.
            GKAdpcmApply(predictor, index, 3);
            EXPECT_EQ(static_cast<int16_t>(GKGetU16(&out[4 * i + 2 * c])), predictor) << c << " " << i;
        }
    }
    // A short final block decodes its header and whole groups only.
    EXPECT_EQ(GKImaAdpcmPcmSize(f, 16 + 8), 36u + 4);
    // Three data bytes past the headers fall short of an 8-byte stereo group, so they add nothing.
    EXPECT_EQ(GKImaAdpcmPcmSize(f, 16 + 11), 36u + 4);
    // 3 bytes cannot hold both headers, so the partial block yields no PCM.
    EXPECT_EQ(GKImaAdpcmPcmSize(f, 16 + 3), 36u);
}

TEST(AdpcmConverterTest, OutputNeverPassesItsCapacity) {
    GKImaAdpcmFormat f;
    ASSERT_TRUE(GKImaAdpcmReadFormat(FormatChunk(1, 22050, 16).data(), 20, f));
    std::vector<uint8_t> blocks = Block(1, 16, 5);
    blocks.insert(blocks.end(), blocks.begin(), blocks.end());
    std::vector<uint8_t> out(60, 0xEE);
    // Each block gives 1 + 3 * 8 samples, 50 bytes: the second does not fit and is left.
    EXPECT_EQ(GKImaAdpcmDecode(f, blocks.data(), 32, out.data(), 59), 50u);
    // The byte right after the first block keeps its fill value, so no part of the second block
    // was written.
    EXPECT_EQ(out[50], 0xEE);
}

TEST(AdpcmConverterTest, LargeBlockAlignmentCannotOverrunThePendingBuffer) {
    GKAdpcmConverter converter;
    const uint16_t align = 65528;  // far beyond what two blocks of an 18,432-byte buffer hold
    ASSERT_TRUE(converter.Open(FormatChunk(2, 44100, align).data(), 20));
    // (65528 - 8) * 2 / 2 + 1 = 65521 frames, so each block decodes to 262,084 bytes of PCM.
    const uint32_t blockPcm = GKImaAdpcmBlockPcmBytes(converter.Format());
    EXPECT_GT(2 * blockPcm, GKAdpcmConverter::kMinBuffer);
    std::vector<uint8_t> source = Block(2, align, 1);
    source.insert(source.end(), source.begin(), source.end());
    // Three whole blocks are offered in all.
    source.insert(source.end(), source.begin(), source.begin() + align);
    // Only two of the three blocks are decoded into pending.
    EXPECT_EQ(converter.ConvertToPending(source.data(), static_cast<uint32_t>(source.size())), 2 * blockPcm);
    std::vector<uint8_t> out(1000);
    EXPECT_EQ(converter.TakePending(out.data(), 1000), 1000u);
    // TakePending drains from the front and leaves the rest pending.
    EXPECT_EQ(converter.Pending(), 2 * blockPcm - 1000);
    // 3 * blockPcm - 1 minus the 2 * blockPcm - 1000 still pending is blockPcm + 999 bytes. That
    // rounds up to two whole blocks of source.
    EXPECT_EQ(converter.SourceFor(blockPcm * 3 - 1), 2u * align);
}

}  // namespace

namespace {

TEST(AdpcmConverterTest, HandComputedBlocksGiveTheirSamples) {
    for (const imafixture::Block& b : imafixture::Blocks()) {
        GKImaAdpcmFormat f;
        ASSERT_TRUE(GKImaAdpcmReadFormat(FormatChunk(b.channels, 22050, b.blockAlign).data(), 20, f))
            << b.name;
        // Two bytes per 16-bit sample, and the decode must fill exactly that many.
        std::vector<uint8_t> out(b.samples.size() * 2);
        ASSERT_EQ(GKImaAdpcmDecode(f, b.bytes.data(), b.blockAlign, out.data(), uint32_t(out.size())),
                  out.size())
            << b.name;
        for (size_t i = 0; i < b.samples.size(); ++i)
            EXPECT_EQ(int16_t(GKGetU16(&out[2 * i])), b.samples[i]) << b.name << " sample " << i;
    }
}

}  // namespace
