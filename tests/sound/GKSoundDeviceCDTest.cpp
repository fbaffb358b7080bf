/*
 * Tests the CD audio device against a scripted MCI handler. FakeDrive logs every command string
 * and answers the status and info queries, so each test can check the exact sequence of commands
 * the device sends. Each test creates device 999 with GKCreateCDDevice. Sound 1001 then starts
 * track 2 and sound 1002 track 3, as the logged play commands show.
 */
#include "sound/GKSoundDeviceCD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKConfig.h"
#include "core/GKError.h"
#include "platform/Mci.h"
#include "tests/sound/SoundTestFixture.h"

namespace {

// A drive with a disc, scripted.
struct FakeDrive {
    std::vector<std::string> log;
    std::string tracks = "3";
    std::string mode = "playing";

    void Install() {
        platform::SetMciHandlerForTest([this](std::string_view command, std::string* answer) -> uint32_t {
            std::string c(command);
            log.push_back(c);
            // Commands sent without an answer buffer are only logged.
            if (!answer) return platform::kMciOk;
            if (c == "status gkCDaudio media present") *answer = "TRUE";
            if (c == "info gkCDaudio identity") *answer = "1715004";
            // tracks and mode are read at each query, so a test can change them after Install.
            if (c == "status gkCDaudio number of tracks") *answer = tracks;
            if (c == "status gkCDaudio mode") *answer = mode;
            return platform::kMciOk;
        });
    }
};

class CDDeviceTest : public SoundTest {
protected:
    FakeDrive drive;
};

TEST_F(CDDeviceTest, NoDriveRefusesTheDevice) {
    GKLastError = 0;
    // Without Install, creation fails, sets GKErrSoundDevice and registers no track sounds.
    EXPECT_EQ(GKCreateCDDevice(999, 199), 0);
    EXPECT_EQ(GKLastError, GKErrSoundDevice);
    EXPECT_EQ(GKSoundFindDevice(1000), nullptr);
}

TEST_F(CDDeviceTest, TrackRanges) {
    struct Case {
        const char* tracks;
        const char* command;
    } cases[] = {{"3", "play gkCDaudio from 3"}, {"10", "play gkCDaudio from 3 to 4"}};
    for (const Case& c : cases) {
        drive.tracks = c.tracks;
        drive.Install();
        ASSERT_EQ(GKCreateCDDevice(999, 199), 1);
        EXPECT_EQ(GKSoundPlay(1002, 1, 0, 0, -1, 0), 1u);
        EXPECT_EQ(drive.log.back(), c.command);
        // The device id reports playing as well as the track's own id.
        EXPECT_EQ(GKSoundIsPlaying(999), 1);
        GKSoundStop(999);
        EXPECT_EQ(drive.log.back(), "stop gkCDaudio");
        EXPECT_EQ(GKSoundIsPlaying(1002), 0);
        // Destroying the device and clearing the log let the next case create it afresh.
        GKSoundDestroyAll();
        drive.log.clear();
    }
}

TEST_F(CDDeviceTest, LoopingTrackIsRestartedAndDestroyCloses) {
    drive.Install();
    ASSERT_EQ(GKCreateCDDevice(999, 199), 1);
    EXPECT_EQ(drive.log,
              (std::vector<std::string>{"open cdaudio alias gkCDaudio wait", "set gkCDaudio time format tmsf",
                                        "status gkCDaudio media present", "info gkCDaudio identity",
                                        "status gkCDaudio number of tracks"}));
    ASSERT_EQ(GKSoundPlay(1001, 1, GKSoundLoop, 0, -1, 0), 1u);
    // The drive now reports stopped, as it does when the looped track has ended.
    drive.mode = "stopped";
    drive.log.clear();
    GKSoundUpdate();
    // One update queries the mode and replays track 2 up to track 3.
    EXPECT_EQ(drive.log, (std::vector<std::string>{"status gkCDaudio mode", "play gkCDaudio from 2 to 3"}));
    drive.log.clear();
    GKSoundDestroyAll();
    EXPECT_EQ(drive.log, (std::vector<std::string>{"stop gkCDaudio", "close gkCDaudio"}));
}

TEST_F(CDDeviceTest, TrackNamesFromTheCdPlayerFile) {
    drive.Install();
    ASSERT_EQ(GKCreateCDDevice(999, 199), 1);
    EXPECT_STREQ(GKSoundGetName(999), "CD audio device");
    EXPECT_STREQ(GKSoundGetName(1002), "Track 3");
    // A bare file name is the shared one in the settings folder.
    ASSERT_EQ(GKSetProfileString("1a2b3c", "2", "Overture", "CDPLAYER.INI"), 1);
    // Key 2 in that section renames sound 1002, while 1003 keeps its default name.
    EXPECT_STREQ(GKSoundGetName(1002), "Overture");
    EXPECT_STREQ(GKSoundGetName(1003), "Track 4");
}

}  // namespace
