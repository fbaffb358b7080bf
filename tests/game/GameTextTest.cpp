/*
 * Tests for the game text table and the folders built from it, each on GameTest's fresh layers.
 * "#" markers number the sections in the order they appear, and each entry loses its two-digit
 * prefix and the space after it. Section 6 names the default player, the save and homemade folders
 * and the categories. The scratch path prefers an install path from the shared INI over the user's
 * data folder. The last test needs the built system volume and checks one shipped message.
 */
#include "tests/game/GameTestFixture.h"

using GameTextTest = GameTest;

TEST_F(GameTextTest, SectionsCountFromTheMarkersAndPrefixesAreSkipped) {
    // "#Zero", "#One" and "#Six" are sections 0, 1 and 2 whatever their names; the four bare "#"
    // make 3 to 6, so the last four entries fall in section 6.
    WriteGameText({"#Zero", "00 First", "01 Second", "#One", "00 Third", "#Six", "x", "#", "#", "#", "#",
                   "00 Player", "01 Saves", "02 Mine", "03 Cat0"});
    EXPECT_STREQ(GameText::Get(0, 0), "First");
    // GetCommon(1) reads section 0, item 1.
    EXPECT_STREQ(GameText::GetCommon(1), "Second");
    EXPECT_STREQ(GameText::Get(1, 0), "Third");
    // An entry shorter than its prefix is an empty text, never a read past its end.
    EXPECT_STREQ(GameText::Get(2, 0), "");
    // Section 9 was never opened by a marker, so the lookup gives null rather than text.
    EXPECT_EQ(GameText::Get(9, 0), nullptr);
    // Section 6 item 0 is the default player name, and item 3 onward are the category names,
    // ending in null.
    EXPECT_STREQ(DefaultPlayerName, "Player");
    EXPECT_STREQ(CategoryNames[0], "Cat0");
    EXPECT_EQ(CategoryNames[1], nullptr);
}

TEST_F(GameTextTest, SaveAndHomemadeFoldersLiveInTheUsersDataFolder) {
    // Section 6 items 1 and 2 are joined to the data folder with a trailing slash.
    WriteGameText({"#0", "#1", "#2", "#3", "#4", "#5", "#6", "00 Guest", "01 Saves", "02 Homemade"});
    GameText::Load();
    std::string data = platform::DataDirectory();
    EXPECT_EQ(SaveFolder, data + "/Saves/");
    EXPECT_EQ(HomemadeFolder, data + "/Homemade/");
    // With no install path, a scratch file sits directly in the data folder, and that folder is
    // created.
    EXPECT_STREQ(ScratchFilePath("TEMP.LEV"), (data + "/TEMP.LEV").c_str());
    EXPECT_TRUE(platform::DirectoryExists(data));
}

TEST_F(GameTextTest, AnInstallPathOfTheSharedIniComesFirst) {
    std::string install = testenv::MakeTempDir("install");
    // The fixture clears this key in SetUp, so the install path reaches no other test.
    ASSERT_EQ(GKSetProfileString(nullptr, "InstallPath", install.c_str(), kSharedIniName), 1);
    EXPECT_STREQ(ScratchFilePath("a.sav"), (install + "/a.sav").c_str());
}

// The builder's run control shows (4, 9) when a machine solves the puzzle being built.
TEST_F(GameTextTest, TheShippedTableHoldsTheBuildersSolvedMessage) {
    ASSERT_TRUE(GKAddSourceFile(GK_SYSTEM_VOLUME, 0)) << "build the data set (fang_data) first";
    EXPECT_STREQ(GameText::Get(4, 9), "Your machine solves the puzzle!");
}
