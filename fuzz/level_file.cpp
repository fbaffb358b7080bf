// Level files as the game opens them: with the shipped part types, any bytes load without a read
// past the end or a leak, what was loaded saves as a file that reads whole, and each input opened
// in the modes of built-in, builder, two-player, trial-run and reloaded puzzles (and once more
// with no part animations) runs a few frames with the world's invariants holding after the opening
// and every frame; every pool record is back once the playfield is emptied.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/GKByteSource.h"
#include "core/GKFileSource.h"
#include "fuzz/FuzzFile.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "platform/Clock.h"
#include "platform/headless/TestBackend.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/run/Goals.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kPool = 175;
constexpr int32_t kFrames = 3;
constexpr int32_t kModes[] = {kModePuzzle, kModeBuilder, kModeTwoPlayer, kModeTrialRun, kModeReload};

// The build's part volume: GK_PARTS_VOLUME when set, else the one the data build leaves beside
// the program's folder.
std::string PartsVolume() {
    if (const char* given = std::getenv("GK_PARTS_VOLUME")) return given;
    return platform::ExecutableDirectory() + "/../app/Parts.gkv";
}

bool Ready() {
    platform::UseHeadlessBackend();
    platform::UseVirtualClock(true);
    const std::string parts = PartsVolume();
    if (!AllocPartPool(Sim(), kPool) || !AllocPushQueue(Sim(), kPushQueueNodes) ||
        !GKAddSource(parts.c_str(), 0)) {
        std::fprintf(stderr, "level_file: cannot read the part types in %s (build fang_parts)\n",
                     parts.c_str());
        return false;
    }
    LoadEveryPartType(Sim());
    return true;
}

int32_t Placed() {
    int32_t n = 0;
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) n += p != nullptr;
    return n;
}

int32_t Records() {
    int32_t n = FreePartCount(Sim());
    for (Part* p : Parts(Sim(), kListFixed | kListMoving | kListBin)) n += p != nullptr;
    return n;
}

void Check() {
    std::string problem = SimWorldProblem(Sim());
    if (problem.empty() && Records() == kPool) return;
    std::fprintf(stderr, "level_file: %s (%d pool records)\n", problem.c_str(), Records());
    __builtin_trap();
}

void Empty() {
    ClearGoals(Sim());
    FreeAllParts(Sim());
    Level().hints.Clear();
}

// Opens in `mode` and runs a few frames, the world checked after each step.
void OpenAndRun(const std::string& path, int32_t mode) {
    OpenLevel(path.c_str(), mode);
    Check();
    MachineSettings settings;
    settings.air = Sim().context.levelHeader.air;
    settings.gravity = Sim().context.levelHeader.gravity;
    MachineRun(Sim(), settings, kFrames, [](int32_t, int32_t) { Check(); });
    ResetPlayfield();
    Check();
}

// The same with no part animation loaded, as when a type's animation is missing.
void OpenAndRunWithoutAnimations(const std::string& path) {
    KogAnim* kept[kPartTypeCount];
    std::copy(std::begin(Sim().partAnims), std::end(Sim().partAnims), kept);
    std::fill(std::begin(Sim().partAnims), std::end(Sim().partAnims), nullptr);
    OpenAndRun(path, kModePuzzle);
    std::copy(std::begin(kept), std::end(kept), Sim().partAnims);
}

// The bytes saved from what was loaded read back whole, with every placed part.
void CheckSaved() {
    if (Level().levelFileMagic != kLevelFileMagic) return;
    int32_t loaded = Placed();
    std::vector<uint8_t> bytes = BuildLevelFile();
    GKByteSource in(bytes.data(), bytes.size());
    LevelFileData d;
    if (!ParseLevelFile(in, d) || in.Remaining() != 0 || d.parts.size() != static_cast<size_t>(loaded))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Ready();
    if (!ready) __builtin_trap();
    const std::string& path = FuzzMemoryFile(data, size, "fuzz.lev");
    Empty();
    // Taken or refused, the world must hold together: Check decides, not the answer.
    static_cast<void>(LoadLevelFile(path.c_str()));
    Check();
    CheckSaved();
    for (int32_t mode : kModes) OpenAndRun(path, mode);
    OpenAndRunWithoutAnimations(path);
    Empty();
    if (FreePartCount(Sim()) != kPool) __builtin_trap();
    return 0;
}
