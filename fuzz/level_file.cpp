// Level files: any bytes load without a read past the end or a leak, every pool record is back
// once the playfield is emptied, and what was loaded saves as a file that reads whole.
#include <cstddef>
#include <cstdint>

#include "core/GKByteSource.h"
#include "fuzz/FuzzFile.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kPool = 175;

int32_t Placed() {
    int32_t n = 0;
    for (Part* p : Parts(kListFixed | kListMoving)) n += p != nullptr;
    return n;
}

void Empty() {
    ClearGoals();
    FreeAllParts();
    Level().hints.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = AllocPartPool(kPool);
    if (!ready) __builtin_trap();
    Empty();
    LoadLevelFile(FuzzMemoryFile(data, size, "fuzz.lev").c_str());
    int32_t loaded = Placed();
    if (Level().levelFileMagic == kLevelFileMagic) {
        std::vector<uint8_t> bytes = BuildLevelFile();
        GKByteSource in(bytes.data(), bytes.size());
        LevelFileData d;
        if (!ParseLevelFile(in, d) || in.Remaining() != 0 || d.parts.size() != static_cast<size_t>(loaded))
            __builtin_trap();
    }
    Empty();
    if (FreePartCount() != kPool) __builtin_trap();
    return 0;
}
