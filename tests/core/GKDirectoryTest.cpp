/*
 * Exercises the directory listing: GKBuildDirectoryList reads a real temporary folder into a
 * null-terminated array of texts, and GKSortDirectoryList orders such an array in place by the
 * flags given. A listing must be released with GKFreeDirectoryList before another can be built.
 * Directories appear in angle brackets and the parent as "<..>". The expected lists in the cases
 * fix both which entries are shown and their order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/GKDirectory.h"
#include "core/GKStringList.h"
#include "platform/Files.h"
#include "tests/core/CoreTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Copies a null-terminated list of C strings so it can still be compared after the listing is
// freed; a null list gives an empty vector.
std::vector<std::string> Texts(const char* const* list) {
    std::vector<std::string> texts;
    for (; list && *list; ++list) texts.emplace_back(*list);
    return texts;
}

class DirectoryListTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testenv::MakeTempDir("listing");
        platform::MakeDirectories(dir + "/src");
        platform::MakeDirectories(dir + "/.hidden");
        // The folder holds src and .hidden plus four one-byte files whose names mix case and
        // extension; .hidden is in none of the expected lists below.
        for (const char* name : {"b.txt", "A.txt", "save01.SAV", "notes"})
            std::ofstream(dir + "/" + name) << "x";
    }
    std::string dir;
};

TEST_F(DirectoryListTest, FlagsChooseTheEntries) {
    using Texts_ = std::vector<std::string>;
    struct Case {
        const char* pattern;
        uint32_t flags;
        Texts_ expected;
    };
    const Case cases[] = {
        {nullptr, 0x00, {"A.txt", "b.txt", "notes", "save01.SAV"}},
        {nullptr, 0x11, {"<..>", "<src>", "A.txt", "b.txt", "notes", "save01.SAV"}},
        {nullptr, 0x81, {"<..>", "<src>", "A.txt", "b.txt", "notes", "save01.SAV"}},
        {"*.sav", 0x18, {"save01.SAV"}},
        {"*.TXT", 0x01, {"<..>", "<src>", "A.txt", "b.txt"}},
        // by extension "<..>" has ".>", so it follows the directories without a dot
        {nullptr, 0x21, {"<src>", "<..>", "notes", "save01.SAV", "A.txt", "b.txt"}},
        {nullptr, 0x66, {"notes", "save01.SAV", "A.txt", "b.txt"}},
    };
    // Each listing is freed before the next, since a second build while one is held returns null
    // (see OneListingAtATime).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags);
        EXPECT_EQ(Texts(GKBuildDirectoryList(dir.c_str(), c.pattern, c.flags)), c.expected);
        GKFreeDirectoryList();
    }
}

TEST_F(DirectoryListTest, RootsHaveNoParentEntry) {
    // Both separator styles and both drive forms count as roots; none may list a parent entry,
    // even with the flags that give "<..>" for an ordinary folder.
    for (const char* root : {"/", "\\", "C:", "C:\\"}) {
        SCOPED_TRACE(root);
        std::vector<std::string> texts = Texts(GKBuildDirectoryList(root, "*.*", 0x1));
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "<..>"), 0);
        GKFreeDirectoryList();
    }
}

TEST_F(DirectoryListTest, OneListingAtATime) {
    ASSERT_NE(GKBuildDirectoryList(dir.c_str(), nullptr, 0), nullptr);
    // A second build while the first is still held is refused, and freeing leaves the directory
    // string list empty.
    EXPECT_EQ(GKBuildDirectoryList(dir.c_str(), nullptr, 0), nullptr);
    GKFreeDirectoryList();
    EXPECT_EQ(GKStringListCount(GKStringListDirectory), 0);
    EXPECT_NE(GKBuildDirectoryList(dir.c_str(), nullptr, 0), nullptr);
}

TEST_F(DirectoryListTest, MissingDirectoryGivesAnEmptyList) {
    // A folder that does not exist still yields a list, holding just the parent entry these flags
    // give elsewhere.
    const char* const* list = GKBuildDirectoryList((dir + "/none").c_str(), nullptr, 0x11);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Texts(list), std::vector<std::string>{"<..>"});
}

TEST(DirectorySort, ExchangeSortOrder) {
    struct Case {
        std::vector<const char*> found;
        uint32_t flags;
        std::vector<std::string> expected;
    };
    // Sorting works in place on a copy of found. The last two cases differ only in flags and give
    // extension order and name order for the same three names. A drive entry such as [C:] goes
    // before the directories.
    const Case cases[] = {
        // a root holding src, b.txt and A.txt, found in that order
        {{"<src>", "b.txt", "A.txt"}, 0x11, {"<src>", "A.txt", "b.txt"}},
        {{"b.txt", "<src>", "<..>", "A.txt"}, 0x10, {"<..>", "<src>", "A.txt", "b.txt"}},
        {{"[C:]", "<src>", "a.txt"}, 0x10, {"[C:]", "<src>", "a.txt"}},
        {{"<src>", "[C:]"}, 0x10, {"[C:]", "<src>"}},
        {{"b.TXT", "a.wav", "c.bmp"}, 0x20, {"c.bmp", "b.TXT", "a.wav"}},
        {{"b.TXT", "a.wav", "c.bmp"}, 0x10, {"a.wav", "b.TXT", "c.bmp"}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> entries = c.found;
        GKSortDirectoryList(entries.data(), entries.size(), c.flags);
        EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.end()), c.expected);
    }
}

}  // namespace
