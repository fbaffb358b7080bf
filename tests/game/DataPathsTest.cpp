// Finding the data by its help file, on the fixture's folder and on fake mounts, and the check
// that asks for the data disc, on the virtual clock.
#include <string>

#include "core/GKClock.h"
#include "core/GKFile.h"
#include "core/GKFileSource.h"
#include "core/GKRegistry.h"
#include "game/DataPaths.h"
#include "game/GameMain.h"
#include "game/GenericBox.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"

using namespace platform;

namespace {

class DataPathsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GKText::Load(60000, ExecutablePath().c_str(), 0);
        disc_ = testenv::MakeTempDir("disc");
        // The shared stores outlive a test: no data folder is left in them.
        for (const char* key : {"InstallPath", "CDPath"}) {
            GKSetProfileString(nullptr, key, nullptr, kSharedIniName);
            GKAppRegistry.SetString(nullptr, key, "");
        }
    }
    // The data leaves the fixture's folder.
    void RemoveData() { DeleteFile(dir_ + "/Fanglerators.hlp"); }
    // A disc holding the data (and `member`) mounted at disc_; the table also lists mounts that
    // never hold data.
    void MountDisc(bool withData, const char* type = "iso9660") {
        if (withData) {
            ASSERT_TRUE(WriteFileAtomic(disc_ + "/FANGLERATORS.HLP", "help", 4));
        }
        test::SetMountTable("proc /proc proc rw 0 0\n/dev/sr0 " + disc_ + " " + type + " ro 0 0\n");
    }
    // Whether a check ran to the prompt and the player's Quit ended the program (non-zero: the
    // data is not there).
    static bool CheckQuits(const char* path, const char* mode) {
        test::QueueMessageBoxAnswer(IDCANCEL);
        try {
            CheckDataCD(path, mode);
        } catch (const ProcessExited& e) {
            EXPECT_EQ(e.code, kDataSetUnreadableExit);
            // The way out paused the game clock; this process goes on.
            while (GKClock::PauseDepth() > 0) GKClock::Resume();
            return true;
        }
        return false;
    }
    std::string disc_;
};

TEST_F(DataPathsTest, CandidatesComeFromTheThreeStores) {
    GKSetProfileString(nullptr, "InstallPath", "/opt/ini", nullptr);
    GKSetProfileString(nullptr, "CDPath", "/media/ini", nullptr);
    GKSetProfileString(nullptr, "CDPath", "/media/shared", kSharedIniName);
    GKAppRegistry.SetString(nullptr, "InstallPath", "/opt/registry");
    const char* expected[] = {nullptr,         ".", "/opt/ini", "/media/ini", "", "/media/shared",
                              "/opt/registry", "",  nullptr};
    for (int i = 0; i <= 8; ++i) {
        const char* got = GetDataPathCandidate(i);
        if (!expected[i])
            EXPECT_EQ(got, nullptr) << i;
        else
            EXPECT_STREQ(got, expected[i]) << i;
    }
}

TEST_F(DataPathsTest, TheRootIsTheHelpFilesFolderOrAMountHoldingIt) {
    EXPECT_STREQ(FindCDRoot(0), dir_.c_str()) << "found along the search path";
    RemoveData();
    MountDisc(true);
    EXPECT_EQ(FindCDRoot(0), nullptr) << "mode 0 never scans";
    EXPECT_STREQ(FindCDRoot(1), disc_.c_str());
    EXPECT_STREQ(FindCDRoot(2), disc_.c_str());
    // An empty help file, a mount that is no volume and a network one do not count.
    ASSERT_TRUE(WriteFileAtomic(disc_ + "/FANGLERATORS.HLP", "", 0));
    EXPECT_EQ(FindCDRoot(2), nullptr);
    MountDisc(true, "nfs");
    EXPECT_EQ(FindCDRoot(2), nullptr);
    test::SetMountTable("tmpfs " + disc_ + " tmpfs rw 0 0\n");
    EXPECT_EQ(FindCDRoot(2), nullptr);
}

// The scan writes the found mount as CDPath only into the stores that hold a non-empty one.
TEST_F(DataPathsTest, TheScanRewritesCDPathOnlyWhereOneIsPresent) {
    RemoveData();
    MountDisc(true);
    GKSetProfileString(nullptr, "CDPath", "/media/old", nullptr);
    GKAppRegistry.SetString(nullptr, "CDPath", "");
    ASSERT_STREQ(FindCDRoot(2), disc_.c_str());
    EXPECT_EQ(std::string(GKGetProfileString(nullptr, "CDPath", "", nullptr)), disc_);
    EXPECT_STREQ(GKGetProfileString(nullptr, "CDPath", "missing", kSharedIniName), "missing");
    EXPECT_STREQ(GKAppRegistry.GetString(nullptr, "CDPath", "missing"), "");
}

// Which opens check, in order on the virtual clock: wave files only mark themselves, a volume
// right after one is skipped, a check runs at most once in 5 s (the first always), and a write
// never asks (though it counts as the check of its 5 s).
TEST_F(DataPathsTest, TheHookChecksOnlyTheOpensThatNeedIt) {
    RemoveData();
    struct Row {
        uint32_t afterMs;
        const char* path;
        const char* mode;
        bool checks;
    };
    const Row rows[] = {
        {0, "Voice.WAV", "rb", false},    {0, "Voice.gkv", "rb", false},    {0, "Intro.gki", "rb", true},
        {100, "Intro.gki", "rb", false},  {6000, "Save.sav", "wb", false},  {100, "Levels.gkv", "rb", false},
        {6000, "Music.gkw", "rb", false}, {6000, "Parts.gkv", "rb", false}, {0, "Parts.gkb", nullptr, true},
        {6000, nullptr, nullptr, true},   {6000, "Levels.gkv", "rb", true},
    };
    SetVirtualClock(100000);
    // A check that runs misses the data and ends at the prompt's Quit (once Quit was chosen, a
    // later miss ends the program without asking again).
    for (const Row& r : rows) {
        // The game clock follows the virtual one frame by frame, as in the program.
        for (uint32_t t = 0; t < r.afterMs; t += 50) {
            AdvanceVirtualClock(50);
            GKClock::Update();
        }
        EXPECT_EQ(CheckQuits(r.path, r.mode), r.checks)
            << (r.path ? r.path : "null") << " after " << r.afterMs;
    }
}

// Three searches miss, then the system box asks (the game's box is not loaded yet), naming the
// file missing and the folder; Quit and one more miss end the program with the data's exit code,
// and the last player stays as it was.
TEST_F(DataPathsTest, QuitAtThePromptEndsTheProgramAndKeepsTheLastPlayer) {
    RemoveData();
    GKSetProfileString("Database", "LastUser", "Fanglerators04.sav", nullptr);
    EXPECT_TRUE(CheckQuits(nullptr, nullptr));
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(test::MessageBoxes()[0].caption, "Waiting for CD");
    EXPECT_EQ(test::MessageBoxes()[0].text,
              "Please insert the Fanglerators CDROM\n\nThe file \"Fanglerators.hlp\" "
              "is missing from the folder \"" +
                  GKProgramDir + "\".");
    EXPECT_EQ(test::MessageBoxes()[0].flags, uint32_t(MB_OKCANCEL));
    EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "", nullptr), "Fanglerators04.sav");
    EXPECT_FALSE(DataPromptActive());
}

// The data on a disc that is already mounted is found by the scan, without a prompt; the data
// folders are mounted again with the disc among them, and the open that asked goes on.
TEST_F(DataPathsTest, DataFoundLateIsMountedAndTheOpenGoesOn) {
    RemoveData();
    MountDisc(true);
    ASSERT_TRUE(WriteFileAtomic(disc_ + "/OnDisc.txt", "disc", 4));
    GKSetProfileString(nullptr, "CDPath", "/media/old", nullptr);
    MountDataPaths();
    EXPECT_TRUE(test::MessageBoxes().empty());
    GKFile file;
    ASSERT_TRUE(file.Open("OnDisc.txt", "rb"));
    char text[4] = {};
    EXPECT_EQ(file.Read(text, 4), 4u);
    EXPECT_EQ(std::string(text, 4), "disc");
}

// The game's box asks once it is loaded; a disc mounted while it shows ends it with 1, the scan
// finds the data and the open that asked goes on.
TEST_F(DataPathsTest, ADiscArrivingEndsTheGamesPromptAndTheOpenGoesOn) {
    OpenMainWindow();
    ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1)) << "build the data set (fang_data) first";
    ASSERT_TRUE(LoadGenericResources());
    MountDataPaths();
    RemoveData();
    ASSERT_TRUE(WriteFileAtomic(disc_ + "/FANGLERATORS.HLP", "help", 4));
    ASSERT_TRUE(WriteFileAtomic(disc_ + "/OnDisc.txt", "disc", 4));
    GKSetProfileString(nullptr, "CDPath", "/media/old", nullptr);
    for (int frame = 0; frame < 120; ++frame) {
        AdvanceVirtualClock(50);
        GKClock::Update();
    }
    ASSERT_TRUE(test::LoadInputScript("wait 300\nmount /dev/sr0 " + disc_ + " udf\nwait 100000\nmove 1 1\n"));
    GKFile file;
    EXPECT_TRUE(file.Open("OnDisc.txt", "rb"));
    EXPECT_TRUE(test::MessageBoxes().empty()) << "the game's own box asked";
    EXPECT_FALSE(GenericBoxShowing());
    EXPECT_EQ(std::string(GKGetProfileString(nullptr, "CDPath", "", nullptr)), disc_);
}

}  // namespace
