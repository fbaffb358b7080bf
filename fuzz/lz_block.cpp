// Compressed blocks and the LZ codec: decoding any bytes stays inside the input and the output
// room; any input encodes and decodes back to itself; the block reader never writes past a
// caller's buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/GKBlock.h"
#include "core/GKFile.h"
#include "core/GKLz.h"
#include "core/GKMemory.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> input(data, data + size);  // exactly the input, so over-reads are caught
    size_t room = size ? data[0] * 64u + 1 : 1;
    std::vector<uint8_t> out(room);
    bool valid = false;
    if (GKLzDecode(input.data(), input.size(), out.data(), out.size(), &valid) > room) __builtin_trap();

    std::vector<uint8_t> packed(GKLzMaxPacked(size));
    packed.resize(GKLzEncode(packed.data(), input.data(), size));
    std::vector<uint8_t> back(size);
    if (GKLzDecode(packed.data(), packed.size(), back.data(), back.size(), &valid) != size || !valid ||
        back != input)
        __builtin_trap();

    const std::string& path = FuzzMemoryFile(data, size, "input.blk");
    GKFile file(path.c_str(), "rb");
    uint8_t* allocated = nullptr;
    size_t got = GKReadBlock(&file, &allocated, 0, false);
    if (got && !allocated) __builtin_trap();
    GKFree(allocated);
    file.Seek(0, 0);
    std::vector<uint8_t> caller(room);
    uint8_t* buffer = caller.data();
    if (GKReadBlock(&file, &buffer, caller.size(), size && (data[0] & 1)) > caller.size()) __builtin_trap();
    return 0;
}
