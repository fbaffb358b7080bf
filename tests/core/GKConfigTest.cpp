/*
 * Tests the profile functions, which read and write keys in sections of INI files with CRLF lines.
 * Each test gets a fresh folder with Test.ini, and TearDown deletes the kSharedIniName file that
 * some tests create in the settings folder. GKLocateProfile sets GKProfilePath, the file used when
 * a call passes no file, and a null section then means Fanglerators. Reads give the caller's
 * default for missing or damaged entries. Writes return 1 or 0.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/GKConfig.h"
#include "core/GKIni.h"
#include "core/GKMemory.h"
#include "platform/Files.h"
#include "tests/core/CoreTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Reads in binary, so CRLF line ends compare as written.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProfileTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testenv::MakeTempDir("profile");
        file = dir + "/Test.ini";
    }
    void TearDown() override {
        CoreTest::TearDown();
        platform::DeleteFile(GKIniPath(kSharedIniName));
    }
    std::string dir;
    std::string file;
};

TEST_F(ProfileTest, ReadsGiveTheDefaultForMissingKeys) {
    // Integers take leading digits after spaces: "12abc" gives 12, "word" gives 0 rather than the
    // default, and "  -42" gives -42. A value of TIRSNF reads as absent, a null default becomes
    // "", and names match in any letter case.
    std::ofstream(file, std::ios::binary) << "[S]\r\nNum=12abc\r\nText=word\r\nGone=TIRSNF\r\nNeg=  -42\r\n";
    const char* f = file.c_str();
    EXPECT_EQ(GKGetProfileInt("S", "Num", 0, f), 12);
    EXPECT_EQ(GKGetProfileInt("S", "Text", 7, f), 0);
    EXPECT_EQ(GKGetProfileInt("S", "Missing", 5, f), 5);
    EXPECT_EQ(GKGetProfileInt("S", "Neg", 0, f), -42);
    EXPECT_STREQ(GKGetProfileString("S", "Gone", "default", f), "default");
    EXPECT_STREQ(GKGetProfileString("S", "Missing", nullptr, f), "");
    EXPECT_STREQ(GKGetProfileString("s", "TEXT", nullptr, f), "word");
    EXPECT_STREQ(GKGetProfileString("S", "Text", nullptr, (dir + "/none.ini").c_str()), "");
}

TEST_F(ProfileTest, LongValuesAreCut) {
    std::ofstream(file, std::ios::binary) << "[S]\r\nLong=" << std::string(5000, 'x') << "\r\n";
    // 5000 characters are cut to 4095.
    EXPECT_EQ(std::string(GKGetProfileString("S", "Long", nullptr, file.c_str())), std::string(4095, 'x'));
}

TEST_F(ProfileTest, WritesRoundTripAndDelete) {
    const char* f = file.c_str();
    EXPECT_EQ(GKSetProfileString("Database", "LastUser", "Fangler01.SAV", f), 1);
    EXPECT_EQ(GKSetProfileInt("WinInfo", "x", -3, f), 1);
    EXPECT_EQ(GKSetProfileString("WinInfo", "y", "9", f), 1);
    EXPECT_EQ(ReadText(file), "[Database]\r\nLastUser=Fangler01.SAV\r\n[WinInfo]\r\nx=-3\r\ny=9\r\n");
    EXPECT_STREQ(GKGetProfileString("database", "lastuser", nullptr, f), "Fangler01.SAV");

    // A null key returns a new list of key names, each ending in a NUL, with one more NUL after
    // the last, and the caller frees it with GKFree.
    char* keys = const_cast<char*>(GKGetProfileString("WinInfo", nullptr, nullptr, f));
    EXPECT_EQ(std::string(keys, 5), std::string("x\0y\0\0", 5));
    GKFree(keys);

    // A null value removes the key, so the default 77 returns, and at 778 a null key removes the
    // whole section.
    EXPECT_EQ(GKSetProfileString("WinInfo", "x", nullptr, f), 1);
    EXPECT_EQ(GKGetProfileInt("WinInfo", "x", 77, f), 77);
    EXPECT_EQ(GKSetProfileString("WinInfo", nullptr, nullptr, f), 1);
    EXPECT_EQ(ReadText(file), "[Database]\r\nLastUser=Fangler01.SAV\r\n");
    // No temporary file is left beside the settings.
    std::vector<platform::DirectoryEntry> entries = platform::ListDirectory(dir + "/*.*");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Test.ini");
}

TEST_F(ProfileTest, SeveralNumbersWriteAsOneByOne) {
    const char* f = file.c_str();
    std::ofstream(file, std::ios::binary) << "[WinInfo]\r\ny=1\r\n";
    // y changes in place, and x and z are appended after it in the order given.
    EXPECT_EQ(GKSetProfileInts("WinInfo", {{"x", -3}, {"y", 9}, {"z", 0}}, f), 1);
    EXPECT_EQ(ReadText(file), "[WinInfo]\r\ny=9\r\nx=-3\r\nz=0\r\n");
    std::ofstream(dir + "/plain") << "a file, not a folder";
    // The path's folder part is a plain file, so nothing is written and the result is 0.
    EXPECT_EQ(GKSetProfileInts("S", {{"K", 1}}, (dir + "/plain/x.ini").c_str()), 0);
}

TEST_F(ProfileTest, FailedWritesChangeNothing) {
    std::ofstream(dir + "/plain") << "a file, not a folder";
    EXPECT_EQ(GKSetProfileString("S", "K", "V", (dir + "/plain/x.ini").c_str()), 0);
    std::ofstream(file, std::ios::binary) << "[S]\r\nK=1\r\n";
    // A value holding a line break is refused and the file keeps its bytes.
    EXPECT_EQ(GKSetProfileString("S", "K", "line\nbreak", file.c_str()), 0);
    EXPECT_EQ(ReadText(file), "[S]\r\nK=1\r\n");
}

TEST_F(ProfileTest, LocatedInTheSettingsFolderByDefault) {
    GKLocateProfile();
    EXPECT_EQ(GKProfilePath, platform::ConfigDirectory() + "/Fanglerators.INI");
    // With null section and file, the call uses GKProfilePath and the section Fanglerators.
    EXPECT_EQ(GKSetProfileInt(nullptr, "Victory", 1, nullptr), 1);
    EXPECT_EQ(ReadText(GKProfilePath), "[Fanglerators]\r\nVictory=1\r\n");
    EXPECT_EQ(GKGetProfileInt(nullptr, "Victory", 0, nullptr), 1);
    platform::DeleteFile(GKProfilePath);
}

TEST_F(ProfileTest, InstallPathOfTheSharedFileRedirects) {
    std::string install = dir + "/Games/Kog";
    // kSharedIniName lands as Fennic.ini in the settings folder, and FENNIC.INI reaches the same
    // file, which a listing under the lower-case name finds once.
    ASSERT_EQ(GKSetProfileString("Fanglerators", "InstallPath", install.c_str(), kSharedIniName), 1);
    EXPECT_TRUE(platform::FileExists(platform::ConfigDirectory() + "/Fennic.ini"));
    // The shared file's name is written either way; it is one file.
    EXPECT_STREQ(GKGetProfileString("Fanglerators", "InstallPath", nullptr, "FENNIC.INI"), install.c_str());
    ASSERT_EQ(GKSetProfileString("Fanglerators", "CDPath", "/media/cd", "FENNIC.INI"), 1);
    EXPECT_EQ(platform::ListDirectory(platform::ConfigDirectory() + "/fennic.ini").size(), 1u);
    // GKLocateProfile follows the shared file's InstallPath to the install folder.
    GKLocateProfile();
    EXPECT_EQ(GKProfilePath, install + "/Fanglerators.INI");
    // Located once: a later change of the shared file does not move it.
    GKSetProfileString("Fanglerators", "InstallPath", nullptr, kSharedIniName);
    GKLocateProfile();
    EXPECT_EQ(GKProfilePath, install + "/Fanglerators.INI");
}

TEST_F(ProfileTest, FoundInTheCurrentDirectory) {
    std::ofstream(dir + "/fanglerators.ini", std::ios::binary) << "[Fanglerators]\r\nFPS=1\r\n";
    const std::string before = platform::CurrentDirectory();
    ASSERT_TRUE(platform::SetCurrentDirectory(dir));
    GKLocateProfile();
    // The old current directory is restored before any check, so a failed expectation cannot leave
    // it changed.
    platform::SetCurrentDirectory(before);
    EXPECT_EQ(platform::ResolvePath(GKProfilePath), dir + "/fanglerators.ini");
    EXPECT_EQ(GKGetProfileInt(nullptr, "FPS", 0, nullptr), 1);
}

TEST_F(ProfileTest, DamagedFilesGiveDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"binary", std::string("\x00\xff[\x01]\x00=\x00\r\n\x7f", 12)},
        {"unclosed header", "[Section\r\nOther=1\r\n"},
        {"no line end", "[Section]Key=1"},
        {"only a header", "[Section]"},
        {"key before any section", "Key=1\r\n[Section]\r\n"},
        {"huge line", "[Section]\r\nOther=" + std::string(100000, 'x')},
        {"comment", "[Section]\r\n;Key=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        // Each layout hides Key, whether behind a ';' comment, inside an unclosed header or before
        // any section, so both reads give the defaults.
        EXPECT_STREQ(GKGetProfileString("Section", "Key", "default", file.c_str()), "default");
        EXPECT_EQ(GKGetProfileInt("Section", "Key", 9, file.c_str()), 9);
        // A write keeps every byte it does not own.
        ASSERT_EQ(GKSetProfileString("Section", "Key", "v", file.c_str()), 1);
        EXPECT_STREQ(GKGetProfileString("Section", "Key", nullptr, file.c_str()), "v");
        // The first 8 bytes of the damaged original must survive the write.
        EXPECT_NE(ReadText(file).find(c.bytes.substr(0, 8)), std::string::npos);
    }
    // A folder where the file should be reads as missing and cannot be written.
    platform::MakeDirectories(dir + "/folder.ini");
    // A folder at the file's path reads as missing and refuses writes.
    EXPECT_STREQ(GKGetProfileString("S", "K", "d", (dir + "/folder.ini").c_str()), "d");
    EXPECT_EQ(GKSetProfileString("S", "K", "v", (dir + "/folder.ini").c_str()), 0);
}

}  // namespace
