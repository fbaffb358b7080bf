/*
 * Tests text tables. GKTextConvert turns raw file bytes into a run of NUL-terminated strings in
 * place, and GKText loads such a file as a table of strings numbered from a given first id.
 * Loading the same path again returns the shared table with one more reference. When two tables
 * cover an id, the one loaded last answers it. Marker strings such as '!' lines split a table into
 * sections that FindSection and SectionLength walk. Loading the executable's own path gives the
 * program's built-in strings. The last test checks that GKTextEncodeString writes one line that
 * converts back to the same text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/GKStringList.h"
#include "core/GKText.h"
#include "platform/Files.h"
#include "tests/core/CoreTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Converts a copy in place and splits the result at each NUL within the returned length. Every
// byte past that length must be zero, and text after the last NUL does not count as a string.
std::vector<std::string> Convert(const std::string& bytes, uint32_t flags) {
    std::string data = bytes;
    size_t length = GKTextConvert(data.data(), data.size(), flags);
    std::vector<std::string> strings;
    size_t start = 0;
    for (size_t i = 0; i < length; ++i)
        if (data[i] == '\0') {
            strings.push_back(data.substr(start, i - start));
            start = i + 1;
        }
    for (size_t i = length; i < data.size(); ++i) EXPECT_EQ(data[i], '\0') << "freed byte " << i;
    return strings;
}

TEST(GKTextConvert, LineAndEscapeRules) {
    using Strings = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t flags;
        Strings strings;
    };
    // Only CR ends a line; an LF right after it is dropped, and an LF on its own ends nothing.
    // Backslash-n and backslash-r become a line break unless kKeepBackslashes is set, a backslash
    // before CR joins two lines, and a backslash before any other byte stands for that byte.
    const Case cases[] = {
        {"text after the last CR is no string", "a\r\nb", 0, {"a"}},
        {"CR LF after it makes two", "a\r\nb\r\n", 0, {"a", "b"}},
        {"LF only: no strings", "a\nb\nc\n", 0, {}},
        {"CR alone ends a line", "a\rb\r", 0, {"a", "b"}},
        {"empty lines are strings", "\r\n\r\n", 0, {"", ""}},
        {"backslash n is a line break", "x\\ny\r\n", 0, {"x\ny"}},
        {"backslash r is a line break", "x\\ry\r\n", 0, {"x\ny"}},
        {"kept with flag 1", "x\\ny\r\n", GKText::kKeepBackslashes, {"x\\ny"}},
        {"backslash before CR joins lines", "one \\\r\ntwo\r\n", 0, {"one two"}},
        {"backslash stands for the next byte", "a\\\\b\\#c\\q\r\n", 0, {"a\\b#cq"}},
        {"backslash at the very end", "a\r\nb\\", 0, {"a"}},
        {"a NUL byte ends a string too", std::string("a\0b\r\n", 5), 0, {"a", "b"}},
        {"8-bit bytes pass", "caf\xe9\r\n", 0, {"caf\xe9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.bytes, c.flags), c.strings);
    }
}

class TextTableTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testenv::MakeTempDir("texts");
    }
    std::string Write(const char* name, const std::string& bytes) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir;
};

TEST_F(TextTableTest, LoadingTwiceSharesTheTable) {
    std::string path = Write("solve.gkt", "zero\r\none\r\n");
    // The second load names a different first id but the same path. It returns the existing table,
    // which keeps 5000 as its first id, so id 7000 belongs to no table.
    GKText* first = GKText::Load(5000, path.c_str(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GKText::Load(7000, path.c_str(), 0), first);
    EXPECT_EQ(first->References(), 2);
    EXPECT_EQ(first->FirstId(), 5000u);
    EXPECT_STREQ(GKText::GetString(5001), "one");
    EXPECT_EQ(GKText::GetString(7000), nullptr);
    EXPECT_EQ(GKText::Count(5000), 2);
    // Unloading by first id drops one reference; the table goes only when the last one is
    // released.
    EXPECT_EQ(GKText::Unload(5000), 0);  // a reference remains
    EXPECT_EQ(GKText::Unload(5000), 1);
    EXPECT_EQ(GKText::Find(5000), nullptr);
    EXPECT_EQ(GKText::GetString(5000), nullptr);
}

// A table without strings (empty, or LF endings only) owns no ids but unloads as any other: a later
// load of its name reads the file again.
TEST_F(TextTableTest, ATableWithoutStringsUnloadsAndLoadsAgain) {
    for (const char* bytes : {"", "a\nb\n"}) {
        SCOPED_TRACE(bytes);
        std::string path = Write("solve.gkt", bytes);
        GKText* empty = GKText::Load(5000, path.c_str(), 0);
        ASSERT_NE(empty, nullptr);
        // A table without strings owns no id, so Find by its first id gives null even though the
        // load succeeded.
        EXPECT_EQ(GKText::Find(5000), nullptr);
        EXPECT_EQ(GKText::Unload(4999), 0) << "only its first id names it";
        EXPECT_EQ(GKText::Unload(5000), 1);
        // Unloading also takes the table off the resource list, so the next load reads the
        // rewritten file.
        EXPECT_EQ(GKResource::Find(path.c_str()), nullptr);
        Write("solve.gkt", "zero\r\n");
        ASSERT_NE(GKText::Load(5000, path.c_str(), 0), nullptr);
        EXPECT_STREQ(GKText::GetString(5000), "zero");
        EXPECT_EQ(GKText::Unload(5000), 1);
    }
}

TEST_F(TextTableTest, MissingFileGivesNull) {
    // A missing file or a null path gives null, and no table covers id 1.
    EXPECT_EQ(GKText::Load(1, (dir + "/none.gkt").c_str(), 0), nullptr);
    EXPECT_EQ(GKText::Load(1, nullptr, 0), nullptr);
    EXPECT_EQ(GKText::Count(1), 0);
}

TEST_F(TextTableTest, NewestTableOwnsAnId) {
    // Table a holds ids 100 to 102 and table b holds id 101. The newer b answers 101 until it is
    // removed, and then a's string is seen again.
    GKText* a = GKText::Load(100, Write("a.gkt", "a0\r\na1\r\na2\r\n").c_str(), 0);
    GKText* b = GKText::Load(101, Write("b.gkt", "b0\r\n").c_str(), 0);
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(GKText::GetString(100), "a0");
    EXPECT_STREQ(GKText::GetString(101), "b0");
    EXPECT_STREQ(GKText::GetString(102), "a2");
    EXPECT_EQ(GKText::GetString(103), nullptr);
    b->Remove();
    EXPECT_STREQ(GKText::GetString(101), "a1");
}

TEST_F(TextTableTest, Sections) {
    // Ten strings in three '!' sections; the last has no later header.
    std::string path =
        Write("sections.gkt", "!One\r\na\r\nb\r\n!Two\r\nc\r\nd\r\n#not a header\r\n!Three\r\ne\r\nf\r\n");
    // Ids run from 1000 (!One), 1001 a, 1002 b, 1003 !Two, 1004 c, 1005 d, 1006 #not a header,
    // 1007 !Three, to 1008 e and 1009 f.
    ASSERT_NE(GKText::Load(1000, path.c_str(), 0), nullptr);
    ASSERT_EQ(GKText::Count(1000), 10);
    struct FindCase {
        uint32_t start;
        char marker;
        int32_t n;
        uint32_t expected;
    };
    // FindSection begins searching at the string before start and returns the id just after the
    // nth string that starts with the marker. It returns 0 when n is 0, when the search starts
    // past the end, or when there are fewer than n markers.
    const FindCase finds[] = {
        {1000, '!', 1, 1001}, {1000, '!', 2, 1004}, {1000, '!', 3, 1008}, {1000, '!', 4, 0},
        {1000, '#', 1, 1007}, {1004, '!', 1, 1004},  // from the string before a section's start
        {1005, '!', 1, 1008}, {1000, '!', 0, 0},    {1010, '!', 1, 0},
    };
    for (const FindCase& c : finds) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.marker << " " << c.n);
        EXPECT_EQ(GKText::FindSection(c.start, c.marker, c.n), c.expected);
    }
    struct LengthCase {
        uint32_t first;
        int32_t expected;
    };
    const LengthCase lengths[] = {
        {1000, 10},  // the table's first id: the whole table
        {1001, 2},   // up to the next '!'
        {1004, 3},   // "#not a header" does not end a '!' section
        {1008, 3},   // last section: its 2 strings plus one
    };
    for (const LengthCase& c : lengths) EXPECT_EQ(GKText::SectionLength(c.first), c.expected) << c.first;
}

TEST_F(TextTableTest, LastSectionCountsOneMore) {
    GKText* text =
        GKText::Load(1, Write("ten.gkt", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n#\r\n7\r\n8\r\n9\r\n").c_str(), 0);
    ASSERT_NE(text, nullptr);
    // Ids run from 1 to 10, and '#' is id 7.
    ASSERT_EQ(text->StringCount(), 10);
    // A section that begins at the 8th string (id 8) and has no later header: 3 strings plus one.
    EXPECT_EQ(GKText::SectionLength(8), 4);
}

TEST_F(TextTableTest, ProgramStringsAreCompiledIn) {
    // The executable's path selects the built-in strings. Count gives 10000 at both ends of the
    // block starting at 60000, although only ids 60000 to 60009 hold strings.
    ASSERT_NE(GKText::Load(60000, platform::ExecutablePath().c_str(), 0), nullptr);
    EXPECT_EQ(GKText::Count(60000), 10000);
    EXPECT_EQ(GKText::Count(69999), 10000);
    EXPECT_STREQ(GKText::GetString(60000), "Color Depth Not Supported");
    EXPECT_STREQ(GKText::GetString(60009), "Resource Error");
    EXPECT_STREQ(GKText::GetString(60001),
                 "The color mode your display is set to is not supported by Fanglerators.\nPlease change "
                 "your display color depth settings to 16 Bit color or higher using the control panel.");
    EXPECT_EQ(GKText::GetString(60010), nullptr);
    // The built-in strings have no sections, so both section lookups return 0.
    EXPECT_EQ(GKText::FindSection(60000, '!', 1), 0u);
    EXPECT_EQ(GKText::SectionLength(60001), 0);
    // For this table an id inside its block, not only its first id, unloads it.
    EXPECT_EQ(GKText::Unload(65000), 1);
    EXPECT_EQ(GKText::GetString(60000), nullptr);
    // The module's own file name serves as well.
    ASSERT_NE(GKText::Load(1, "Fanglerators.EXE", 0), nullptr);
    EXPECT_STREQ(GKText::GetString(7), "Quit");
    EXPECT_EQ(GKText::Unload(1), 1);
}

}  // namespace

namespace {

TEST(GKTextEncode, WhatIsWrittenReadsBack) {
    struct Case {
        std::string text;
        uint32_t flags;
        bool accepted;
        const char* line;
    };
    // Encoding doubles each backslash, writes a line break as backslash-n, and ends the line with
    // CR LF. CR and NUL cannot be encoded, and with kKeepBackslashes neither can a line break,
    // because backslash-n would then be read back as literal text. A refused text leaves the
    // output empty.
    const Case cases[] = {
        {"plain", 0, true, "plain\r\n"},
        {"a\\b", 0, true, "a\\\\b\r\n"},
        {"two\nlines", 0, true, "two\\nlines\r\n"},
        {"ends in \\", 0, true, "ends in \\\\\r\n"},
        {"", 0, true, "\r\n"},
        {"a\\n", GKText::kKeepBackslashes, true, "a\\n\r\n"},
        {"cr\r", 0, false, ""},
        {std::string("nul\0", 4), 0, false, ""},
        {"two\nlines", GKText::kKeepBackslashes, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        EXPECT_EQ(GKTextEncodeString(c.text, c.flags, out), c.accepted);
        EXPECT_EQ(out, c.line);
        // Every accepted line must convert back to exactly the original text under the same flags.
        if (c.accepted) {
            EXPECT_EQ(Convert(out, c.flags), std::vector<std::string>{c.text});
        }
    }
}

}  // namespace
