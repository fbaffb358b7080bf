/*
 * Checks the `wave` tool. `synth` builds a 16-bit WAV from a JSON effect description, `compress`
 * and `decompress` convert between WAV and the four-bit GKW1 form, `normalise` rewrites other PCM
 * layouts as a playable 8-bit or 16-bit WAV, and `play` writes its stereo mix to a file when no
 * audio device is available. Results are checked against GKWaveReadHeader and GKWavePlayable, and
 * sound levels are compared with Rms16. gk::SynthesiseWave is also called directly, to check that
 * it gives the same output every time and to read its errors through GKLastErrorText.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "sound/GKSoundWave.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/WaveFile.h"
#include "tools/gk/WaveSynth.h"

namespace {

class GkWave : public GkToolTest {
protected:
    GkWave() : GkToolTest("gkwave") {}
};

// Rms16 reads each pair of bytes with GKGetU16 as a signed sample and ignores an odd trailing
// byte. Fewer than 2 bytes returns 0 rather than dividing by zero.
double Rms16(const uint8_t* data, size_t bytes) {
    double sum = 0;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        double v = static_cast<int16_t>(GKGetU16(data + i));
        sum += v * v;
    }
    return bytes >= 2 ? std::sqrt(sum / (bytes / 2)) : 0;
}

// The tone covers 0 to 0.2 s and the noise 0.1 to 0.3 s, so the effect ends at 0.3 s.
const char* kEffect = R"({"rate": 11025, "parts": [
    {"kind": "tone", "shape": "sine", "frequency": 440, "length": 0.2, "level": 0.5},
    {"kind": "noise", "cutoff": 1000, "start": 0.1, "length": 0.2, "level": 0.3}]})";

TEST_F(GkWave, SynthCompressDecompressRoundTrip) {
    Write("fx.json", kEffect);
    ASSERT_EQ(Run({"wave", "synth", dir + "/fx.json", dir + "/fx.wav"}), 0) << errors;
    std::vector<uint8_t> wav = ReadBytes(dir + "/fx.wav");
    // 0.3 × 11025 = 3307.5, which rounds up to 3308 samples of 2 bytes each, after a 44-byte
    // header.
    ASSERT_EQ(wav.size(), 44u + 2 * 3308);  // 0.3 s at 11,025 Hz, 16-bit mono
    GKWaveHeader h;
    ASSERT_TRUE(GKWaveReadHeader(wav.data(), wav.size(), h));
    EXPECT_TRUE(GKWavePlayable(h));
    EXPECT_GT(Rms16(wav.data() + 44, wav.size() - 44), 1000.0);

    ASSERT_EQ(Run({"wave", "compress", dir + "/fx.wav", dir + "/fx.gkw"}), 0) << errors;
    std::vector<uint8_t> packed = ReadBytes(dir + "/fx.gkw");
    EXPECT_EQ(std::memcmp(packed.data(), "GKW1", 4), 0);
    // 3308 samples at two codes a byte gives 1654 bytes after the header.
    EXPECT_EQ(packed.size(), 44u + 3308 / 2);  // two codes a byte
    ASSERT_EQ(Run({"wave", "decompress", dir + "/fx.gkw", dir + "/back.wav"}), 0) << errors;
    std::vector<uint8_t> back = ReadBytes(dir + "/back.wav");
    ASSERT_EQ(back.size(), wav.size());
    EXPECT_EQ(std::memcmp(back.data(), wav.data(), 44), 0);
    double noise = 0;
    for (size_t i = 44; i < wav.size(); i += 2) {
        double d = static_cast<int16_t>(GKGetU16(&wav[i])) - static_cast<int16_t>(GKGetU16(&back[i]));
        noise += d * d;
    }
    // 20 dB means the RMS of the error is below a tenth of the signal's RMS.
    EXPECT_LT(std::sqrt(noise / 3308), Rms16(wav.data() + 44, wav.size() - 44) / 10);  // better than 20 dB

    // The decoder is the encoder's model: compressing the decoded PCM gives the same codes.
    ASSERT_EQ(Run({"wave", "compress", dir + "/back.wav", dir + "/again.gkw"}), 0) << errors;
    EXPECT_EQ(ReadBytes(dir + "/again.gkw"), packed);
    EXPECT_EQ(Run({"wave", "info", dir + "/fx.gkw"}), 0) << errors;
}

// Two runs must give the same bytes, so the noise part must be reproducible.
TEST_F(GkWave, SynthIsDeterministicAndChecksItsDescription) {
    gk::PcmWave a, b;
    ASSERT_TRUE(gk::SynthesiseWave(kEffect, a)) << GKLastErrorText();
    ASSERT_TRUE(gk::SynthesiseWave(kEffect, b));
    EXPECT_EQ(a.data, b.data);
    struct Bad {
        const char* spec;
        const char* message;
    } bad[] = {
        {"[1]", "not a JSON object"},
        {"{\"parts\": []}", "\"parts\" must be a list"},
        {"{\"bits\": 12, \"parts\": [{}]}", "\"bits\" must be 8 or 16"},
        {"{\"parts\": [{\"kind\": \"drum\"}]}", "part 1: unknown kind"},
        {"{\"parts\": [{\"shape\": \"blob\"}]}", "part 1: unknown shape"},
        {"{\"parts\": [{}, {\"level\": 2}]}", "part 2: \"level\" must lie in"},
        {"{\"parts\": [{\"frequency\": \"high\"}]}", "\"frequency\" is not a number"},
    };
    // A failed synthesis must return false and leave its reason, with the part's number where
    // given, in GKLastErrorText.
    for (const Bad& c : bad) {
        gk::PcmWave w;
        EXPECT_FALSE(gk::SynthesiseWave(c.spec, w)) << c.spec;
        EXPECT_NE(GKLastErrorText().find(c.message), std::string::npos)
            << c.spec << ": " << GKLastErrorText();
    }
}

// Any PCM layout: extra chunks, a longer format chunk, 24-bit and float samples.
TEST_F(GkWave, NormaliseAnyPcmLayout) {
    // riff puts a LIST chunk of odd size 3, padded to 4 bytes, before "fmt ", so its format chunk
    // starts at 28. A fmtSize above 16 leaves extra zero bytes, and the RIFF size stays 0.
    auto riff = [](uint16_t tag, uint16_t bits, uint32_t fmtSize, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> f = {'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A', 'V', 'E', 'L', 'I',
                                  'S', 'T', 3,   0,   0, 0, 'a', 'b', 'c', 0,   'f', 'm', 't', ' '};
        f.resize(f.size() + 4 + fmtSize);
        uint8_t* p = &f[28];
        GKPutU32(p, fmtSize);
        GKPutU16(p + 4, tag);
        GKPutU16(p + 6, 1);
        GKPutU32(p + 8, 8000);
        GKPutU32(p + 12, 8000 * bits / 8);
        GKPutU16(p + 16, bits / 8);
        GKPutU16(p + 18, bits);
        f.insert(f.end(), {'d', 'a', 't', 'a', 0, 0, 0, 0});
        GKPutU32(&f[f.size() - 4], static_cast<uint32_t>(data.size()));
        f.insert(f.end(), data.begin(), data.end());
        return f;
    };
    float half = 0.5f;
    std::vector<uint8_t> floatBytes(4);
    std::memcpy(floatBytes.data(), &half, 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> pcm;
        uint16_t bits;
    } cases[] = {
        {"16-bit, extra chunks", riff(1, 16, 18, {0x34, 0x12, 0xCC, 0xED}), {0x34, 0x12, 0xCC, 0xED}, 16},
        {"8-bit", riff(1, 8, 16, {0x80, 0xFF}), {0x80, 0xFF}, 8},
        {"24-bit", riff(1, 24, 16, {0x00, 0x34, 0x12}), {0x34, 0x12}, 16},
        {"float", riff(3, 32, 16, floatBytes), {0x00, 0x40}, 16},
    };
    for (const Case& c : cases) {
        WriteBytes("in.wav", c.file);
        ASSERT_EQ(Run({"wave", "normalise", dir + "/in.wav", dir + "/out.wav"}), 0)
            << c.name << ": " << errors;
        std::vector<uint8_t> out = ReadBytes(dir + "/out.wav");
        ASSERT_EQ(out.size(), 44 + c.pcm.size()) << c.name;
        GKWaveHeader h;
        ASSERT_TRUE(GKWaveReadHeader(out.data(), out.size(), h));
        EXPECT_TRUE(GKWavePlayable(h)) << c.name;
        EXPECT_EQ(h.bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(h.samplesPerSecond, 8000u);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 44, out.end()), c.pcm) << c.name;
    }
    // A format tag that is neither 1 (integer PCM) nor 3 (float), as in the other cases, is
    // refused.
    WriteBytes("adpcm.wav", riff(0x11, 4, 20, {1, 2, 3, 4}));
    EXPECT_NE(Run({"wave", "normalise", dir + "/adpcm.wav", dir + "/out.wav"}), 0);
    EXPECT_NE(Run({"wave", "normalise", dir + "/missing.wav", dir + "/out.wav"}), 0);
    // out.wav holds plain PCM from the last normalise, not GKW1, so decompress refuses it.
    EXPECT_NE(Run({"wave", "decompress", dir + "/out.wav", dir + "/x.wav"}), 0);  // not GKW1
}

// Where there is no audio device, play writes what was mixed: a compressed wave is heard.
TEST_F(GkWave, PlayWritesTheMix) {
    Write("fx.json", kEffect);
    // --compressed writes GKW1 directly, so play has to decode it before mixing.
    ASSERT_EQ(Run({"wave", "synth", "--compressed", dir + "/fx.json", dir + "/fx.gkw"}), 0) << errors;
    ASSERT_EQ(Run({"wave", "play", dir + "/fx.gkw", "--out", dir + "/mix.wav"}), 0) << errors;
    std::vector<uint8_t> mix = ReadBytes(dir + "/mix.wav");
    GKWaveHeader h;
    ASSERT_TRUE(GKWaveReadHeader(mix.data(), mix.size(), h));
    EXPECT_EQ(h.channels, 2);
    // The lower bound counts 0.3 s of 4-byte stereo 16-bit frames at 44,100 Hz, which is 5292
    // bytes.
    EXPECT_GE(h.dataSize, 44100u * 4 * 3 / 10);  // at least the 0.3 s of the effect
    EXPECT_GT(Rms16(mix.data() + 44, mix.size() - 44), 200.0);
}

}  // namespace
