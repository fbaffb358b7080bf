// gk level list: what each puzzle of a set holds and how its solution runs.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GKString.h"
#include "game/LevelState.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "simulation/run/Goals.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/LevelTool.h"
#include "tools/gk/VolumeListing.h"

namespace {

// The frame limit for each puzzle's run, so a solution that is not done by this frame is listed as
// not solved.
constexpr uint32_t kListRunLimit = 1350;

bool EndsWithNoCase(const std::string& text, const char* end) {
    size_t n = std::strlen(end);
    // A text shorter than the ending is never a match. "A.LEV" matches ".lev".
    return text.size() >= n && GKStringCompareNoCase(text.c_str() + text.size() - n, end) == 0;
}

// "2 x 1, 14 x 2": types in order with their counts; "none" without any.
std::string TypeCounts(const std::map<int32_t, int32_t>& counts) {
    // std::map keeps types in ascending order, so {14: 2, 2: 1} prints as "2 x 1, 14 x 2".
    if (counts.empty()) return "none";
    std::string out;
    for (auto [type, n] : counts)
        out += (out.empty() ? "" : ", ") + std::to_string(type) + " x " + std::to_string(n);
    return out;
}

std::string FileName(const std::string& path) {
    // Cuts at the last '/', '\\' or '|'. The volume member "set.gkv|Fngl0001.lev" is shown as
    // "Fngl0001.lev".
    size_t cut = path.find_last_of("/\\|");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// One puzzle's line; `seen` gathers the types of the puzzles listed before it.
bool ListOne(const std::string& file, const std::string& parts, gk::PartTypeCache* cache,
             std::set<int32_t>& seen) {
    gk::StoredLevel level;
    if (!gk::ReadStoredLevel(file, level)) return false;
    if (!gk::PrepareLevelWorld(level, parts, cache)) return gk::ToolError(file, GKLastErrorText()) == 0;
    if (!LoadLevelFile(file.c_str())) return gk::ToolError(file, "the game refuses to load it") == 0;
    std::map<int32_t, int32_t> free, spares;
    std::set<int32_t> types;
    // Every part's type counts toward "first uses". Locked and scenery parts are left out of the
    // free and spare counts, and a part with the builder mark counts as a spare.
    for (const Part* p : gk::LevelParts()) {
        types.insert(p->type);
        if (p->playFlags & (kPlayLocked | kPlayScenery)) continue;
        ++(p->playFlags & kPlayBuilderMark ? spares : free)[p->type];
    }
    int32_t goals = 0;
    for (const PuzzleGoal& g : Sim().goals.rows) goals += g.part != nullptr;
    const int32_t hints = Level().hints.count;
    const LevelHeader& h = Sim().context.levelHeader;
    const std::string name(h.name, strnlen(h.name, sizeof h.name));

    gk::LevelRun run;
    run.limit = kListRunLimit;
    run.parts = parts;
    gk::LevelRunResult result;
    // A result of 2 means the run could not be made, and no line is printed. A run that only fails
    // to solve (1) is still listed.
    if (gk::RunLevelQuietly(file, run, result) == 2) return false;

    std::string first;
    // seen is shared by the whole listing and files come sorted, so insert(...).second is true
    // only for the first puzzle that uses a type.
    for (int32_t type : types)
        if (seen.insert(type).second) first += (first.empty() ? "" : ", ") + std::to_string(type);
    std::string solves = result.solved ? "solves by frame " + std::to_string(result.frames)
                                       : "not solved by frame " + std::to_string(kListRunLimit);
    std::printf("%s \"%s\": free %s; spares %s; hints %d; goals %d; %s; first uses %s\n",
                FileName(file).c_str(), name.c_str(), TypeCounts(free).c_str(), TypeCounts(spares).c_str(),
                hints, goals, solves.c_str(), first.empty() ? "none" : first.c_str());
    return true;
}

}  // namespace

std::vector<std::string> gk::LevelFilesIn(const std::string& path) {
    std::vector<std::string> files;
    // A folder gives its *.lev entries, skipping subfolders, sorted by name.
    if (platform::DirectoryExists(path)) {
        for (const platform::DirectoryEntry& entry : platform::ListDirectory(path + "/*.lev"))
            if (!entry.isDirectory) files.push_back(path + "/" + entry.name);
        std::sort(files.begin(), files.end());
        if (files.empty()) ToolError(path, "no level files (.lev) here");
        return files;
    }
    // Any path that is neither a folder nor a .gkv volume is returned as the single file, without
    // checking that it exists.
    if (!EndsWithNoCase(path, ".gkv")) return {path};
    GKVolumeHeader header;
    std::vector<VolumeListing> members;
    // If the volume cannot be listed, the result is empty.
    if (!ReadVolumeListing(path, header, members)) return {};
    for (const VolumeListing& m : members)
        if (EndsWithNoCase(m.name, ".lev")) files.push_back(path + "|" + m.name);
    std::sort(files.begin(), files.end());
    if (files.empty()) ToolError(path, "no level files (.lev) in the volume");
    return files;
}

int gk::ListLevels(const std::string& path, const std::string& parts, PartTypeCache* cache) {
    std::vector<std::string> files = LevelFilesIn(path);
    // With no files the result is 1. Otherwise every file is tried, and one failure makes the
    // result 1 without stopping the rest.
    if (files.empty()) return 1;
    std::set<int32_t> seen;
    int code = 0;
    for (const std::string& file : files)
        if (!ListOne(file, parts, cache, seen)) code = 1;
    return code;
}
