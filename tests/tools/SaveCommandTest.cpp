/*
 * Drives the gk tool's save subcommand through the GkToolTest fixture. make turns a JSON
 * description of a player record into a save file, and dump reads a save back as JSON with an
 * accepted flag. The first test checks make against a fixed byte image and checks dump's fields on
 * that image. The second checks that dump and make exit with 1 on altered, foreign or missing
 * files and on bad JSON sources.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/tools/GkToolTest.h"

namespace {

class SaveCommand : public GkToolTest {
protected:
    SaveCommand() : GkToolTest("save") {}
};

// The fixture of the player record's tests: "Ann", three levels, level 1, level 0 solved.
const std::vector<uint8_t> kAnnSave = {0x4b, 0x6f, 0x67, 0x53, 0x61, 0x76, 0x65, 0x00, 0x1a, 0x05, 0x41,
                                       0x6e, 0x6e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01,
                                       0x00, 0x4b, 0x4b, 0x02, 0x01, 0x00, 0x00, 0x47, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x03,
                                       0x00, 0x03, 0x00, 0x03, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x75};

TEST_F(SaveCommand, MakeWritesTheFixtureAndDumpReadsItBack) {
    std::string source = Write("ann.json", R"({"displayName": "Ann", "level": 1, "statuses": [1, 0, 0],
        "categoryStart": [0, 3, 3, 3, 3, 3, 3], "twoPlayerCounter": 3})");
    ASSERT_EQ(Run({"save", "make", source, dir + "/ann.sav"}), 0) << errors;
    // The written file must equal kAnnSave byte for byte.
    EXPECT_EQ(ReadBytes(dir + "/ann.sav"), kAnnSave);

    ASSERT_EQ(Run({"save", "dump", dir + "/ann.sav"}), 0) << errors;
    nlohmann::json fields = nlohmann::json::parse(output);
    EXPECT_EQ(fields["accepted"], true);
    EXPECT_EQ(fields["displayName"], "Ann");
    EXPECT_EQ(fields["levelCount"], 3);
    EXPECT_EQ(fields["checkByte"], 0x75);
    EXPECT_EQ(fields["statuses"], nlohmann::json::parse("[1, 0, 0]"));

    // A source that only sets shared still yields a file; only its last byte is checked.
    ASSERT_EQ(Run({"save", "make", Write("shared.json", R"({"shared": true})"), dir + "/shared.sav"}), 0)
        << errors;
    EXPECT_EQ(ReadBytes(dir + "/shared.sav").back(), 0xAB);
}

TEST_F(SaveCommand, RefusesWhatIsNoSave) {
    std::vector<uint8_t> flipped = kAnnSave;
    // Changing a single byte of a good save makes dump exit with 1. It still prints JSON with
    // accepted false, and its errors mention the check.
    flipped[52] = 9;
    EXPECT_EQ(Run({"save", "dump", WriteBytes("flipped.sav", flipped)}), 1);
    EXPECT_EQ(nlohmann::json::parse(output)["accepted"], false);
    EXPECT_NE(errors.find("check"), std::string::npos) << errors;
    // The intact bytes are also refused when dump is given a different --signature.
    EXPECT_EQ(Run({"save", "dump", WriteBytes("ann.sav", kAnnSave), "--signature", "Other"}), 1);
    EXPECT_EQ(Run({"save", "dump", dir + "/missing.sav"}), 1);
    // The display name here is 25 characters, over the limit of twenty, and the error names the
    // source as file:line.
    EXPECT_EQ(Run({"save", "make", Write("a.json", R"({"displayName": "a name of more than twenty"})"),
                   dir + "/x"}),
              1);
    EXPECT_NE(errors.find("a.json:1:"), std::string::npos) << errors;
    // A categoryStart of two entries where the fixture uses seven, a status of 256 that does not
    // fit in a byte, and a misspelt key are each refused.
    EXPECT_EQ(Run({"save", "make", Write("b.json", R"({"categoryStart": [0, 1]})"), dir + "/x"}), 1);
    EXPECT_EQ(Run({"save", "make", Write("c.json", R"({"statuses": [256]})"), dir + "/x"}), 1);
    EXPECT_EQ(Run({"save", "make", Write("d.json", R"({"levle": 1})"), dir + "/x"}), 1);
}

}  // namespace
