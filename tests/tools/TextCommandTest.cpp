/*
 * Checks the `text` tool's build and check subcommands, and that a built table reads back the same
 * way through the game's own GKText reader. Build turns a JSON description (loose strings, a
 * section marker, optional two-digit item prefixes, escapes) into a table of CR LF lines, and
 * check validates such a table. Each test calls Run with a command line, then compares the exit
 * code, the output text, the error text or the written bytes. Every failure must exit with 1 and
 * put the file name, a colon and, where one is known, the line number in front of the message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/GKStringList.h"
#include "core/GKText.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/Command.h"

namespace {

class TextCommandTest : public GkToolTest {
protected:
    TextCommandTest() : GkToolTest("gk-text") {}
};

TEST_F(TextCommandTest, BuildWritesWhatTheReaderReads) {
    std::string source = Write("game.json", R"({
  "marker": "#",
  "prefix": true,
  "strings": ["before the sections"],
  "sections": [
    {"title": "Common", "items": ["Yes", "No", "Caf\u00e9 \\ two\nlines"]},
    {"title": "Empty"},
    {"title": "Last", "items": [""]}
  ]
})");
    std::string table = dir + "/game.gkt";
    ASSERT_EQ(Run({"text", "build", source, table}), 0) << errors;
    // Headers are the marker plus the title, items carry a two-digit index and a space that
    // restarts at 00 in each section, and every line ends in CR LF.
    EXPECT_EQ(Read(table),
              "before the sections\r\n#Common\r\n00 Yes\r\n01 No\r\n02 Caf\xe9 \\\\ two\\nlines\r\n#Empty\r\n"
              "#Last\r\n00 \r\n");
    EXPECT_EQ(Run({"text", "check", table, "--marker", "#", "--prefixed"}), 0) << errors;
    // 8 strings is 1 loose string, 3 headers and 4 items (three under Common, one under Last).
    EXPECT_EQ(output, table + ": 8 strings, 3 sections\n");

    // Read back as the game reads its text: (section, item) is the item-th string after the
    // section's header, without its 3-character prefix.
    GKTextResetList();
    // Both global lists are reset before and after, so this load neither sees strings left by
    // other tests nor leaves its own behind.
    GKStringListReset();
    ASSERT_NE(GKText::Load(1000000, table.c_str(), 0), nullptr);
    auto item = [](int section, int index) -> std::string {
        // Sections are numbered from 1 here, and first + index must land on the item, so the
        // result is taken as the id of the first string after the header, with 0 meaning not
        // found.
        uint32_t first = GKText::FindSection(1000000, '#', section + 1);
        const char* text = first ? GKText::GetString(first + index) : nullptr;
        return text ? text + 3 : "(none)";
    };
    EXPECT_EQ(item(0, 1), "No");
    EXPECT_EQ(item(0, 2), "Caf\xe9 \\ two\nlines");
    EXPECT_EQ(item(2, 0), "");
    // Common holds three items, so its length is 3.
    EXPECT_EQ(GKText::SectionLength(GKText::FindSection(1000000, '#', 1)), 3);
    EXPECT_EQ(GKText::SectionLength(GKText::FindSection(1000000, '#', 3)), 2);  // last: 1 + 1
    GKTextResetList();
    GKStringListReset();
}

TEST_F(TextCommandTest, BuildWithoutEscapes) {
    // With escapes off, the JSON string decodes to C:\dir\n, and the file must hold those same
    // characters unchanged.
    std::string source = Write("raw.json", R"({"escapes": false, "strings": ["C:\\dir\\n"]})");
    ASSERT_EQ(Run({"text", "build", source, dir + "/raw.gkt"}), 0) << errors;
    EXPECT_EQ(Read(dir + "/raw.gkt"), "C:\\dir\\n\r\n");
    // The --raw option tells check that the table has no escapes, matching the build's "escapes":
    // false.
    EXPECT_EQ(Run({"text", "check", dir + "/raw.gkt", "--raw"}), 0) << errors;
}

TEST_F(TextCommandTest, BadSourcesNameTheirLine) {
    struct Case {
        const char* source;
        const char* message;  // expected in the error output, after "gk: FILE:"
    };
    // The number before each message is the source line that holds the fault; a message that
    // starts with a space is about the whole file and carries no line.
    const Case cases[] = {
        {"{\"strings\": [\"a\",\n 5]}", "2: expected a string"},
        {"{\"strings\": [\"a\",\n \"\\r\"]}", "2: a CR or NUL byte"},
        {"{\"strings\": [\"\\u0100\"]}", "1: a character that Windows-1252 cannot hold"},
        {"{\"escapes\": false,\n \"strings\": [\"a\\nb\"]}", "2: a line break"},
        {"{\"marker\": \"#\",\n \"strings\": [\"#looks like a header\"], \"sections\": []}",
         "2: a string that begins"},
        {"{\"sections\": [{\"title\": \"x\"}]}", " sections need a \"marker\""},
        {"{\"marker\": \"##\", \"strings\": [\"a\"]}", "1: the marker is one character"},
        {"{\"prefix\": true,\n \"strings\": [\"a\"]}", "1: a prefix needs sections"},
        {"{\"strings\": [\"a\"],\n \"colour\": \"red\"}", "2: unknown key \"colour\""},
        {"{\"strings\": []}", " the table has no strings"},
        {"{\"strings\": [\"a\"]\n\n,}", "3: not valid JSON"},
        {"[1, 2]", " expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string source = Write("bad.json", c.source);
        EXPECT_EQ(Run({"text", "build", source, dir + "/bad.gkt"}), 1);
        EXPECT_NE(errors.find(source + ":" + c.message), std::string::npos) << errors;
    }
    // A source that cannot be opened fails before parsing, and the error names the path followed
    // by a reason.
    EXPECT_EQ(Run({"text", "build", dir + "/missing.json", dir + "/x.gkt"}), 1);
    EXPECT_NE(errors.find("cannot open " + dir + "/missing.json: "), std::string::npos) << errors;
}

TEST_F(TextCommandTest, CheckFindsWhatTheReaderWouldLose) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        const char* message;  // after "gk: FILE:"; null when the table passes
    };
    // CR alone and CR LF both end a line, and a backslash before the line end joins two lines. The
    // NUL case passes its length, 8, so the embedded NUL and the bytes after it stay in the
    // string.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {}, nullptr},
        {"CR alone", "a\rb\r", {}, nullptr},
        {"joined line", "a \\\r\nb\r\n", {}, nullptr},
        {"LF only", "a\nb\n", {}, "1: line ends in LF without CR"},
        {"one LF line", "a\r\nb\nc\r\n", {}, "2: line ends in LF without CR"},
        {"text after the last CR", "a\r\nb", {}, "2: text after the last CR"},
        {"NUL byte", std::string("a\r\nb\0c\r\n", 8), {}, "2: NUL byte"},
        {"backslash at the end", "a\r\n\\", {}, "2: backslash at the end of the file"},
        {"empty", "", {}, " no strings"},
        {"short item", "#S\r\n00 a\r\nab\r\n", {"--marker", "#", "--prefixed"}, "3: item shorter than"},
        {"item in a joined line",
         "#S\r\n00 \\\r\nab\r\nx\r\n",
         {"--marker", "#", "--prefixed"},
         "4: item shorter"},
        {"prefix without sections", "00 a\r\n", {"--prefixed"}, " prefixed items need sections"},
        {"long marker", "a\r\n", {"--marker", "#!"}, " the section marker is one character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string table = Write("t.gkt", c.bytes);
        std::vector<std::string> args = {"text", "check", table};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // A case with no message must pass with 0; any other case must fail with 1 and name the
        // table.
        EXPECT_EQ(Run(args), c.message ? 1 : 0) << errors;
        if (c.message) {
            EXPECT_NE(errors.find(table + ":" + c.message), std::string::npos) << errors;
        }
    }
    // A table that does not exist fails as well.
    EXPECT_EQ(Run({"text", "check", dir + "/none.gkt"}), 1);
}

}  // namespace
