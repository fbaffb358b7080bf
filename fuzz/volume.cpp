// Data volumes: registering any bytes as a volume, then opening, seeking and reading every member
// that an entry points at, stays inside the file and inside each member.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GKFile.h"
#include "core/GKFileSource.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Plain files are tried before the volume: names are looked up from an empty folder of this
    // process's own, so nothing outside the volume can answer them.
    static const bool alone = [] {
        const std::string empty = FuzzDirectory() + "/empty";
        return platform::MakeDirectories(empty) && platform::SetCurrentDirectory(empty);
    }();
    if (!alone) __builtin_trap();
    const std::string& path = FuzzWriteFile(data, size, "input.gkv");
    GKResetFileSources();
    if (!GKAddSource(path.c_str(), 0)) return 0;
    auto sources = GKSourceList();
    if (sources.empty()) return 0;
    std::vector<std::string> names = {"a.txt", "intro.gka", "x"};
    int width = GKVolumeNameField(sources[0]->version);
    for (const GKVolumeEntry& entry : sources[0]->entries) {
        if (names.size() > 16) break;
        if (entry.offset < size) {
            size_t n = 0;
            while (n < static_cast<size_t>(width) && entry.offset + n < size && data[entry.offset + n]) ++n;
            names.emplace_back(reinterpret_cast<const char*>(data) + entry.offset, n);
        }
    }
    std::vector<uint8_t> buffer(4096);
    for (const std::string& name : names) {
        // A name that climbs out of the empty folder, or starts at the root, may open a real file.
        if (name.find("..") != std::string::npos || (!name.empty() && (name[0] == '/' || name[0] == '\\')))
            continue;
        GKFile file;
        if (!file.Open(name.c_str(), "rb")) continue;
        int64_t memberSize = file.Size();
        if (memberSize < 0 || memberSize > static_cast<int64_t>(size)) __builtin_trap();
        while (file.Read(buffer.data(), buffer.size()) > 0) {
        }
        file.Seek(-3, 2);
        file.Read(buffer.data(), 10);
        file.Seek(1 << 30, 1);
        if (file.Tell() > memberSize) __builtin_trap();
        file.ReadString(reinterpret_cast<char*>(buffer.data()), 100);
        std::string found;
        int64_t offset = 0, length = 0;
        if (GKFindFile(name.c_str(), found, offset, length) && offset + length > static_cast<int64_t>(size))
            __builtin_trap();
    }
    GKResetFileSources();
    return 0;
}
