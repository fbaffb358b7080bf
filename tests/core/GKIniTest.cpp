/*
 * Pins down GKIniDocument's parsing and editing rules with tables of input text, lookups and
 * expected results. Writes are compared byte for byte, so a set may change only its own line and
 * must leave everything else as it was. Keys and GKIniNameList cover listing names, the latter as
 * one NUL-separated block released with GKFree.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/GKIni.h"
#include "core/GKMemory.h"

namespace {

TEST(GKIniDocument, Reads) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    // Names match without regard to case or surrounding spaces, and values are trimmed. Quotes are
    // stripped only when the same mark opens and closes the value. A key seen twice, or again in a
    // repeated section, yields its first value, and a key above every header belongs to no
    // section.
    const Case cases[] = {
        {"[Sec]\r\nKey=Value\r\n", "sec", "KEY", "Value"},
        {"[ Sec ]\nKey = Value with spaces  \n", "Sec", " Key ", "Value with spaces"},
        {"[S]\nK=\"quoted \"\n", "S", "K", "quoted "},
        {"[S]\nK='single'\n", "S", "K", "single"},
        {"[S]\nK=\"unpaired'\n", "S", "K", "\"unpaired'"},
        {"[S]\nK=\n", "S", "K", ""},
        {"[S]\n;K=1\n", "S", "K", std::nullopt},
        {"[S]\nK=1\nK=2\n", "S", "K", "1"},
        {"[S]\nA=1\n[T]\nB=2\n[S]\nA=3\nC=4\n", "S", "A", "1"},
        {"[S]\nA=1\n[T]\nB=2\n", "S", "B", std::nullopt},
        {"K=1\n[S]\n", "S", "K", std::nullopt},
        {"[S]\nK=a=b\n", "S", "K", "a=b"},
        {"[S]\nno equals sign\nK=1", "S", "K", "1"},
        {"", "S", "K", std::nullopt},
        {"[S]\rK=V\rJ=W", "S", "K", "V"},
        {"[S]\rK=V\rJ=W", "S", "J", "W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GKIniDocument(c.text).Get(c.section, c.key), c.expected);
    }
}

TEST(GKIniDocument, WritesTouchOnlyTheirLines) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        bool accepted;
        const char* after;
    };
    // A set keeps the header's spelling but writes the key as given, and inserts a new key after
    // the section's last entry, before any blank line. It adds CR LF where the text lacked a final
    // break. A null value removes the key; a null key removes the section.
    const Case cases[] = {
        {"", "S", "K", "V", true, "[S]\r\nK=V\r\n"},
        {"[S]\r\nK=old\r\n", "s", "k", "new", true, "[S]\r\nk=new\r\n"},
        {"[S]\nK=old\n; note\n", "S", "K", "new", true, "[S]\nK=new\n; note\n"},
        {"[A]\r\nX=1\r\n\r\n[B]\r\n", "A", "Y", "2", true, "[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\n"},
        {"[S]\r\nK=1", "S", "J", "2", true, "[S]\r\nK=1\r\nJ=2\r\n"},
        {"[A]\r\nX=1\r\n", "B", "Y", "2", true, "[A]\r\nX=1\r\n[B]\r\nY=2\r\n"},
        {"[S]\r\nK=1\r\nJ=2\r\n", "S", "K", nullptr, true, "[S]\r\nJ=2\r\n"},
        {"[S]\r\nJ=2\r\n", "S", "K", nullptr, true, "[S]\r\nJ=2\r\n"},
        {"[A]\r\nX=1\r\n[B]\r\nY=2\r\n", "a", nullptr, nullptr, true, "[B]\r\nY=2\r\n"},
        {"[S]\r\n", "S", "K", "two\nlines", false, "[S]\r\n"},
        {"[S]\r\n", "S", "K=", "v", false, "[S]\r\n"},
        {"[S]\r\n", "S", "", "v", false, "[S]\r\n"},
        {"[S]\r\n", "S", "[K", "v", false, "[S]\r\n"},
        {"[S]\r\n", "S]", "K", "v", false, "[S]\r\n"},
        {"[S]\r\n", "", "K", "v", false, "[S]\r\n"},
    };
    // The last six rows are refused: a value with a line break, an empty name, a key with '=' or a
    // leading '[', or a section with ']' leaves the text unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.before << " / " << c.section << " / " << (c.key ? c.key : "null"));
        GKIniDocument document(c.before);
        EXPECT_EQ(document.Set(c.section, c.key, c.value), c.accepted);
        EXPECT_EQ(document.Text(), c.after);
    }
}

// A lone CR ends a line as LF and CR LF do: a set keeps every other line's bytes and every other
// key's value, and the key it sets reads back.
TEST(GKIniDocument, LoneCarriageReturnsEndLines) {
    struct Read {
        const char* section;
        const char* key;
        const char* value;
    };
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* after;
        std::vector<Read> others;
    };
    const Case cases[] = {
        {"[s]\nx=1\r", "s", "y", "[s]\nx=1\ry=v\r\n", {{"s", "x", "1"}}},
        {"[a\r", "a", "k", "[a\rk=v\r\n", {}},
        {"[s]\rx=1\ry=2\r", "s", "x", "[s]\rx=v\ry=2\r", {{"s", "y", "2"}}},
        {"[s]\r\nx=1\r\r\n[t]\r", "s", "y", "[s]\r\nx=1\ry=v\r\n\r\n[t]\r", {{"s", "x", "1"}}},
        {"[s]\rx=1\r[t]\ry=2", "t", "z", "[s]\rx=1\r[t]\ry=2\r\nz=v\r\n", {{"s", "x", "1"}, {"t", "y", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        GKIniDocument document(c.before);
        ASSERT_TRUE(document.Set(c.section, c.key, "v"));
        EXPECT_EQ(document.Text(), c.after);
        // Parsing the written text afresh checks that the new line reads back under its section
        // and that the mixed line endings merged or split no other entry.
        const GKIniDocument reread(document.Text());
        EXPECT_EQ(reread.Get(c.section, c.key), "v");
        for (const Read& r : c.others) EXPECT_EQ(reread.Get(r.section, r.key), r.value) << r.key;
    }
}

TEST(GKIniDocument, KeysInFileOrderOnce) {
    GKIniDocument document("[S]\nb=1\n;c=2\nA=3\nB=4\n=5\n[T]\n");
    // Keys come in file order, skipping comments and the empty name, and drop a later key
    // differing only in case. A section without keys gives an empty list; an absent section gives
    // nullopt.
    EXPECT_EQ(document.Keys("s"), (std::vector<std::string>{"b", "A"}));
    EXPECT_EQ(document.Keys("T"), std::vector<std::string>{});
    EXPECT_EQ(document.Keys("U"), std::nullopt);
}

TEST(GKIniNameList, NamesEachEndedThenOneMoreNul) {
    char* list = GKIniNameList({"One", "two"});
    ASSERT_NE(list, nullptr);
    // Each name ends with its own NUL and one more closes the list: 3+1+3+1+1 = 9 bytes.
    EXPECT_EQ(std::string(list, 9), std::string("One\0two\0\0", 9));
    GKFree(list);
    list = GKIniNameList({});
    EXPECT_EQ(list[0], '\0');
    GKFree(list);
    // A list never passes 4096 bytes: the name that would not fit is left out.
    list = GKIniNameList({std::string(4000, 'a'), std::string(200, 'b'), "c"});
    // The a's and their NUL take 4001 bytes; the b's would pass 4096, so c starts at offset 4001.
    EXPECT_EQ(std::string(list + 4001), "c");
    GKFree(list);
}

}  // namespace
