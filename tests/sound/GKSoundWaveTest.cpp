/*
 * Tests reading wave files from memory and from disk. A 400-frame mono 16-bit tone at 8000 Hz,
 * plain or passed through GKSound::Compress, is damaged one field at a time and cut at every
 * length. The full read must refuse each damaged file, while a header-only read may accept some.
 * Returned images are freed with GKFree.
 */
#include "sound/GKSoundWave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/GKFileBytes.h"
#include "core/GKMemory.h"
#include "platform/Files.h"
#include "tests/sound/WaveFixture.h"
#include "tests/support/TestEnv.h"

namespace {

std::vector<uint8_t> Tone() { return wavefixture::Sine16(1, 8000, 400, 300); }

std::vector<uint8_t> Compressed() {
    std::vector<uint8_t> wave = Tone();
    size_t n = 0;
    // Compress reports the packed length through n; the bytes are copied into a vector and the
    // packed buffer is freed.
    uint8_t* packed = GKSound::Compress(wave.data(), wave.size(), &n);
    std::vector<uint8_t> out(packed, packed + n);
    GKFree(packed);
    return out;
}

struct Malformed {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    // Whether a header-only read should accept the file; a full read must refuse every case.
    bool headerOnlyAccepted;
};

// One case per rejection rule: each is refused when read whole, never read past or divided by.
const Malformed kMalformed[] = {
    {"empty", [] { return std::vector<uint8_t>{}; }, false},
    {"shorter than its header",
     [] {
         auto w = Tone();
         // Tone has a 44-byte header, so 43 bytes end before it does.
         w.resize(43);
         return w;
     },
     false},
    {"unknown magic",
     [] {
         auto w = Tone();
         std::memcpy(w.data(), "RIFX", 4);
         return w;
     },
     false},
    {"no WAVE",
     [] {
         auto w = Tone();
         std::memcpy(w.data() + 8, "AVI ", 4);
         return w;
     },
     false},
    {"no fmt",
     [] {
         auto w = Tone();
         std::memcpy(w.data() + 12, "LIST", 4);
         return w;
     },
     false},
    {"data not at 36",
     [] {
         auto w = Tone();
         // This case and the byte-rate, three-channel and non-PCM cases are the four a header-only
         // read accepts and only the full read refuses.
         std::memcpy(w.data() + 36, "fact", 4);
         return w;
     },
     true},
    {"data size past the end",
     [] {
         auto w = Tone();
         // Tone holds 800 data bytes (400 frames of 2), so 801 claims one byte more than the file
         // has.
         GKPutU32(w.data() + 40, 801);
         return w;
     },
     false},
    {"data size huge",
     [] {
         auto w = Tone();
         // A size near the top of 32 bits, far past the 844 bytes present.
         GKPutU32(w.data() + 40, 0xFFFFFFF0u);
         return w;
     },
     false},
    {"rate 0",
     [] {
         auto w = Tone();
         GKPutU32(w.data() + 24, 0);
         return w;
     },
     false},
    {"byte rate 0",
     [] {
         auto w = Tone();
         GKPutU32(w.data() + 28, 0);
         return w;
     },
     true},
    {"no channels",
     [] {
         auto w = Tone();
         GKPutU16(w.data() + 22, 0);
         return w;
     },
     false},
    {"three channels",
     [] {
         auto w = Tone();
         GKPutU16(w.data() + 22, 3);
         return w;
     },
     true},
    {"12 bits",
     [] {
         auto w = Tone();
         GKPutU16(w.data() + 34, 12);
         return w;
     },
     false},
    {"0 bits",
     [] {
         auto w = Tone();
         GKPutU16(w.data() + 34, 0);
         return w;
     },
     false},
    {"not PCM",
     [] {
         auto w = Tone();
         GKPutU16(w.data() + 20, 0x11);
         return w;
     },
     true},
    {"GKW1 codes cut",
     [] {
         auto w = Compressed();
         w.resize(w.size() - 2);
         return w;
     },
     false},
    {"GKW1 header only",
     [] {
         auto w = Compressed();
         // 44 bytes keeps the GKW1 header but no codes; this is expected to be refused even
         // header-only.
         w.resize(44);
         return w;
     },
     false},
    {"GKW1 of 4 bits",
     [] {
         auto w = Compressed();
         GKPutU16(w.data() + 34, 4);
         return w;
     },
     false},
    {"GKW1 of 2 bits",
     [] {
         auto w = Compressed();
         GKPutU16(w.data() + 34, 2);
         return w;
     },
     false},
    {"GKW1 rate 0",
     [] {
         auto w = Compressed();
         GKPutU32(w.data() + 24, 0);
         return w;
     },
     false},
};

TEST(SoundWaveTest, MalformedWavesAreRefused) {
    for (const Malformed& c : kMalformed) {
        std::vector<uint8_t> bytes = c.make();
        // Each case is read both ways: the full read must fail, and the header-only read must
        // succeed exactly when headerOnlyAccepted says so.
        EXPECT_EQ(GKSound::ReadWaveImage(bytes.data(), bytes.size(), false), nullptr) << c.what;
        uint8_t* header = GKSound::ReadWaveImage(bytes.data(), bytes.size(), true);
        EXPECT_EQ(header != nullptr, c.headerOnlyAccepted) << c.what;
        GKFree(header);
    }
}

TEST(SoundWaveTest, EveryTruncationOfAGoodFileIsRefused) {
    for (const std::vector<uint8_t>& good : {Tone(), Compressed()}) {
        // Every prefix shorter than the whole file, down to length 0, must be refused, which is
        // 844 reads for the plain tone.
        for (size_t n = 0; n < good.size(); ++n) {
            EXPECT_EQ(GKSound::ReadWaveImage(good.data(), n, false), nullptr) << n;
        }
        // The untruncated file must read, so the refusals above come from the length alone.
        uint8_t* image = GKSound::ReadWaveImage(good.data(), good.size(), false);
        EXPECT_NE(image, nullptr);
        GKFree(image);
    }
}

TEST(SoundWaveTest, ImagesHoldTheHeaderThenThePcm) {
    std::vector<uint8_t> wave = Tone();
    wave.insert(wave.end(), {'L', 'I', 'S', 'T', 0, 0, 0, 0});  // a trailing chunk is left out
    uint8_t* image = GKSound::ReadWaveImage(wave.data(), wave.size(), false);
    ASSERT_NE(image, nullptr);
    // 44 + 800 is the header plus Tone's data: the image starts with the file's own header bytes,
    // followed by the PCM.
    EXPECT_EQ(std::memcmp(image, wave.data(), 44 + 800), 0);
    GKFree(image);

    std::vector<uint8_t> packed = Compressed();
    uint8_t* header = GKSound::ReadWaveImage(packed.data(), packed.size(), true);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(std::memcmp(header, packed.data(), 44), 0);  // raw header, "GKW1" kept
    GKFree(header);
}

TEST(SoundWaveTest, ReadWaveFindsTheFileAndRefusesALongerFormatChunk) {
    std::string dir = testenv::MakeTempDir("waves");
    ASSERT_TRUE(wavefixture::Write(dir + "/plain.wav", Tone()));
    ASSERT_TRUE(wavefixture::Write(dir + "/packed.wav", Compressed()));
    // A format chunk of 18 bytes pushes "data" to byte 38.
    std::vector<uint8_t> longer = Tone();
    GKPutU32(longer.data() + 16, 18);
    longer.insert(longer.begin() + 36, {0, 0});
    ASSERT_TRUE(wavefixture::Write(dir + "/longer.wav", longer));

    uint8_t* plain = GKSound::ReadWave((dir + "/plain.wav").c_str(), false);
    ASSERT_NE(plain, nullptr);
    GKWaveHeader h;
    // The image starts with a canonical 44-byte header, so it can be parsed back to check the size
    // and rate.
    ASSERT_TRUE(GKWaveReadHeader(plain, 44, h));
    EXPECT_EQ(h.dataSize, 800u);
    EXPECT_EQ(h.samplesPerSecond, 8000u);
    GKFree(plain);

    uint8_t* packed = GKSound::ReadWave((dir + "/packed.wav").c_str(), false);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(std::memcmp(packed, "GKW1", 4), 0);
    GKFree(packed);

    // The 18-byte format chunk puts data at 38, which the full read refuses but the header-only
    // read accepts, as in the data-not-at-36 case.
    EXPECT_EQ(GKSound::ReadWave((dir + "/longer.wav").c_str(), false), nullptr);
    uint8_t* header = GKSound::ReadWave((dir + "/longer.wav").c_str(), true);
    EXPECT_NE(header, nullptr);
    GKFree(header);
    EXPECT_EQ(GKSound::ReadWave((dir + "/missing.wav").c_str(), false), nullptr);
}

}  // namespace
