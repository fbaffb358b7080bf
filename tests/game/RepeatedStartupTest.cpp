// One process starts the game on its own data set, runs it into the main loop, quits, resets
// every layer and does it all again: both runs see the same start-up, and nothing is left over.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "game/GameMain.h"
#include "game/GameReset.h"
#include "platform/AudioOutput.h"
#include "platform/Files.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"

namespace {

// What one start-up did: each file opened through the search path, each message box and the
// exit, then a hash of the last frame shown and the global palette.
class RunRecord {
public:
    RunRecord() {
        active_ = this;
        GKSetFileOpenWatcher(&OnOpen);
    }
    ~RunRecord() {
        GKSetFileOpenWatcher(nullptr);
        active_ = nullptr;
    }
    void Finish(int exitCode) {
        for (const auto& box : platform::test::MessageBoxes())
            lines.push_back("box " + box.caption + ": " + box.text + " -> " + std::to_string(box.answer));
        lines.push_back("exit " + std::to_string(exitCode));
        const platform::test::Picture frame = platform::test::ShownFrame();
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
        mix(uint64_t(frame.size.w) << 32 | uint32_t(frame.size.h));
        for (uint16_t p : frame.pixels) mix(p);
        for (const GKPalette::Entry& e : GKGlobalPalette.entries) mix(e.red << 16 | e.green << 8 | e.blue);
        lines.push_back("frame and palette " + std::to_string(hash));
    }
    std::vector<std::string> lines;

private:
    static void OnOpen(const char* path, const char*) {
        std::string name = path;
        name = name.substr(name.find_last_of("/\\") + 1);
        active_->lines.push_back("open " + name);
    }
    static inline RunRecord* active_ = nullptr;
};

class RepeatedStartupTest : public GameTest {
protected:
    // The built data set's system volume, found through the fixture's data folder.
    void SetUp() override {
        GameTest::SetUp();
        std::vector<uint8_t> volume;
        ASSERT_TRUE(platform::ReadWholeFile(GK_SYSTEM_VOLUME, volume))
            << "build the data set (fang_data) first";
        ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/System.gkv", volume.data(), volume.size()));
    }

    // Starts the game, lets it run its main loop for a while, closes the window and answers the
    // quit question.
    std::vector<std::string> RunOnce() {
        platform::test::SetDesktopDepth(32);
        platform::test::SetScreenSize({1024, 768});
        EXPECT_TRUE(
            platform::test::LoadInputScript("wait 2000\nmove 400 300\nwait 500\nclose\nanswer yes\n"));
        RunRecord record;
        int code = -1;
        try {
            GameMain();
        } catch (const ProcessExited& e) {
            code = e.code;
        }
        record.Finish(code);
        return record.lines;
    }
};

TEST_F(RepeatedStartupTest, TwoRunsInOneProcessStartAlikeAndLeaveNothing) {
    const std::vector<std::string> first = RunOnce();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[first.size() - 2], "exit 0");
    EXPECT_NE(std::find(first.begin(), first.end(), "open System.gkv"), first.end());

    StartOver();
    EXPECT_EQ(platform::TopLevelWindow(), 0u);
    EXPECT_FALSE(platform::AudioOutputOpen());

    const std::vector<std::string> second = RunOnce();
    EXPECT_EQ(second, first);

    ResetAllLayers();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "memory left unreachable by the runs";
#endif
}

}  // namespace
