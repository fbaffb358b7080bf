// The puzzle lists: the built-in categories' walk over their level files (ten misses in all,
// status 32 skipped), the home-made folder, and the names as the titles keep them.
#include <cstdint>
#include <string>
#include <vector>

#include "game/FanglerList.h"
#include "game/GameText.h"
#include "game/PlayerRecord.h"
#include "platform/Files.h"
#include "tests/game/FrontEndTestFixture.h"

namespace {

class FanglerListTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameText::Load();
        HomemadeFolder = dir_ + "/Homemade";
        ASSERT_TRUE(platform::MakeDirectories(HomemadeFolder));
    }
    void BuildLevel(const std::string& path, const std::string& name) { BuildFixtureLevel(dir_, path, name); }
    static std::string LevelName(int32_t category, int32_t n) { return FixtureLevelName(category, n); }
    void BuiltIn(int32_t category, int32_t n, const std::string& name) {
        BuildLevel(dir_ + "/" + LevelName(category, n), name);
    }
    // A header written byte by byte: magic, version, the flag byte and a 32-bit background from
    // 0x115, then the name's bytes as given.
    void Header(const std::string& path, uint16_t magic, uint16_t version, const std::string& nameBytes) {
        std::string bytes = {char(magic & 0xFF), char(magic >> 8), char(version & 0xFF), char(version >> 8)};
        if (version >= 0x115) bytes += std::string(5, '\0');
        bytes += nameBytes;
        ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
    }
    static std::vector<int32_t> Numbers() {
        std::vector<int32_t> n;
        for (const FanglerListEntry& e : FanglerList()) n.push_back(e.number);
        return n;
    }
};

// Which files of a category are listed: the walk stops at the tenth miss in all.
TEST_F(FanglerListTest, TheWalkStopsAtTheTenthMiss) {
    struct Case {
        const char* name;
        std::vector<int32_t> present;
        std::vector<int32_t> listed;
    };
    const Case cases[] = {
        {"the first ten missing", {10, 11}, {}},
        {"00-04 present", {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"00-04 and 14: nine misses before it", {0, 1, 2, 3, 4, 14}, {0, 1, 2, 3, 4, 14}},
        {"00-04 and 15: the tenth miss was 14", {0, 1, 2, 3, 4, 15}, {0, 1, 2, 3, 4}},
        {"misses in all, not in a row",
         {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20},
         {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
    };
    int32_t category = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t n : c.present) BuiltIn(category, n, "Puzzle " + std::to_string(n));
        Player.Reset(nullptr, nullptr);
        EXPECT_EQ(BuildFanglerList(category), int32_t(c.listed.size()));
        EXPECT_EQ(Numbers(), c.listed);
        EXPECT_EQ(FanglerLists().listedCategory, category);
        ++category;
    }
}

// A level of status 32 is left out without counting as a miss; the rows after it keep their
// own numbers, and the marks follow the player's record.
TEST_F(FanglerListTest, StatusThirtyTwoIsSkippedAndTheMarksAreTheRecords) {
    for (int32_t n = 0; n < 6; ++n) BuiltIn(0, n, "Puzzle " + std::to_string(n));
    Player.Reset(nullptr, nullptr);
    Player.SetStatus(LevelIndex(0, 2), 32);
    Player.SetStatus(LevelIndex(0, 4), 1);
    ASSERT_EQ(BuildFanglerList(0), 5);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 1, 3, 4, 5}));
    EXPECT_STREQ(FanglerList()[2].title, "Puzzle 3");
    std::vector<uint32_t> marks;
    for (const FanglerListEntry& e : FanglerList()) marks.push_back(e.mark);
    EXPECT_EQ(marks, (std::vector<uint32_t>{0, 0, 0, 1, 0}));
    for (const FanglerListEntry& e : FanglerList()) EXPECT_TRUE(e.fileName.empty());
}

// Names as the titles keep them: 35 characters at most, always ended; a built-in name is read up
// to 300 bytes; a header that is cut short, or a built-in one of the wrong magic or version, is
// a miss.
TEST_F(FanglerListTest, TitlesKeepThirtyFiveCharactersAndBadHeadersAreLeftOut) {
    const std::string forty(40, 'x'), long300(300, 'y');
    Header(dir_ + "/" + LevelName(0, 0), 0xACEF, 0x115, forty + std::string(1, '\0'));
    Header(dir_ + "/" + LevelName(0, 1), 0xACEF, 0x115, long300 + std::string(1, '\0'));
    Header(dir_ + "/" + LevelName(0, 2), 0xACEF, 0x115, long300 + "z");  // no NUL in 300 bytes
    Header(dir_ + "/" + LevelName(0, 3), 0xACEF, 0x115, "Cut");          // ends inside its name
    Header(dir_ + "/" + LevelName(0, 4), 0xBEEF, 0x115, std::string("Magic") + '\0');
    Header(dir_ + "/" + LevelName(0, 5), 0xACEF, 0x116, std::string("Too new") + '\0');
    Header(dir_ + "/" + LevelName(0, 6), 0xACEF, 0xFF, std::string("Too old") + '\0');
    Header(dir_ + "/" + LevelName(0, 7), 0xACEF, 0x112, std::string("Old") + '\0');
    Player.Reset(nullptr, nullptr);
    BuildFanglerList(0);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 1, 2, 7}));
    ASSERT_EQ(FanglerList().size(), 4u);
    EXPECT_EQ(std::string(FanglerList()[0].title), forty.substr(0, 35));
    EXPECT_EQ(std::string(FanglerList()[1].title), long300.substr(0, 35));
    EXPECT_EQ(std::string(FanglerList()[2].title), long300.substr(0, 35));
    EXPECT_STREQ(FanglerList()[3].title, "Old") << "no flag byte or background before 0x113";
}

// The home-made folder: every "*.kog" by name, titled "file: name", numbered from its name; a
// file cut inside its header, or without a name's NUL within 35 bytes, as the reader takes it.
TEST_F(FanglerListTest, HomemadeFilesAreListedByName) {
    BuildLevel(HomemadeFolder + "/Home0012.kog", "Swing");
    BuildLevel(HomemadeFolder + "/Home0003.kog", "Tower");
    Header(HomemadeFolder + "/Home0004.kog", 0x1234, 0xFFFF, std::string(60, 'h'));  // any magic; no NUL
    Header(HomemadeFolder + "/Home0005.kog", 0xACEF, 0x115, "Ab");                   // cut in its name
    Header(HomemadeFolder + "/Home0006.kog", 0xACEF, 0x115, "");  // cut after its header flags
    ASSERT_TRUE(platform::WriteFileAtomic(HomemadeFolder + "/Home0007.kog", "\xEF", 1));
    ASSERT_TRUE(platform::WriteFileAtomic(HomemadeFolder + "/notes.txt", "x", 1));
    Player.Reset(nullptr, nullptr);
    ASSERT_EQ(BuildFanglerList(kHomemadeCategory), 3);
    const auto& e = FanglerList();
    EXPECT_STREQ(e[0].title, "Home0003: Tower");
    EXPECT_EQ(e[0].number, 3);
    EXPECT_EQ(e[0].fileName, "Home0003.kog");
    EXPECT_EQ(std::string(e[1].title), "Home0004: " + std::string(25, 'h')) << "cut at 35 characters";
    EXPECT_STREQ(e[2].title, "Home0012: Swing");
    EXPECT_EQ(e[2].number, 12);
    for (const FanglerListEntry& entry : e) EXPECT_EQ(entry.mark, 1u);
    FreeFanglerList();
    EXPECT_TRUE(FanglerList().empty());
}

}  // namespace
