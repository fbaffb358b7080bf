// Sign-in on the shipped screen over a save folder of 101 players (the shared save and 01 to
// 100): the player list filled beside one listing of the folder and a plain read of each file;
// and a frame of the preferences' slide beside a whole redraw of that screen, in an 800 x 600 565
// buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/ScreenRedraw.h"
#include "core/GKFileSource.h"
#include "game/GameText.h"
#include "game/PlayerRecord.h"
#include "game/SaveFile.h"
#include "game/screens/Preferences.h"
#include "game/screens/SignIn.h"
#include "graphics/GKMemoryBuffer.h"
#include "platform/Files.h"
#include "platform/headless/TestBackend.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIStringListBox.h"

namespace {

constexpr int32_t kPlayers = 101;
constexpr uint32_t kPlayerList = 15010, kPreferencesOk = 11005;

bool WriteSave(const std::string& path, const std::string& name, bool shared) {
    SaveFields fields;
    fields.displayName = name;
    const std::vector<uint8_t> bytes = WriteSaveFile(SaveSignature(), fields, shared);
    return platform::WriteFileAtomic(path, bytes.data(), bytes.size());
}

struct Setup : BenchScreen {
    Setup() : BenchScreen("signin") {
        if (folder.empty()) return;
        folder += "/";
        LoadShippedData();
        SaveFolder = folder;
        // The record's own reset writes the shared save; the players' saves come after it.
        Player.Reset(nullptr, nullptr);
        bool written = WriteSave(folder + kSharedSaveName, "Guest", true);
        for (int32_t n = 1; n < kPlayers; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "Fanglerators%02d.sav", n);
            written = WriteSave(folder + name, "Player " + std::to_string(n), false) && written;
        }
        SignInRun(2);
        auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(kPlayerList));
        ok = written && list && list->GetCount() == kPlayers;
    }
    bool ok = false;
};
Setup& Bench() {
    static Setup setup;
    return setup;
}

void FillTheListOf101(benchmark::State& state) {
    if (!Bench().ok)
        return state.SkipWithError("the data set (SignIn.gkv) was not built, or the saves not written");
    auto* list = dynamic_cast<GKIStringListBox*>(GKFindButton(kPlayerList));
    for (auto _ : state) SignInFillUserList();
    state.counters["rows"] = double(list ? list->GetCount() : 0);
    if (!list || list->GetCount() != kPlayers) state.SkipWithError("not every player was listed");
}
BENCHMARK(FillTheListOf101)->Unit(benchmark::kMillisecond);

// The floor: one listing of the folder, then each save read whole.
void ListingAndReads(benchmark::State& state) {
    Setup& s = Bench();
    if (!s.ok) return state.SkipWithError("the saves were not written");
    int64_t files = 0, bytes = 0;
    for (auto _ : state) {
        std::vector<std::string> paths;
        for (const auto& e : std::filesystem::directory_iterator(s.folder))
            paths.push_back(e.path().string());
        files = bytes = 0;
        for (const std::string& path : paths)
            if (FILE* f = std::fopen(path.c_str(), "rb")) {
                char block[4096];
                for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes += int64_t(n);
                ++files;
                std::fclose(f);
            }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = double(files);
    state.counters["bytes"] = double(bytes);
    if (files != kPlayers) state.SkipWithError("not every save was read");
}
BENCHMARK(ListingAndReads)->Unit(benchmark::kMillisecond);

bool ShowPreferences() {
    if (!Bench().ok) return false;
    if (!GKFindButton(kPreferencesOk)) {
        Player.SetSignedIn(true);
        PreferencesOpenPage(2);
    }
    return GKFindButton(kPreferencesOk) != nullptr;
}

// A frame halfway through the slide: both pages moved, then the draw pass of what they cover.
void SlideFrame(benchmark::State& state) {
    if (!ShowPreferences()) return state.SkipWithError("the data set (Preferences.gkv) was not built");
    int64_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PreferencesState().requestedPage = PreferencesState().currentPage == 1 ? 2 : 1;
        PreferencesSlide(nullptr, 0);
        SetPreferencesSlideElapsed(162);
        state.ResumeTiming();
        PreferencesSlide(nullptr, 0);
        changed = HotspotsToRedraw();
        GKHotspotDrawAll(0, 0);
        state.PauseTiming();
        SetPreferencesSlideElapsed(325);
        PreferencesSlide(nullptr, 0);
        GKHotspotDrawAll(0, 0);
        state.ResumeTiming();
    }
    state.counters["hotspots_redrawn"] = double(changed);
    if (changed == 0) state.SkipWithError("the slide changed nothing");
}
BENCHMARK(SlideFrame)->Unit(benchmark::kMicrosecond);

void WholeRedraw(benchmark::State& state) {
    if (!ShowPreferences()) return state.SkipWithError("the data set (Preferences.gkv) was not built");
    RedrawWholeScreen(state, 10);
}
BENCHMARK(WholeRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
