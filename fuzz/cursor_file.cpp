// Cursor files: any bytes are read or refused with a code and a message, and what is read writes
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CursorFile.h"
#include "platform/LastError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<platform::CursorArt> art;
    GKClearLastError();
    if (!platform::ReadCursorFile(data, size, art)) {
        if (GKLastError != GKErrBadFormat || GKLastErrorText().empty()) __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!platform::WriteCursorFile(art, bytes)) __builtin_trap();
    if (bytes != std::vector<uint8_t>(data, data + size)) __builtin_trap();
    return 0;
}
