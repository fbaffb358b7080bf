/*
 * Tests numbered string lists. Each list is chosen by a nonzero number, maps ids to texts compared
 * without regard to case, gives each new text the smallest unused id, and at most 16 lists can
 * exist at once. The second part covers the binary form used by GKStringListSave and
 * GKStringListLoad: a little-endian 16-bit count, then per entry a 16-bit id and a NUL-terminated
 * text, written in id order. Entries that do not fit this form are left out on save. A load stops
 * at a truncated or oversized entry but skips a clashing id, and a tag string picks a chunk in a
 * chunked file. Failures are reported through GKLastError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/GKBFile.h"
#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKStringList.h"
#include "platform/Files.h"
#include "tests/core/CoreTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using StringListTest = CoreTest;

TEST_F(StringListTest, TextsCompareIgnoringCase) {
    // Adding a text that is already there, in any letter case, returns its existing id without a
    // new entry, and the first spelling is kept.
    uint32_t door = GKStringListAdd(100, 0, "Door");
    EXPECT_EQ(GKStringListAdd(100, 0, "door"), door);
    EXPECT_EQ(GKStringListCount(100), 1);
    EXPECT_EQ(GKStringListGetId(100, "DOOR"), door);
    EXPECT_STREQ(GKStringListGetText(100, door), "Door");
}

TEST_F(StringListTest, FreeIdIsTheSmallestUnused) {
    // Given ids 4, 1 and 2 leave 3 as the smallest free id; after that the next is 5, past the
    // end.
    for (uint32_t id : {4u, 1u, 2u})
        EXPECT_EQ(GKStringListAdd(100, id, std::string("t").append(std::to_string(id)).c_str()), id);
    EXPECT_EQ(GKStringListAdd(100, 0, "new"), 3u);
    EXPECT_EQ(GKStringListAdd(100, 0, "newer"), 5u);
    // GetAll returns the texts in id order, not in the order they were added.
    std::vector<const char*> all = GKStringListGetAll(100);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_STREQ(all[0], "t1");
    EXPECT_STREQ(all[2], "new");
    EXPECT_STREQ(all[3], "t4");
    EXPECT_EQ(GKStringListGetIds(100), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(StringListTest, SeventeenthListIsRefused) {
    // A list is created by its first add. Sixteen can exist at once; the 17th is refused until
    // clearing list 3 makes room.
    for (uint32_t list = 1; list <= 16; ++list) ASSERT_NE(GKStringListAdd(list, 0, "x"), 0u);
    EXPECT_EQ(GKStringListAdd(17, 0, "x"), 0u);
    EXPECT_EQ(GKLastError, GKErrStringListFull);
    EXPECT_EQ(GKStringListClear(3), 1);
    EXPECT_NE(GKStringListAdd(17, 0, "x"), 0u);
}

TEST_F(StringListTest, IdHeldByAnotherTextIsRefused) {
    ASSERT_EQ(GKStringListAdd(100, 7, "seven"), 7u);
    // The same text under its own id is accepted with no error set. A different text on a taken id
    // is refused, and the entry keeps its text.
    EXPECT_EQ(GKStringListAdd(100, 7, "SEVEN"), 7u);
    EXPECT_EQ(GKLastError, 0);
    EXPECT_EQ(GKStringListAdd(100, 7, "other"), 0u);
    EXPECT_EQ(GKLastError, GKErrStringListClash);
    EXPECT_STREQ(GKStringListGetText(100, 7), "seven");
    EXPECT_EQ(GKStringListCount(100), 1);
}

TEST_F(StringListTest, RejectedArguments) {
    // List 0 and a null text are refused. Queries on a list that was never created give null, 0 or
    // an empty vector.
    EXPECT_EQ(GKStringListAdd(0, 0, "x"), 0u);
    EXPECT_EQ(GKStringListAdd(100, 0, nullptr), 0u);
    EXPECT_EQ(GKStringListGetText(100, 1), nullptr);
    EXPECT_EQ(GKStringListGetId(100, "x"), 0u);
    EXPECT_EQ(GKStringListRemove(100, 1, nullptr), 0);
    EXPECT_EQ(GKStringListClear(100), 0);
    EXPECT_TRUE(GKStringListGetAll(100).empty());
}

TEST_F(StringListTest, RemoveMatchesIdTextOrBoth) {
    GKStringListAdd(100, 1, "one");
    GKStringListAdd(100, 2, "two");
    GKStringListAdd(100, 3, "three");
    // Remove matches by id, by text, or by both: 0 and null mean 'not given', and with neither
    // given nothing is removed.
    EXPECT_EQ(GKStringListRemove(100, 2, "one"), 0);  // both given: both must match
    EXPECT_EQ(GKStringListRemove(100, 0, "TWO"), 1);
    EXPECT_EQ(GKStringListRemove(100, 3, nullptr), 1);
    EXPECT_EQ(GKStringListRemove(100, 0, nullptr), 0);
    EXPECT_EQ(GKStringListCount(100), 1);
    // The emptied list keeps its header; the freed id is reused.
    EXPECT_EQ(GKStringListAdd(100, 0, "again"), 2u);
}

// Given ids, one text may be held twice: a lookup by text finds the lowest id, and after that
// entry goes, the next.
TEST_F(StringListTest, ATextUnderTwoIdsIsFoundAtTheLowestFirst) {
    ASSERT_EQ(GKStringListAdd(100, 9, "Gear"), 9u);
    ASSERT_EQ(GKStringListAdd(100, 4, "GEAR"), 4u);
    ASSERT_EQ(GKStringListAdd(100, 6, "wheel"), 6u);
    EXPECT_EQ(GKStringListCount(100), 3);
    EXPECT_EQ(GKStringListGetId(100, "gear"), 4u);
    EXPECT_EQ(GKStringListAdd(100, 0, "gear"), 4u) << "already there";
    EXPECT_EQ(GKStringListAdd(100, 9, "gEAR"), 9u) << "already there under its id";
    // Removing by text takes only the lowest-id match, so id 9 then answers lookups of the text.
    EXPECT_EQ(GKStringListRemove(100, 0, "Gear"), 1);
    EXPECT_STREQ(GKStringListGetText(100, 4), nullptr);
    EXPECT_EQ(GKStringListGetId(100, "gear"), 9u);
    EXPECT_EQ(GKStringListRemove(100, 9, nullptr), 1);
    EXPECT_EQ(GKStringListGetId(100, "gear"), 0u);
    EXPECT_EQ(GKStringListGetId(100, "WHEEL"), 6u);
    EXPECT_EQ(GKStringListClear(100), 1);
    EXPECT_EQ(GKStringListGetId(100, "wheel"), 0u);
    EXPECT_EQ(GKStringListAdd(100, 0, "wheel"), 1u) << "a cleared list starts again";
}

TEST_F(StringListTest, TextPointersSurviveLaterAdds) {
    // The first text's pointer must still read correctly after 200 more adds, so stored texts are
    // not moved when the list grows.
    const char* first =
        GKStringListGetText(100, GKStringListAdd(100, 50, "a text longer than any small buffer"));
    for (int i = 0; i < 200; ++i) GKStringListAdd(100, 0, ("entry " + std::to_string(i)).c_str());
    EXPECT_STREQ(first, "a text longer than any small buffer");
}

}  // namespace

namespace {

// The little-endian 16-bit field the file uses; 4 gives the bytes 04 00.
std::vector<uint8_t> Field16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

// Builds one file entry: the little-endian id, the text bytes, and a closing NUL. Passing nul as
// false builds a truncated entry.
std::vector<uint8_t> Entry(uint16_t id, const std::string& text, bool nul = true) {
    std::vector<uint8_t> bytes(2 + text.size());
    bytes[0] = static_cast<uint8_t>(id);
    bytes[1] = static_cast<uint8_t>(id >> 8);
    std::copy(text.begin(), text.end(), bytes.begin() + 2);
    if (nul) bytes.push_back(0);
    return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class StringListFileTest : public StringListTest {
protected:
    void SetUp() override {
        StringListTest::SetUp();
        path = testenv::MakeTempDir("strings") + "/list.bin";
    }
    void WriteBytes(const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
    }
    std::vector<uint8_t> ReadBytes() {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(path, bytes));
        return bytes;
    }
    // Save and Load open the fixture's file in binary mode and return the number of entries
    // written or added.
    int Save(uint32_t list) {
        GKFile file(path.c_str(), "wb");
        return GKStringListSave(list, &file, nullptr);
    }
    int Load(uint32_t list) {
        GKFile file(path.c_str(), "rb");
        return GKStringListLoad(list, &file, nullptr);
    }
    std::string path;
};

TEST_F(StringListFileTest, RoundTripByteForByte) {
    // 511 characters is the longest text the format keeps; a 512-character text is refused on save
    // and stops a load.
    const std::string longest(511, 'L');
    GKStringListAdd(100, 3, "three");
    GKStringListAdd(100, 1, "one");
    GKStringListAdd(100, 2, longest.c_str());
    // 65535 is the largest id that fits the 16-bit field.
    GKStringListAdd(100, 65535, "last id");
    ASSERT_EQ(Save(100), 4);
    const std::vector<uint8_t> expected =
        Join({Field16(4), Entry(1, "one"), Entry(2, longest), Entry(3, "three"), Entry(65535, "last id")});
    EXPECT_EQ(ReadBytes(), expected);

    // The 511-character text is read back, and so is every entry after it.
    ASSERT_EQ(Load(200), 4);
    EXPECT_EQ(GKStringListGetText(200, 2), longest);
    EXPECT_STREQ(GKStringListGetText(200, 3), "three");
    EXPECT_STREQ(GKStringListGetText(200, 65535), "last id");
    // Saving the list that was loaded reproduces the same file byte for byte.
    ASSERT_EQ(Save(200), 4);
    EXPECT_EQ(ReadBytes(), expected);
}

TEST_F(StringListFileTest, WhatCannotBeStoredIsLeftOut) {
    // When no entry can be stored, nothing is written, not even a count, so the file is empty.
    GKStringListAdd(100, 1, std::string(600, 'x').c_str());
    EXPECT_EQ(Save(100), 0);
    EXPECT_TRUE(ReadBytes().empty());
    // Ids above 65535 and texts of 512 characters or more are skipped, and the count written is
    // the number kept: here 1.
    GKStringListAdd(100, 70000, "id beyond 16 bits");
    GKStringListAdd(100, 2, std::string(512, 'y').c_str());
    GKStringListAdd(100, 3, "kept");
    ASSERT_EQ(Save(100), 1);
    EXPECT_EQ(ReadBytes(), Join({Field16(1), Entry(3, "kept")}));
    // A list that does not exist saves 0 entries.
    EXPECT_EQ(Save(999), 0);
}

TEST_F(StringListFileTest, MalformedFilesStopCleanly) {
    const std::string tooLong(512, 'z');
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int added;
        std::vector<std::string> texts;
    };
    // Loading adds entries until the bytes run out or an entry is malformed, and entries read
    // before that point stay. A count larger than the entries present stops early, a count of 0
    // reads nothing, id 0 takes the next free id, and a clashing id is skipped while loading goes
    // on.
    const Case cases[] = {
        {"empty", {}, 0, {}},
        {"half a count", {1}, 0, {}},
        {"count beyond the entries", Join({Field16(3), Entry(1, "a")}), 1, {"a"}},
        {"half an id", Join({Field16(2), Entry(1, "a"), {7}}), 1, {"a"}},
        {"text without its NUL at the end",
         Join({Field16(2), Entry(1, "a"), Entry(2, "b", false)}),
         1,
         {"a"}},
        {"text of 512 characters",
         Join({Field16(3), Entry(1, "a"), Entry(2, tooLong), Entry(3, "c")}),
         1,
         {"a"}},
        {"id 0 takes the next free id", Join({Field16(2), Entry(0, "a"), Entry(0, "b")}), 2, {"a", "b"}},
        {"clashing id is skipped",
         Join({Field16(3), Entry(5, "a"), Entry(5, "b"), Entry(6, "c")}),
         2,
         {"a", "c"}},
        {"count 0", Join({Field16(0), Entry(1, "a")}), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing list 300 before each case makes each case's count and texts start from empty.
        GKStringListClear(300);
        WriteBytes(c.bytes);
        EXPECT_EQ(Load(300), c.added);
        std::vector<const char*> all = GKStringListGetAll(300);
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.end()), c.texts);
    }
}

TEST_F(StringListFileTest, RejectedArguments) {
    // A default GKFile is not open, so every call on it returns 0, as do calls with list 0 or a
    // null file.
    GKFile closed;
    EXPECT_EQ(GKStringListLoad(0, &closed, nullptr), 0);
    EXPECT_EQ(GKStringListLoad(100, nullptr, nullptr), 0);
    EXPECT_EQ(GKStringListLoad(100, &closed, nullptr), 0);
    GKStringListAdd(100, 1, "a");
    EXPECT_EQ(GKStringListSave(100, &closed, nullptr), 0);
    EXPECT_EQ(GKStringListSave(100, nullptr, nullptr), 0);
    // A plain file has no chunks: a tagged load finds nothing.
    WriteBytes(Join({Field16(1), Entry(1, "a")}));
    GKFile file(path.c_str(), "rb");
    EXPECT_EQ(GKStringListLoad(100, &file, "STR:"), 0);
}

TEST_F(StringListFileTest, TaggedListsSitInAChunk) {
    GKStringListAdd(100, 1, "walk");
    GKStringListAdd(100, 2, "jump");
    {
        GKBFile file(path.c_str(), "wb");
        // The list's chunk is written inside an outer chunk, so a load has to name the full tag
        // path.
        ASSERT_TRUE(file.BeginChunk("ANM:"));
        ASSERT_EQ(GKStringListSave(100, &file, "TAG:"), 2);
        ASSERT_TRUE(file.EndChunk());
    }
    GKBFile file(path.c_str(), "rb");
    // The tag joins the outer and inner four-character tags, outer first.
    EXPECT_EQ(GKStringListLoad(200, &file, "ANM:TAG:"), 2);
    EXPECT_STREQ(GKStringListGetText(200, 2), "jump");
    GKBFile again(path.c_str(), "rb");
    EXPECT_EQ(GKStringListLoad(300, &again, "TAG:"), 0);  // not a top-level chunk
}

}  // namespace
