// Goal-state tables: any bytes as "solve.gkt", looked up for a goal part at any frame and state,
// read without a crash or a read outside the table, and unloaded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "core/GKText.h"
#include "fuzz/FuzzFile.h"
#include "graphics/GKAnimWriter.h"
#include "platform/Files.h"
#include "simulation/run/Goals.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kType = 52;

// Twelve frames in four sequences (ids 1-4 at frames 0, 3, 6, 9), written once.
const std::string& AnimationFile() {
    static const std::string name = [] {
        GKAnimSource anim;
        anim.width = anim.height = 8;
        for (int i = 0; i < 12; ++i) anim.frames.push_back({0, 0, 8, 8, {}});
        anim.sequences = {{0, 1}, {3, 2}, {6, 3}, {9, 4}};
        std::string path = FuzzDirectory() + "/PART52.gka";
        GKWriteAnim(path.c_str(), anim);
        return path;
    }();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The table is opened as "solve.gkt" relative to the working folder: this process's own folder,
    // where no such file lies, so the memory file below is what it reads.
    static const bool inOwnFolder = platform::SetCurrentDirectory(FuzzDirectory());
    if (!inOwnFolder) __builtin_trap();
    if (size < 2) return 0;
    ResetSimWorld(Sim());
    AllocPartPool(Sim(), 2);
    KogAnim*& slot = Sim().partAnims[kType];
    slot = LoadKogAnim(AnimationFile().c_str());
    Part* p = slot ? CreatePart(Sim(), kType) : nullptr;
    if (!p) return 0;
    MovePartToList(Sim(), p);
    p->frame = data[0] & 15;
    PuzzleGoal& row = Sim().goals.rows[AddGoal(Sim(), p) - 1];
    row.lowState = row.highState = data[1] & 15;
    GKAddMemoryFile("solve.gkt", data + 2, size - 2, 0);
    LoadSolveStates(Sim(), p);
    // The table is unloaded again, one without strings too.
    if (GKText::Find(kSolveTextBase) || GKResource::Find("solve.gkt")) __builtin_trap();
    return 0;
}
