// String-list files: loading any bytes stops cleanly, and whatever was loaded is saved and loaded
// back to the same list (the reader takes everything the writer writes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKBFile.h"
#include "core/GKStringList.h"
#include "fuzz/FuzzFile.h"

namespace {

constexpr uint32_t kLoaded = 10;
constexpr uint32_t kReloaded = 11;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses a tagged (chunked) or a plain layout.
    const char* tag = (data[0] & 1) ? "STR:" : nullptr;
    GKStringListReset();
    {
        const std::string& path = FuzzMemoryFile(data + 1, size - 1, "input.lst");
        GKBFile file(path.c_str(), "rb");
        GKStringListLoad(kLoaded, &file, tag);
    }
    // An id of 0 in the file takes the next free id, which may lie beyond what the layout stores.
    int count = 0;
    for (uint32_t id : GKStringListGetIds(kLoaded))
        if (id <= 0xFFFF) ++count;
    if (count != GKStringListCount(kLoaded)) return 0;
    const std::string copy = FuzzWriteFile(nullptr, 0, "copy.lst");
    {
        GKBFile file(copy.c_str(), "wb");
        if (GKStringListSave(kLoaded, &file, tag) != count) __builtin_trap();
    }
    if (count > 0) {
        GKBFile file(copy.c_str(), "rb");
        if (GKStringListLoad(kReloaded, &file, tag) != count) __builtin_trap();
        if (GKStringListGetIds(kLoaded) != GKStringListGetIds(kReloaded)) __builtin_trap();
        std::vector<const char*> a = GKStringListGetAll(kLoaded), b = GKStringListGetAll(kReloaded);
        for (size_t i = 0; i < a.size(); ++i)
            if (std::string(a[i]) != b[i]) __builtin_trap();
    }
    GKStringListReset();
    return 0;
}
