/*
 * Checks the `voice` tool. `table` writes a text table from a row file in one of three layouts,
 * `build` turns line files and a voice file into wave files, and `envelope` writes the envelope
 * that the game's MakeVoiceEnvelope computes, as CSV or PNG. gk::ShippedLine, which trims and
 * converts a synthesised line, is checked directly. Table files are checked byte for byte, and
 * refusals by their exit code and by words in the error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/GKMemory.h"
#include "game/VoiceEnvelope.h"
#include "sound/GKSoundWave.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/VoiceSynth.h"

namespace {

class VoiceCommandTest : public GkToolTest {
protected:
    VoiceCommandTest() : GkToolTest("gk-voice") {}
    // Runs `voice table` on one row file; the table's bytes, or "" when it was refused.
    std::string Table(const std::string& rows) {
        const std::string source = Write("rows.json", rows);
        // On refusal the helper returns before reading, so a T.gkt left by an earlier call is
        // never taken as this call's output.
        if (Run({"voice", "table", source, dir + "/out"}) != 0) return "";
        return Read(dir + "/out/T.gkt");
    }
};

TEST_F(VoiceCommandTest, EachLayoutWritesTheFieldsItsReaderTakes) {
    // In the help layout the header is "!" plus the title; each key is left-justified in six
    // columns, then a space, then a four-digit zero-padded voice, written as 0000 when the row has
    // none. For example, 25000 is padded to "25000 " and 325002 fills all six columns.
    EXPECT_EQ(Table(R"({"table": "T.gkt", "layout": "help", "category": 1, "title": "Help", "rows": [
        {"key": 25000, "voice": 1, "text": "The frame."}, {"key": 325002, "voice": 12, "text": "Two players."},
        {"key": 22200, "text": "Unvoiced."}]})"),
              "!Help\r\n25000  0001 The frame.\r\n325002 0012 Two players.\r\n22200  0000 Unvoiced.\r\n");
    // In the pages layout each row is a four-digit voice, then "!" and a three-digit number for
    // each icon, with the text following at once. A row with neither voice nor icons is its text
    // alone, and a lone "#" line ends the table.
    EXPECT_EQ(Table(R"({"table": "T.gkt", "layout": "pages", "category": 10, "sections": [
        {"title": "Tutorial", "rows": [{"voice": 1, "icons": [3, 12], "text": "Parts."}, {"text": "Quiet."}]},
        {"title": "Easy", "rows": [{"voice": 899, "text": "Last."}]}]})"),
              "#Tutorial\r\n0001!003!012Parts.\r\nQuiet.\r\n#Easy\r\n0899Last.\r\n#\r\n");
    // The list layout writes only the text; keys must run 0, 1, … in order, and a voice, when
    // given, must equal its key + 1.
    EXPECT_EQ(Table(R"({"table": "T.gkt", "layout": "list", "category": 11, "rows": [
        {"key": 0, "voice": 1, "text": "Zero."}, {"key": 1, "text": "One."}]})"),
              "Zero.\r\nOne.\r\n");
}

TEST_F(VoiceCommandTest, RowsTheReadersWouldMisreadAreRefused) {
    // A page text must not start with a digit, because a page row puts its text straight after the
    // digit fields with no separator.
    struct Case {
        const char* name;
        const char* rows;
        const char* complaint;
    } cases[] = {
        {"a fifth icon",
         R"({"table": "T.gkt", "layout": "pages", "category": 10, "sections": [{"title": "A", "rows": [
             {"voice": 1, "icons": [1, 2, 3, 4, 5], "text": "Five."}]}]})",
         "at most 4 icons"},
        {"a page text read as a field",
         R"({"table": "T.gkt", "layout": "pages", "category": 10, "sections": [{"title": "A", "rows": [
             {"voice": 1, "text": "12 gears."}]}]})",
         "may not begin with a digit"},
        {"a help key too wide",
         R"({"table": "T.gkt", "layout": "help", "category": 1, "title": "H", "rows": [
             {"key": 1000000, "voice": 1, "text": "Wide."}]})",
         "\"key\" is a whole number from 0 to 999999"},
        {"a voice past the field",
         R"({"table": "T.gkt", "layout": "help", "category": 1, "title": "H", "rows": [
             {"key": 1, "voice": 1000, "text": "Wide."}]})",
         "\"voice\" is a whole number from 1 to 999"},
        {"keys out of order",
         R"({"table": "T.gkt", "layout": "list", "category": 11, "rows": [{"key": 1, "text": "One."}]})",
         "expected 0"},
        {"a voice the reader does not derive",
         R"({"table": "T.gkt", "layout": "list", "category": 11, "rows": [{"key": 0, "voice": 3, "text": "Z."}]})",
         "its key + 1"},
        {"a table name with a folder",
         R"({"table": "../T.gkt", "layout": "list", "category": 11, "rows": [{"key": 0, "text": "Z."}]})",
         "a plain file name"},
        {"a table name of another kind",
         R"({"table": "T.txt", "layout": "list", "category": 11, "rows": [{"key": 0, "text": "Z."}]})",
         "a plain file name"},
        {"a table name of mixed case",
         R"({"table": "T.Gkt", "layout": "list", "category": 11, "rows": [{"key": 0, "text": "Z."}]})",
         "a plain file name"},
        {"a table name with no stem",
         R"({"table": ".gkt", "layout": "list", "category": 11, "rows": [{"key": 0, "text": "Z."}]})",
         "a plain file name"},
        {"a category outside the table",
         R"({"table": "T.gkt", "layout": "list", "category": 13, "rows": [{"key": 0, "text": "Z."}]})",
         "from 0 to 12"},
    };
    // Each refusal must leave Table returning "" and put its complaint somewhere in the error
    // text.
    for (const Case& c : cases) {
        EXPECT_EQ(Table(c.rows), "") << c.name;
        EXPECT_NE(errors.find(c.complaint), std::string::npos) << c.name << ": " << errors;
    }
}

TEST_F(VoiceCommandTest, ALineNamedTwiceIsRefused) {
    const std::string voice = Write("Voice.json", R"({"voice": "en"})");
    const std::string a =
        Write("a.json", R"({"layout": "lines", "category": 10, "rows": [{"voice": 901, "text": "Hi."}]})");
    const std::string b =
        Write("b.json", R"({"layout": "lines", "category": 10, "rows": [{"voice": 901, "text": "Ho."}]})");
    // Both files give category 10 and voice 901, so both name the same wave, Help2901.wav. Build
    // fails with 1 and points from one file to the other.
    EXPECT_EQ(Run({"voice", "build", voice, a, b, dir + "/Voice"}), 1);
    EXPECT_NE(errors.find("Help2901.wav is also said at"), std::string::npos) << errors;
}

// A puzzle's goal text is line CC x 100 + LL of category 0, whatever the case of its file name;
// a puzzle source named otherwise is refused.
TEST_F(VoiceCommandTest, APuzzleSourceIsNumberedByItsName) {
    const std::string voice = Write("Voice.json", R"({"voice": "en"})");
    const std::string rows =
        Write("a.json", R"({"layout": "lines", "category": 0, "rows": [{"voice": 103, "text": "Hi."}]})");
    const std::string puzzle = Write("fngl0103.JSON", R"({"name": "P", "text": "Ho.", "parts": []})");
    EXPECT_EQ(Run({"voice", "build", voice, rows, puzzle, dir + "/Voice"}), 1);
    EXPECT_NE(errors.find("fngl0103.JSON:1: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(" is also said at " + rows), std::string::npos) << errors;
    // Fngl013 has three digits, not the four that CCLL needs, so the file is refused rather than
    // numbered.
    const std::string misnamed = Write("Fngl013.json", R"({"name": "P", "text": "Ho.", "parts": []})");
    EXPECT_EQ(Run({"voice", "build", voice, misnamed, dir + "/Voice"}), 1);
    EXPECT_NE(errors.find("a puzzle's lines come from FnglCCLL.json"), std::string::npos) << errors;
}

TEST_F(VoiceCommandTest, AMissingSynthesiserIsNamed) {
    const std::string voice = Write("Voice.json", R"({"voice": "en"})");
    const std::string a =
        Write("a.json", R"({"layout": "lines", "category": 12, "rows": [{"voice": 1, "text": "Hi."}]})");
    // The saved value is "" when PATH is unset.
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    // PATH points only at the test folder, so espeak-ng cannot be found. PATH is restored before
    // any expectation, so a failing check cannot leave it changed for later tests.
    setenv("PATH", dir.c_str(), 1);
    const int code = Run({"voice", "build", voice, a, dir + "/Voice"});
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find("espeak-ng: not found (install the espeak-ng package)"), std::string::npos)
        << errors;
}

TEST_F(VoiceCommandTest, ShippedLinesAreCleanedAndLongEnough) {
    // A quiet lead-in, a burst with an offset, a quiet tail.
    std::vector<int16_t> samples(22050, 1000);
    for (size_t i = 8000; i < 9000; ++i) samples[i] = int16_t(1000 + ((i / 10) % 2 ? 8000 : -8000));
    const std::vector<uint8_t> image = gk::ShippedLine(samples, 22050);
    GKWaveHeader h;
    ASSERT_TRUE(GKWaveReadHeader(image.data(), image.size(), h));
    EXPECT_EQ(h.bitsPerSample, 8);
    EXPECT_EQ(h.channels, 1);
    // The burst is 1000 samples, about 45 ms at 22,050 Hz, so the trimmed line is padded to 22050
    // × 300 / 1000 = 6615 bytes.
    EXPECT_EQ(h.dataSize, 22050u * 300 / 1000);  // trimmed to the burst, padded to 300 ms
    uint8_t low = 255, high = 0;
    for (size_t i = kWaveHeaderSize; i < image.size(); ++i)
        low = std::min(low, image[i]), high = std::max(high, image[i]);
    EXPECT_EQ(high, 255);  // peak-normalised about 128 with the offset removed
    EXPECT_LE(low, 2);
    // The first byte is 128, which is silence once the offset is removed.
    EXPECT_EQ(image[kWaveHeaderSize], 128);
}

TEST_F(VoiceCommandTest, TheEnvelopeIsTheGamesOwn) {
    std::vector<uint8_t> data(22050);
    // The bytes swing around 128 with a size of (i % 5000) / 50, from 0 to 99, and the sign flips
    // every 7 samples.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(128 + ((i / 7) % 2 ? 1 : -1) * int(i % 5000 / 50));
    std::vector<uint8_t> image(kWaveHeaderSize + data.size());
    GKWaveWriteHeader(image.data(), false, 1, 22050, 8, uint32_t(data.size()));
    std::copy(data.begin(), data.end(), image.begin() + kWaveHeaderSize);
    const std::string wave = WriteBytes("line.wav", image);
    ASSERT_EQ(Run({"voice", "envelope", wave, dir + "/line.csv"}), 0) << errors;
    std::vector<uint8_t> raw;
    // The expected CSV is built from the game's own function on the same image, so the tool must
    // match it row for row.
    const std::vector<uint8_t> envelope = MakeVoiceEnvelope(image.data(), image.size(), &raw);
    std::string expected = "ms,raw,envelope,mouth\n";
    for (size_t i = 0; i < envelope.size(); ++i) {
        // The mouth value uses the envelope 300 rows ahead: 9 − e × 8 / 255, so e = 0 gives 9, e =
        // 128 gives 9 − 4 = 5, and e = 255 gives 1. The last 300 rows have nothing ahead and are
        // fixed at 5.
        const int mouth = i + 300 < envelope.size() ? 9 - envelope[i + 300] * 8 / 255 : 5;
        expected += std::to_string(i) + "," + std::to_string(raw[i]) + "," + std::to_string(envelope[i]) +
                    "," + std::to_string(mouth) + "\n";
    }
    EXPECT_EQ(Read(dir + "/line.csv"), expected);
    ASSERT_EQ(Run({"voice", "envelope", wave, dir + "/line.png"}), 0) << errors;
    // The output format follows the extension; bytes 1 to 3 of a PNG signature spell "PNG".
    EXPECT_EQ(Read(dir + "/line.png").substr(1, 3), "PNG");
}

}  // namespace
