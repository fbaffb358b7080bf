// Chunked files: any sequence of chunk searches and reads over any bytes stays inside the file,
// and every found chunk lies inside it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKBFile.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    // The first 8 bytes steer the searches; the rest is the file.
    FuzzedDataProvider steer(data, 8);
    const std::string& path = FuzzMemoryFile(data + 8, size - 8, "input.gki");
    GKBFile file(path.c_str(), "rb");
    if (!file.IsOpen()) return 0;
    const char* paths[] = {"ITF:", "ITF:BTN:", "ITF:INF:", "BTN:", "PAR:", "INF:", "BMP:", "CPL:"};
    uint8_t buffer[16];
    for (int step = 0; step < 8 && steer.remaining_bytes() > 0; ++step) {
        uint8_t op = steer.ConsumeIntegral<uint8_t>();
        int32_t n = (op >> 3 & 3) - 1;
        if (file.FindChunk(paths[op & 7], n)) {
            int64_t at = file.Tell();
            if (at < 8 || at + file.ChunkSize() > file.Size()) __builtin_trap();
        }
        if (op & 0x80) file.Read(buffer, (op >> 5) & 3 ? 16 : 1);
    }
    return 0;
}
