// The batch checker inside the whole game, from GameMain to the program's end, over small fixture
// puzzles: its log and part order report against goldens, its settings and its faults.
#include <filesystem>
#include <string>
#include <vector>

#include "core/GKConfig.h"
#include "game/AutoCheck.h"
#include "game/GameMain.h"
#include "game/PlayerRecord.h"
#include "platform/Files.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"
#include "tools/gk/Command.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFixtures[] = {"Fngl0000", "Fngl0001", "Fngl0002", "Fngl0003",
                                     "Fngl0004", "Fngl0005", "Fngl0006"};

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// The game's data set without its puzzles, and the fixture puzzles in their place, in the data
// folder; the part names from the part sources.
class AutoCheckTest : public GameTest {
protected:
    // The fixture puzzles and the part names are built once for the suite, each loading every
    // part type; each test gets copies of its own.
    static void SetUpTestSuite() {
        const std::string folder = testenv::MakeTempDir("autocheck-built");
        std::vector<std::string> args = {"level", "build", "--out", folder};
        for (const char* name : kFixtures)
            args.push_back(testenv::SourcePath(std::string("tests/fixtures/autocheck/") + name + ".json"));
        args.insert(args.end(), {"--parts", GK_PARTS_VOLUME});
        testing::internal::CaptureStdout();
        const int built = gk::RunTool(args);
        const int named =
            gk::RunTool({"part", "info", testenv::SourceFile("data/parts"), folder + "/Info.gkt"});
        testing::internal::GetCapturedStdout();
        built_ = built == 0 && named == 0 ? folder : std::string();
    }
    void SetUp() override {
        GameTest::SetUp();
        // The user's data folder is the process's: each test starts without a log.
        std::error_code ignored;
        fs::remove_all(platform::DataDirectory(), ignored);
        platform::test::SetDesktopDepth(32);
        platform::test::SetScreenSize({800, 600});
        ASSERT_FALSE(built_.empty()) << "gk level build or gk part info failed";
        for (const auto& entry : fs::directory_iterator(built_))
            fs::copy_file(entry.path(), dir_ + "/" + entry.path().filename().string());
        for (const auto& entry : fs::directory_iterator(testenv::BuildFile("app"))) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name == "Levels.gkv" || name == "fanglerators" ||
                name == "Fanglerators.INI" || fs::exists(dir_ + "/" + name))
                continue;
            fs::create_symlink(entry.path(), dir_ + "/" + name);
        }
        Set(nullptr, "QuickExit", "1");
        Set(nullptr, "AutoCheck", "1");
    }
    static void Set(const char* section, const char* key, const char* value) {
        GKSetProfileString(section, key, value, nullptr);
    }
    void Range(int start, int end) {
        Set("AutoCheck", "Start", std::to_string(start).c_str());
        Set("AutoCheck", "End", std::to_string(end).c_str());
    }
    // Runs the game to its end; the exit code, or -1 when GameMain returned. Stdout is kept.
    int RunGame() {
        testing::internal::CaptureStdout();
        int code = -1;
        try {
            GameMain();
        } catch (const ProcessExited& e) {
            code = e.code;
        }
        output_ = testing::internal::GetCapturedStdout();
        return code;
    }
    static std::string LogPath() { return platform::DataDirectory() + "/AutoCheck.txt"; }
    static std::string Log() { return ReadText(LogPath()); }
    // The text against the golden file of that name (GK_REGENERATE_GOLDEN=1 writes it).
    static void ExpectGolden(const std::string& text, const std::string& name) {
        const std::string path = testenv::SourcePath("tests/golden/autocheck/" + name);
        if (testenv::RegenerateGolden()) {
            fs::create_directories(fs::path(path).parent_path());
            ASSERT_TRUE(platform::WriteFileAtomic(path, text.data(), text.size()));
            return;
        }
        EXPECT_EQ(text, ReadText(path)) << name;
    }
    static const platform::test::LaunchRecord* OpenedLog() {
        for (const auto& launch : platform::test::Launches())
            if (launch.program == "xdg-open") return &launch;
        return nullptr;
    }

    static inline std::string built_;  // the suite's folder of built files, empty when they failed
    std::string output_;
};

// Every fixture: one solves; one does not before the move; belted gears close together, each
// picked and dropped on its own; ropes (the 76 rope is left on its hangers); a shelf the pick
// cannot reach; a belt's wheels whose drop takes the belt off, which changes the order and
// shortens the lists; two mirrors on one spot, where the press on the first takes the second,
// whose drop the first refuses, so the puzzle is reloaded and run again.
TEST_F(AutoCheckTest, ChecksEveryPuzzleOfTheRangeAndEndsTheGame) {
    Range(0, 9999);
    EXPECT_EQ(RunGame(), 0);
    ExpectGolden(Log(), "AutoCheck.txt");
    ExpectGolden(ReadText(platform::DataDirectory() + "/PartOrder.txt"), "PartOrder.txt");
    EXPECT_EQ(AutoCheckPhase(), 5);
    EXPECT_NE(output_.find("AutoCheck log: " + LogPath() + "\n"), std::string::npos) << output_;
    const auto* opened = OpenedLog();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->argv, (std::vector<std::string>{"xdg-open", LogPath()}));
}

TEST_F(AutoCheckTest, OffItTakesItselfAwayAndWritesNothing) {
    Set(nullptr, "AutoCheck", "0");
    Range(0, 0);
    // Without the checker the game waits at its first screens: the window is closed.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\nclose\n"));
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(AutoCheckSwitch(), 0);
    EXPECT_FALSE(platform::FileExists(LogPath()));
    EXPECT_EQ(OpenedLog(), nullptr);
}

TEST_F(AutoCheckTest, StartEqualToEndChecksThatPuzzleOnly) {
    Range(5, 5);
    EXPECT_EQ(RunGame(), 0);
    const std::string log = Log();
    EXPECT_EQ(log.find("\nLoaded Tutorial # 6 : Order Change\n"), 0u) << log;
    EXPECT_EQ(log.find("\nLoaded", 1), std::string::npos) << log;
    EXPECT_NE(log.find("\nTotal Time: "), std::string::npos) << log;
}

// Past the last built-in puzzle the check ends: no level is left to load.
TEST_F(AutoCheckTest, ARangePastTheBuiltInPuzzlesEndsAtTheirEnd) {
    Range(5, 9999);
    EXPECT_EQ(RunGame(), 0);
    const std::string log = Log();
    EXPECT_EQ(log.find("\nLoaded Tutorial # 6 : Order Change\n"), 0u) << log;
    EXPECT_NE(log.find("\nLoaded Tutorial # 7 : One Spot\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("# 8"), std::string::npos) << log;
    EXPECT_EQ(AutoCheckPhase(), 5);
}

// The first order change stops the check when StopIfError is set: no second run is logged.
TEST_F(AutoCheckTest, StopIfErrorFinishesAtTheFirstOrderChange) {
    Range(5, 5);
    Set("AutoCheck", "StopIfError", "1");
    EXPECT_EQ(RunGame(), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("Part order has changed"), std::string::npos) << log;
    EXPECT_EQ(log.find("--> Success!"), std::string::npos) << log;
    EXPECT_EQ(log.find("after parts were moved"), std::string::npos) << log;
    EXPECT_TRUE(platform::FileExists(platform::DataDirectory() + "/PartOrder.txt"));
}

// Escape during the check stops it at the next frame with its time line; the game goes on
// (closed here by the window's close).
TEST_F(AutoCheckTest, EscapeStopsTheCheckAndTheGameGoesOn) {
    Range(0, 9999);
    // A run's own frames take no keys to the checker: Escape is pressed again until a frame of the
    // checker's sees it.
    std::string script = "wait 60000\n";
    for (int i = 0; i < 60; ++i) script += "key escape\nwait 50\n";
    ASSERT_TRUE(platform::test::LoadInputScript(script + "wait 5000\nclose\n"));
    EXPECT_EQ(RunGame(), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("\nTotal Time: "), std::string::npos) << log;
    EXPECT_EQ(log.find("Tutorial # 6"), std::string::npos) << "stopped before the last puzzle: " << log;
    EXPECT_EQ(AutoCheckPhase(), 5);
    EXPECT_NE(OpenedLog(), nullptr);
}

// The log's name is one argument of the viewer, whatever it holds.
TEST_F(AutoCheckTest, ALogNameWithQuotesAndDollarsIsOneArgument) {
    Range(0, 0);
    const std::string name = "odd \" $(touch pwned) log.txt";
    Set("AutoCheck", "Log", name.c_str());
    EXPECT_EQ(RunGame(), 0);
    const std::string path = platform::DataDirectory() + "/" + name;
    EXPECT_NE(ReadText(path).find("--> Success!"), std::string::npos);
    const auto* opened = OpenedLog();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->argv, (std::vector<std::string>{"xdg-open", path}));
    EXPECT_FALSE(platform::FileExists(dir_ + "/pwned"));
}

// A log that cannot be created is said on stderr and leaves the checker off.
TEST_F(AutoCheckTest, ALogThatCannotBeCreatedTurnsTheCheckerOff) {
    const std::string data = platform::DataDirectory();
    fs::create_directories(fs::path(data).parent_path());
    fs::remove_all(data);
    ASSERT_TRUE(platform::WriteFileAtomic(data, "file", 4)) << "the logs folder is a file";
    Range(0, 0);
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\nclose\n"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunGame(), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("cannot create " + data + "/AutoCheck.txt: "), std::string::npos) << errors;
    EXPECT_EQ(AutoCheckSwitch(), 0);
    EXPECT_EQ(OpenedLog(), nullptr);
}

}  // namespace
