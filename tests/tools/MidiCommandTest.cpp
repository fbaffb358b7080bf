/*
 * Tests for the gkmidi tool. A text score is built into a Standard MIDI File in memory and its
 * bytes are checked. Malformed scores are checked to fail with the right line and a message
 * fragment. The build and play commands are then run end to end into a WAV file whose loudness is
 * measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/GKFileBytes.h"
#include "sound/GKSoundWave.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/MidiScore.h"

namespace {

class GkMidi : public GkToolTest {
protected:
    GkMidi() : GkToolTest("gkmidi") {}
};

// Lead plays the repeated pair of notes twice (four note-ons) and then a three-note chord; Bass
// has a single note.
const char* kScore = R"(# two tracks
tempo 120
track Lead program 0
repeat 2
  note C4 1/2
  note E4 0.5 80
end
chord C4 E4 G4 1
track Bass program 32 channel 3
note C2 2
)";

TEST_F(GkMidi, ScoreToStandardMidiFile) {
    std::vector<uint8_t> smf;
    gk::ScoreError error;
    ASSERT_TRUE(gk::BuildMidiFromScore(kScore, smf, error)) << error.line << ": " << error.message;
    // The header chunk has length 6, format 1, two tracks and a division of 0x01E0, which is 480
    // ticks per quarter note.
    const std::vector<uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0};
    ASSERT_GE(smf.size(), header.size());
    EXPECT_EQ(std::vector<uint8_t>(smf.begin(), smf.begin() + 14), header);
    // Walk the two track chunks; count note-ons per track and find the tempo (500,000 us a beat).
    size_t at = 14;
    std::vector<int> noteOns;
    bool tempo = false;
    while (at + 8 <= smf.size()) {
        ASSERT_EQ(std::string(smf.begin() + at, smf.begin() + at + 4), "MTrk");
        // Chunk lengths are stored big-endian.
        const uint32_t size = (smf[at + 4] << 24) | (smf[at + 5] << 16) | (smf[at + 6] << 8) | smf[at + 7];
        ASSERT_LE(at + 8 + size, smf.size());
        int ons = 0;
        for (size_t i = at + 8; i + 2 < at + 8 + size; ++i) {
            // A note-on with velocity 0 acts as a note-off in MIDI, so it is not counted.
            if ((smf[i] & 0xF0) == 0x90 && smf[i + 2] > 0) ++ons;
            // This matches the tempo meta event FF 51, whose bytes 0x07A120 equal 500,000.
            if (smf[i] == 0xFF && smf[i + 1] == 0x51 && smf[i + 3] == 0x07 && smf[i + 4] == 0xA1 &&
                smf[i + 5] == 0x20)
                tempo = true;
        }
        noteOns.push_back(ons);
        at += 8 + size;
    }
    // The track chunks must fill the file exactly, with no trailing bytes.
    EXPECT_EQ(at, smf.size());
    // 7 is 2 repeats × 2 notes + 3 chord notes.
    EXPECT_EQ(noteOns, (std::vector<int>{7, 1}));
    EXPECT_TRUE(tempo);
}

TEST_F(GkMidi, ScoreErrorsNameTheLine) {
    struct Case {
        const char* score;
        int line;
        const char* message;
    } cases[] = {
        {"note C4 1\n", 1, "before the first track"},
        {"track A\n\nnote H4 1\n", 3, "bad pitch"},
        {"track A\nnote C4 0\n", 2, "bad length"},
        {"track A\nrepeat 2\nnote C4 1\n", 2, "without \"end\""},
        {"track A\nend\n", 2, "without \"repeat\""},
        {"tempo 2\n", 1, "tempo BPM"},
        {"track A program 300\n", 1, "track NAME"},
        {"track A\nwobble\n", 2, "unknown statement"},
        {"# nothing\n", 0, "no tracks"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> smf;
        gk::ScoreError error;
        EXPECT_FALSE(gk::BuildMidiFromScore(c.score, smf, error)) << c.score;
        EXPECT_EQ(error.line, c.line) << c.score;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.score << ": " << error.message;
    }
}

// The generated file through the synthesiser, written to a WAV file: there is sound in it.
TEST_F(GkMidi, BuildThenPlayIsHeard) {
    Write("song.txt", kScore);
    ASSERT_EQ(Run({"midi", "build", dir + "/song.txt", dir + "/song.mid"}), 0) << errors;
    ASSERT_EQ(Run({"midi", "play", dir + "/song.mid", "--out", dir + "/song.wav", "--seconds", "3"}), 0)
        << errors;
    const std::vector<uint8_t> wav = ReadBytes(dir + "/song.wav");
    GKWaveHeader h;
    ASSERT_TRUE(GKWaveReadHeader(wav.data(), wav.size(), h));
    ASSERT_GT(h.dataSize, 0u);
    double sum = 0;
    // Samples are read as signed 16-bit values after a fixed 44-byte header.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
        double v = static_cast<int16_t>(GKGetU16(&wav[i]));
        sum += v * v;
    }
    // An RMS above 100 means the output is well above silence.
    EXPECT_GT(std::sqrt(sum / ((wav.size() - 44) / 2)), 100.0);
    // Passing the text score instead of a MIDI file must fail.
    EXPECT_NE(Run({"midi", "play", dir + "/song.txt", "--out", dir + "/x.wav"}), 0);  // not MIDI
}

}  // namespace
