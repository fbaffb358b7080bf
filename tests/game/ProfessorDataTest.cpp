// The shipped voice lines and music meet every lookup the game makes of them.
#include <filesystem>
#include <regex>

#include "core/GKFileSource.h"
#include "core/GKMemory.h"
#include "core/GKStringList.h"
#include "core/GKText.h"
#include "game/MusicManager.h"
#include "game/VoiceQueue.h"
#include "game/screens/ProfPlayfieldHelp.h"
#include "sound/GKSoundWave.h"
#include "tests/game/GameTestFixture.h"
#include "tools/gk/VoiceRows.h"
#include "ui/GKHotspot.h"
#include "ui/GKInterface.h"

namespace {

namespace fs = std::filesystem;

// Collects each .json file directly inside the named folder under data/, leaving out Voice.json,
// and sorts the paths so files load in the same order on every run.
std::vector<std::string> Sources(const char* folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(std::string(testenv::SourceFile("data/")) + folder))
        if (entry.path().extension() == ".json" && entry.path().filename() != "Voice.json")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Mounts the built voice and music volumes before each test. If a volume is missing, setup fails
// with a hint to build the data set, since every lookup below would fail without it.
class ProfessorDataTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        for (const char* volume : {"Voice.gkv", "Music.gkv"})
            ASSERT_TRUE(GKAddSourceFile((std::string(testenv::BuildFile("app/")) + volume).c_str(), 0))
                << volume << ": build the data set (fang_data) first";
    }
};

// Gathers voice lines from the professor rows and the level files into one list. It checks that
// the lines the screens ask for by number are among them, then reads each line's wave.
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
        // The match is by file name alone, so a line found under any source passes.
        const std::string file = VoiceFileName(category, number);
        EXPECT_TRUE(
            std::any_of(lines.begin(), lines.end(), [&](const gk::VoiceLine& l) { return l.file == file; }))
            << category << " " << number;
    }
    // Keeps a list that is empty or nearly empty, such as from a folder with no matching files,
    // from passing the loop below vacuously.
    ASSERT_GT(lines.size(), 100u);
    for (const gk::VoiceLine& line : lines) {
        uint8_t* image = GKSound::ReadWave(line.file.c_str(), false);
        ASSERT_NE(image, nullptr) << line.file << " (" << line.source << ")";
        GKWaveHeader h;
        // Only the header is parsed, and the image is freed at once, so h has to hold everything
        // the checks use.
        GKWaveReadHeader(image, kWaveHeaderSize, h);
        GKFree(image);
        EXPECT_EQ(h.bitsPerSample, 8) << line.file;
        EXPECT_EQ(h.channels, 1) << line.file;
        // The length in ms is dataSize*1000/avgBytesPerSecond, widened to 64 bits so the product
        // cannot overflow. For example, 6615 bytes at 22050 bytes/s gives 300 ms, the shortest
        // length accepted.
        EXPECT_GE(uint64_t(h.dataSize) * 1000 / h.avgBytesPerSecond, 300u) << line.file;
    }
}

// For each of the two devices, every listed track must resolve and have a file with that device's
// extension. Every track a level names, plus the main menu's, must resolve as well.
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
        // regex_search stops at the first match, so only the first "music" number in each level
        // counts, and a level without one adds nothing.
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
    // Device 0's list begins with the no-music row. Device 3, which has no entry in devices,
    // counts no tracks.
    EXPECT_STREQ(music.List(0).at(0).text, "(no music)");
    music.SelectDevice(3);
    EXPECT_EQ(music.CountTracks(), 0);
    GKSoundDestroyAll();
}

// The dialogs find a text for everything they are asked about: a help row of its own for every
// button of the playfield screens that takes messages, rows for the hints and save buttons in the
// modes that change them, the general help and the fallback; a congratulation per category and for
// all; both introductions' pages; every string the how-to tour can choose.
TEST_F(ProfessorDataTest, EveryTextTheDialogsLookUpIsShipped) {
    ResetProfPlayfieldHelp();
    // Id 25000 is the playfield fallback text that the help lookup falls back to.
    ASSERT_NE(ProfHelpTextFor(25000), nullptr);
    auto row = [](uint32_t key) { return GKStringListGetText(GKStringListProfessor, key); };
    EXPECT_NE(row(22200), nullptr);
    for (const std::string screen : {"PlayfieldFangler", "PlayfieldBuild", "PlayfieldHowTo"}) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(GKAddSourceFile((std::string(testenv::BuildFile("app/")) + screen + ".gkv").c_str(), 1));
        GKInterface face;
        ASSERT_NE(face.Load((screen + ".gki").c_str(), 0), 0u);
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next) {
            // A hotspot counts only if it belongs to this interface (its priority equals the
            // interface id), has an id above 25000 and takes messages.
            if (h->Priority() == face.id && h->id > 25000 && !(h->Flags() & GKHS_NOMESSAGE)) {
                EXPECT_NE(row(h->id), nullptr) << h->id;
            }
        }
        face.Unload();
    }
    for (uint32_t mode : {0u, 1u, 2u, 6u})
        for (uint32_t id : {25002u, 25016u})
            EXPECT_NE(row((mode + 1) * 100000 + id), nullptr) << mode << " " << id;
    int32_t rows = 0;
    ASSERT_NE(GKText::Load(22200, "ProfDialog.gkt", 0), nullptr);
    while (GKText::GetString(22200 + uint32_t(rows))) ++rows;
    GKText::Unload(22200);
    EXPECT_LT(rows, 100);

    ASSERT_NE(GKText::Load(22100, "TypeSolved.gkt", 0), nullptr);
    // Keys 22100 to 22104 are one congratulation per category, and 22105 is the one for all.
    for (uint32_t k = 0; k <= 5; ++k) EXPECT_NE(GKText::GetString(22100 + k), nullptr) << k;
    GKText::Unload(22100);
    ASSERT_NE(GKText::Load(22300, "ProfIntro.gkt", 0), nullptr);
    for (int32_t n : {1, 2}) {
        // Sections 1 and 2 are the two introductions, split at '#'. Each must be longer than one
        // character.
        const uint32_t section = GKText::FindSection(22300, '#', n);
        EXPECT_GT(GKText::SectionLength(section), 1) << n;
    }
    GKText::Unload(22300);
    ASSERT_NE(GKText::Load(10000, "PROFESSOR.GKT", 0), nullptr);
    // The tour chooses among strings 10000 to 10035, so all 36 must exist.
    for (uint32_t id = 10000; id <= 10035; ++id) EXPECT_NE(GKText::GetString(id), nullptr) << id;
    GKText::Unload(10000);
}

}  // namespace
