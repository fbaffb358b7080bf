// The shipped voice lines and music meet every lookup the game makes of them.
#include <filesystem>
#include <regex>

#include "core/GKFileSource.h"
#include "core/GKMemory.h"
#include "game/MusicManager.h"
#include "game/VoiceQueue.h"
#include "sound/GKSoundWave.h"
#include "tests/game/GameTestFixture.h"
#include "tools/gk/VoiceRows.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Sources(const char* folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(std::string(GK_SOURCE_DIR "/data/") + folder))
        if (entry.path().extension() == ".json" && entry.path().filename() != "Voice.json")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ProfessorDataTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (const char* volume : {"Voice.gkv", "Music.gkv"})
            ASSERT_TRUE(GKAddSourceFile((std::string(GK_BINARY_DIR "/app/") + volume).c_str(), 0))
                << volume << ": build the data set (fang_data) first";
    }
};

TEST_F(ProfessorDataTest, EveryLineIsAShippedWaveOfAtLeast300Ms) {
    std::vector<gk::VoiceLine> lines;
    for (const std::string& path : Sources("professor")) {
        gk::JsonSource source;
        ASSERT_TRUE(source.Load(path));
        ASSERT_TRUE(gk::ReadRowLines(source, lines)) << path;
    }
    for (const std::string& path : Sources("levels")) {
        gk::JsonSource source;
        ASSERT_TRUE(source.Load(path));
        ASSERT_TRUE(gk::ReadLevelLines(source, lines)) << path;
    }
    // The lines the screens ask for by number.
    for (const auto& [category, number] :
         {std::pair{10, 901}, {10, 902}, {10, 903}, {11, 1}, {11, 6}, {12, 4}}) {
        const std::string file = VoiceFileName(category, number);
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(), [&](const gk::VoiceLine& l) { return l.file == file; }))
            << category << " " << number;
    }
    ASSERT_GT(lines.size(), 100u);
    for (const gk::VoiceLine& line : lines) {
        uint8_t* image = GKSound::ReadWave(line.file.c_str(), false);
        ASSERT_NE(image, nullptr) << line.file << " (" << line.source << ")";
        GKWaveHeader h;
        GKWaveReadHeader(image, kWaveHeaderSize, h);
        GKFree(image);
        EXPECT_EQ(h.bitsPerSample, 8) << line.file;
        EXPECT_EQ(h.channels, 1) << line.file;
        EXPECT_GE(uint64_t(h.dataSize) * 1000 / h.avgBytesPerSecond, 300u) << line.file;
    }
}

TEST_F(ProfessorDataTest, EveryTrackRowAndLevelTrackResolvesToAFile) {
    MusicManager& music = MusicManager::Instance();
    music.Init();
    std::set<uint32_t> levelTracks;
    static const std::regex kMusic("\"music\": *([0-9]+)");
    for (const std::string& path : Sources("levels")) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
        const std::string text(bytes.begin(), bytes.end());
        std::smatch m;
        if (std::regex_search(text, m, kMusic)) levelTracks.insert(uint32_t(std::stoul(m[1])));
    }
    levelTracks.insert(1000);  // the main menu's
    struct Device {
        int32_t device;
        const char* extension;
    } devices[] = {{1, ".mid"}, {2, ".wav"}};
    for (const Device& d : devices) {
        SCOPED_TRACE(d.device);
        music.SelectDevice(d.device);
        const std::vector<MusicTrack>& list = music.List(d.device);
        EXPECT_LE(list.size(), 100u);
        EXPECT_GE(music.CountTracks(), 6);
        for (const MusicTrack& row : list) {
            const MusicTrack* track = music.ResolveTrack(row.id);
            ASSERT_NE(track, nullptr) << row.id;
            EXPECT_TRUE(GKFileExists(GKSoundFileName(track->id, d.extension).c_str(), false)) << track->id;
        }
        for (uint32_t id : levelTracks) EXPECT_NE(music.ResolveTrack(id), nullptr) << id;
    }
    EXPECT_STREQ(music.List(0).at(0).text, "(no music)");
    music.SelectDevice(3);
    EXPECT_EQ(music.CountTracks(), 0);
    GKSoundDestroyAll();
}

}  // namespace
