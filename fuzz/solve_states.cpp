// Goal-state tables: any bytes as "solve.gkt", looked up for a goal part at any frame and state,
// read without a crash or a read outside the table, and unloaded again.
#include <cstddef>
#include <cstdint>

#include "core/GKFileSource.h"
#include "core/GKResource.h"
#include "core/GKText.h"
#include "fuzz/FuzzPart.h"
#include "platform/Files.h"
#include "simulation/run/Goals.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kType = 52;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The table is opened as "solve.gkt" relative to the working folder: this process's own folder,
    // where no such file lies, so the memory file below is what it reads.
    static const bool inOwnFolder = platform::SetCurrentDirectory(FuzzDirectory());
    if (!inOwnFolder) __builtin_trap();
    if (size < 2) return 0;
    Part* p = FuzzPartWithFourSequences(kType);
    if (!p) return 0;
    p->frame = data[0] & 15;
    PuzzleGoal& row = Sim().goals.rows[AddGoal(Sim(), p) - 1];
    row.lowState = row.highState = data[1] & 15;
    GKAddMemoryFile("solve.gkt", data + 2, size - 2, 0);
    LoadSolveStates(Sim(), p);
    // The table is unloaded again, one without strings too.
    if (GKText::Find(kSolveTextBase) || GKResource::Find("solve.gkt")) __builtin_trap();
    EndFuzzPart(p);
    return 0;
}
