// The batch checker over every built-in puzzle, as CI runs it: the whole game on the headless
// back-end and its virtual clock, from GameMain to the program's end. Reported: the puzzles
// checked, the virtual time the check took at the game's own pace and the wall time, whose ratio
// is the figure to read; then, per puzzle, the checker's first run through the game's run loop
// (wall ms, frames, virtual ms at 30 frames a second) beside the machine stepper alone running
// the same frames. A set where nothing was checked, or a run of no frames, fails the benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GKConfig.h"
#include "core/GKFileSource.h"
#include "game/AutoCheck.h"
#include "game/GameMain.h"
#include "game/GameReset.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/RunControl.h"
#include "graphics/GKCurrentBuffer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKApp.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Exited {
    int code;
};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A fresh user's folders and settings under a temporary home, the data set from the build.
std::string MakeHome() {
    platform::UseHeadlessBackend();
    const std::string home = platform::CreateTempDirectory("bench-autocheck");
    setenv("HOME", home.c_str(), 1);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const std::string dir = home + "/" + var;
        fs::create_directories(dir);
        setenv(var, dir.c_str(), 1);
    }
    setenv("FANGLERATORS_HOME", GK_PROGRAM_DIR, 1);
    return home;
}

// One whole check: GameMain with the checker on, to the program's end.
void StartGame() {
    ResetAllLayers();
    platform::UseHeadlessBackend();
    platform::UseVirtualClock(true);
    platform::test::SetDesktopDepth(32);
    platform::test::SetScreenSize({800, 600});
    platform::SetExitHook([](int code) { throw Exited{code}; });
    GKResetProfile();
    GKLocateProfile();
    GKSetProfileString(nullptr, "AutoCheck", "1", nullptr);
    GKSetProfileString(nullptr, "QuickExit", "1", nullptr);
    GKSetProfileString(nullptr, "MultipleCopies", "1", nullptr);
    // The program folder current, as the entry makes it.
    GKProgramDir = platform::ProgramDirectory();
    GKSetWorkingDirectory(GKProgramDir.c_str());
}

int RunGame() {
    try {
        GameMain();
    } catch (const Exited& e) {
        return e.code;
    }
    return -1;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void WholeSet(benchmark::State& state) {
    const std::string home = MakeHome();
    int puzzles = 0;
    double virtualMs = 0, wallMs = 0;
    for (auto _ : state) {
        StartGame();
        const uint64_t virtualStart = platform::NowMs64();
        const Clock::time_point start = Clock::now();
        const int code = RunGame();
        wallMs += MsSince(start);
        virtualMs += double(platform::NowMs64() - virtualStart);
        std::vector<uint8_t> bytes;
        if (!platform::ReadWholeFile(platform::DataDirectory() + "/AutoCheck.txt", bytes))
            return state.SkipWithError("the check wrote no log");
        const std::string log(bytes.begin(), bytes.end());
        puzzles = CountOf(log, "\nLoaded ");
        if (code != 0 || puzzles == 0 || CountOf(log, "\nTotal Time: ") != 1)
            return state.SkipWithError("the check did not run through the set");
    }
    state.counters["puzzles"] = puzzles;
    state.counters["virtual_ms"] = virtualMs / double(state.iterations());
    state.counters["wall_ms"] = wallMs / double(state.iterations());
    state.counters["virtual_per_wall"] = virtualMs / wallMs;
    std::printf("batch check: %d puzzles, %.0f virtual ms in %.0f wall ms: %.0fx the game's pace\n", puzzles,
                virtualMs / double(state.iterations()), wallMs / double(state.iterations()),
                virtualMs / wallMs);
    ResetAllLayers();
    fs::remove_all(home);
}
BENCHMARK(WholeSet)->Unit(benchmark::kMillisecond)->Iterations(1);

// Per puzzle, the check's run through the game's run loop against the stepper over its frames.
void EachPuzzleRun(benchmark::State& state) {
    const std::string home = MakeHome();
    double loopMs = 0, stepMs = 0, virtualMs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // The game's data loaded as start-up loads it, without the screens.
        StartGame();
        GKInstallInputBufferHooks();
        CreateMainWindow();
        LoadGameData();
        LoadEveryPartType(Sim());
        std::printf("%-14s %9s %7s %10s %10s %8s\n", "puzzle", "wall ms", "frames", "virtual ms",
                    "stepper ms", "ratio");
        for (int32_t index = 0; index < int32_t(Player.GetLevelCount()); ++index) {
            Player.SelectLevel(index);
            const int32_t category = Player.GetCategory();
            const char* name = LevelFileName(category, index - int32_t(CategoryStart[category]) + 1);
            if (!name) continue;
            const std::string file = name;
            OpenLevel(file.c_str(), kModeReload);
            SetGameMode(kModeBuilder);
            Sim().context.SetRunFrameLimit(1350);
            // The run loop waits on the clock between frames: scripted input keeps it going.
            if (!platform::test::LoadInputScript("wait 1000000\nmove 1 1\n"))
                return state.SkipWithError("the input script was refused");
            const Clock::time_point start = Clock::now();
            RunUntilStopped();
            const double loop = MsSince(start);
            const uint32_t ran = Sim().context.runFrameCount;
            ResetRun();
            Sim().runState = kRunStateStopped;
            MachineSettings settings;
            settings.air = Sim().context.levelHeader.air;
            settings.gravity = Sim().context.levelHeader.gravity;
            const Clock::time_point stepStart = Clock::now();
            BeginMachineRun(Sim(), settings);
            for (uint32_t f = 0; f < ran; ++f) StepMachine(Sim());
            const double step = MsSince(stepStart);
            ResetRun();
            if (ran == 0) return state.SkipWithError("a run of no frames");
            const double shown = ran * 1000.0 / 30;
            std::printf("%-14s %9.1f %7u %10.0f %10.1f %8.1f\n", file.c_str(), loop, ran, shown, step,
                        loop / step);
            loopMs += loop;
            stepMs += step;
            virtualMs += shown;
            frames += ran;
        }
    }
    state.counters["frames"] = double(frames);
    state.counters["loop_ms"] = loopMs;
    state.counters["stepper_ms"] = stepMs;
    state.counters["virtual_per_wall"] = virtualMs / loopMs;
    state.counters["loop_per_stepper"] = loopMs / stepMs;
    ResetAllLayers();
    fs::remove_all(home);
}
BENCHMARK(EachPuzzleRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
