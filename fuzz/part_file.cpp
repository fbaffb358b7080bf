// Part property files: any bytes are read or refused with a message; what is read writes bytes
// that read back to the same content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "fuzz/FuzzFile.h"
#include "simulation/world/PartFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PartFileContent content;
    GKClearLastError();
    if (ParsePartChunk(data, size, -1, content)) {
        std::vector<uint8_t> bytes = BuildPartChunk(content);
        PartFileContent again;
        if (!ParsePartChunk(bytes.data(), bytes.size(), -1, again)) __builtin_trap();
        if (BuildPartChunk(again) != bytes) __builtin_trap();
    } else if (GKLastErrorText().empty()) {
        __builtin_trap();
    }
    // The same bytes as a whole file: the chunk reader in front of the parser.
    GKClearLastError();
    if (!ReadPartFile(FuzzMemoryFile(data, size, "Part0.par").c_str(), -1, content) &&
        GKLastErrorText().empty())
        __builtin_trap();
    return 0;
}
