// gk level run: a level opened in a game mode and run headless until it stops.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "game/OpenLevel.h"
#include "platform/headless/TestBackend.h"
#include "simulation/MachineRun.h"
#include "simulation/SimHash.h"
#include "simulation/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/LevelTool.h"

namespace {

// The run as the run loop ends it: solved once the goals held for kSettleFrames more frames,
// stopped when the frame count passes the limit first.
bool RunOpenedLevel(const gk::LevelRun& run, int32_t& frames) {
    const LevelHeader& h = Sim().context.levelHeader;
    MachineSettings settings;
    settings.air = h.air;
    settings.gravity = h.gravity;
    settings.gameOptions = run.options;
    int32_t most = static_cast<int32_t>(std::min<uint64_t>(uint64_t{run.limit} + 1, INT32_MAX));
    MachineRunResult r = MachineRun(settings, most);
    frames = r.frames;
    return Sim().runState == kRunStateSolved && static_cast<uint32_t>(r.frames) <= run.limit;
}

}  // namespace

int gk::RunLevel(const std::string& path, const LevelRun& run) {
    StoredLevel level;
    if (!ReadStoredLevel(path, level)) return 2;
    if (!PrepareLevelWorld(level, run.parts)) {
        ToolError(path, "cannot read the part types");
        return 2;
    }
    // Nothing is shown or heard: the in-memory back-end with its virtual clock.
    platform::UseHeadlessBackend();
    OpenLevel(path.c_str(), run.mode);
    int32_t frames = 0;
    bool solved = RunOpenedLevel(run, frames);
    std::printf("%s frames=%d hash=%016" PRIx64 "\n", solved ? "solved" : "stopped", frames, HashMachine());
    return solved ? 0 : 1;
}
