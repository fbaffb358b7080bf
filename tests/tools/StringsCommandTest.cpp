/*
 * Drives the gk tool's strings subcommand. build turns a JSON list of entries with optional ids
 * into a binary string list, and dump turns such a file back into JSON. The tests check the exact
 * bytes build writes and that a dump rebuilds the same file. They also check that a tag given to
 * build must match the one given to dump, that bad sources are reported with file and line, and
 * that dump refuses truncated files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/Command.h"

namespace {

class StringsCommandTest : public GkToolTest {
protected:
    StringsCommandTest() : GkToolTest("gk-strings") {}
};

TEST_F(StringsCommandTest, BuildThenDumpRoundTrips) {
    // 511 characters is the longest text build accepts; 512 is refused in BadSourcesNameTheirLine.
    std::string longest(511, 'L');
    std::string source = Write("list.json",
                               "{\"entries\": [{\"id\": 3, \"text\": \"Door\"}, {\"text\": \"Caf\\u00e9\"},"
                               " {\"id\": 65535, \"text\": \"" +
                                   longest + "\"}, {\"text\": \"after\"}]}");
    std::string file = dir + "/list.bin";
    ASSERT_EQ(Run({"strings", "build", source, file}), 0) << errors;
    // Entries without an id take the lowest free ids in list order, so Café gets 1 and after gets
    // 2. The file then lists all entries by id, as the damaged cases below also show: a two-byte
    // count, then a two-byte id, low byte first, and NUL-ended text for each. The 26 fixed bytes
    // are 2 for the count, 7 for Café, 8 for after, 7 for Door and 2 for the id 65535.
    EXPECT_EQ(Read(file), std::string("\x04\x00\x01\x00"
                                      "Caf\xe9\x00"
                                      "\x02\x00"
                                      "after\x00"
                                      "\x03\x00"
                                      "Door\x00"
                                      "\xff\xff",
                                      26) +
                              longest + std::string(1, '\0'));
    ASSERT_EQ(Run({"strings", "dump", file}), 0) << errors;
    std::string dumped = Write("dumped.json", output);
    // The é is stored as the single byte 0xE9 but dumped as UTF-8.
    EXPECT_NE(output.find("\"text\": \"Caf\xc3\xa9\""), std::string::npos) << output;

    // The dump builds the same file again, byte for byte.
    std::string again = dir + "/again.bin";
    // Rebuilding from the dump must reproduce the first file exactly.
    ASSERT_EQ(Run({"strings", "build", dumped, again}), 0) << errors;
    EXPECT_EQ(Read(again), Read(file));
}

TEST_F(StringsCommandTest, TaggedLists) {
    std::string source = Write("list.json", R"({"entries": [{"id": 1, "text": "tag name"}]})");
    std::string file = dir + "/tagged.bin";
    ASSERT_EQ(Run({"strings", "build", source, file, "--tag", "TAG:"}), 0) << errors;
    EXPECT_EQ(Run({"strings", "dump", file, "--tag", "TAG:"}), 0) << errors;
    EXPECT_NE(output.find("\"tag name\""), std::string::npos);
    // A file built with one tag is refused by dump under another. build refuses the six-character
    // tag LONGER where it takes the four-character TAG:.
    EXPECT_EQ(Run({"strings", "dump", file, "--tag", "NOT:"}), 1);
    EXPECT_EQ(Run({"strings", "build", source, file, "--tag", "LONGER"}), 1);
}

TEST_F(StringsCommandTest, BadSourcesNameTheirLine) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Texts clash regardless of case, so door repeats Door. Valid ids run from 1 to 65535. Each
    // message must follow the source path and a colon, with the line of the offending entry where
    // one is given, or with just a space otherwise.
    const Case cases[] = {
        {"{\"entries\": [{\"id\": 3, \"text\": \"Door\"},\n {\"text\": \"door\"}]}",
         "2: the text is already"},
        {"{\"entries\": [{\"id\": 3, \"text\": \"a\"},\n {\"id\": 3, \"text\": \"b\"}]}",
         "2: id 3 is already"},
        {"{\"entries\": [\n{\"id\": 0, \"text\": \"a\"}]}", "2: an id is a number from 1 to 65535"},
        {"{\"entries\": [\n{\"id\": 65536, \"text\": \"a\"}]}", "2: an id is a number"},
        {"{\"entries\": [\n{\"id\": -1, \"text\": \"a\"}]}", "2: an id is a number"},
        {"{\"entries\": [{\"id\": 1}]}", " an entry needs a \"text\""},
        {"{\"entries\": [{\"text\": \"\\u0000\"}]}", "1: a NUL or a character"},
        {"{\"entries\": [{\"text\": \"a\", \"name\": 1}]}", "1: unknown key \"name\""},
        {"{\"entries\": []}", " the list has no entries"},
        {"{\"list\": []}", " unknown key \"list\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string source = Write("bad.json", c.source);
        EXPECT_EQ(Run({"strings", "build", source, dir + "/bad.bin"}), 1);
        EXPECT_NE(errors.find(source + ":" + c.message), std::string::npos) << errors;
    }
    std::string tooLong =
        Write("long.json", "{\"entries\": [{\"text\": \"" + std::string(512, 'x') + "\"}]}");
    EXPECT_EQ(Run({"strings", "build", tooLong, dir + "/bad.bin"}), 1);
    EXPECT_NE(errors.find("longer than 511"), std::string::npos);
}

TEST_F(StringsCommandTest, DumpRefusesDamagedFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Fewer than two bytes give no count. A count of 2 with one whole entry is read as 1 of 2, and
    // text lacking its NUL is not taken as an entry.
    const Case cases[] = {
        {"empty", "", "cannot read the entry count"},
        {"half a count", std::string("\x01", 1), "cannot read the entry count"},
        {"count beyond the entries",
         std::string("\x02\x00\x01\x00"
                     "a\x00",
                     6),
         "the reader takes 1 of the 2 entries"},
        {"text without its NUL",
         std::string("\x01\x00\x01\x00"
                     "abc",
                     7),
         "the reader takes 0 of the 1 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = Write("damaged.bin", c.bytes);
        EXPECT_EQ(Run({"strings", "dump", file}), 1);
        EXPECT_NE(errors.find(file + ": " + c.message), std::string::npos) << errors;
    }
}

}  // namespace
