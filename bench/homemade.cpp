// Home-made puzzles: the first free number in a folder of 1,000 puzzles beside one listing of that
// folder (the number should cost at most twice the listing), and saving a 175-part machine as the
// builder does (the level file written, then loaded back) beside writing the same bytes with the
// platform's file writer and opening them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/BallsPlayfield.h"
#include "bench/SimWork.h"
#include "core/GKFileSource.h"
#include "game/GameText.h"
#include "game/HomemadePuzzles.h"
#include "game/LevelFile.h"
#include "game/OpenLevel.h"
#include "game/ProgramLoop.h"
#include "game/screens/SaveFangler.h"
#include "platform/Files.h"
#include "platform/headless/TestBackend.h"

namespace {

constexpr int32_t kPuzzles = 1000;
constexpr int32_t kMachineParts = bench::kBalls + 3;
constexpr const char* kSaved = "Saved.kog";

struct Setup {
    Setup() {
        platform::UseHeadlessBackend();
        folder = platform::CreateTempDirectory("bench-homemade");
        HomemadeFolder = folder;
        bool written = !folder.empty();
        for (int32_t n = 1; written && n <= kPuzzles; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Home%04d.kog", n);
            written = platform::WriteFileAtomic(JoinFolder(folder, name), "", 0);
        }
        puzzles = written;
        machine = gk::LoadMachine(Sim(), bench::BallsMachineFile(), GK_PARTS_VOLUME, loaded) &&
                  bench::PlacedParts() == kMachineParts;
        // Loading a level back reads its part types along the search path, as the game does.
        machine = machine && GKAddSourceFile(GK_PARTS_VOLUME, 0);
        // Saved from the builder, and loaded back there: every part stays where it was put.
        SetGameMode(kModeBuilder);
    }
    ~Setup() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    bool puzzles = false, machine = false;
    gk::Machine loaded;
};
Setup& Bench() {
    static Setup setup;
    return setup;
}

void FreeNumberAmong1000(benchmark::State& state) {
    if (!Bench().puzzles) return state.SkipWithError("the puzzle folder was not written");
    int32_t number = 0;
    for (auto _ : state) benchmark::DoNotOptimize(number = FindFreeHomeNumber());
    state.counters["number"] = number;
    if (number != kPuzzles + 1) state.SkipWithError("the free number is not the one after the last puzzle");
}
BENCHMARK(FreeNumberAmong1000)->Unit(benchmark::kMicrosecond);

// The floor: one listing of the folder's puzzles.
void ListingOf1000(benchmark::State& state) {
    if (!Bench().puzzles) return state.SkipWithError("the puzzle folder was not written");
    size_t entries = 0;
    for (auto _ : state) entries = platform::ListDirectory(JoinFolder(Bench().folder, "*.kog")).size();
    state.counters["entries"] = double(entries);
    if (entries != size_t(kPuzzles)) state.SkipWithError("not every puzzle was listed");
}
BENCHMARK(ListingOf1000)->Unit(benchmark::kMicrosecond);

// What was saved and loaded back: the parts on the playfield, the balls among them, and the
// file's size. The file is then taken away, so that the folder holds the puzzles alone whatever
// order the benchmarks run in.
void CountSaved(benchmark::State& state) {
    int32_t balls = 0;
    for (const Part* p = Sim().movingList.next; p; p = p->next) ++balls;
    state.counters["parts"] = bench::PlacedParts();
    state.counters["balls"] = balls;
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(JoinFolder(Bench().folder, kSaved), bytes))
        return state.SkipWithError("the saved puzzle cannot be read back");
    state.counters["bytes"] = double(bytes.size());
    platform::DeleteFile(JoinFolder(Bench().folder, kSaved));
    if (balls != bench::kBalls) state.SkipWithError("the machine did not come back whole");
}

void SaveOf175Parts(benchmark::State& state) {
    if (!Bench().machine) return state.SkipWithError("the shipped part data did not load");
    for (auto _ : state)
        if (SaveFanglerWriteFile(kSaved) != 1) return state.SkipWithError("the save failed");
    CountSaved(state);
}
BENCHMARK(SaveOf175Parts)->Unit(benchmark::kMicrosecond);

// The peer: the same bytes written by the platform's writer, then opened.
void WriteAndOpenOf175Parts(benchmark::State& state) {
    if (!Bench().machine) return state.SkipWithError("the shipped part data did not load");
    const std::string path = JoinFolder(Bench().folder, kSaved);
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = BuildLevelFile();
        if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size()))
            return state.SkipWithError("the file was not written");
        OpenLevel(path.c_str(), GameMode());
    }
    CountSaved(state);
}
BENCHMARK(WriteAndOpenOf175Parts)->Unit(benchmark::kMicrosecond);

}  // namespace
