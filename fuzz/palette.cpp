// Palette files: any input loads or fails cleanly, and a loaded palette can be searched.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFile.h"
#include "graphics/GKPalette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = FuzzMemoryFile(data, size, "input.pal").c_str();
    if (!path) return 0;
    GKPalette palette(path, size % 2 == 0);
    const uint8_t rgb[3] = {size > 0 ? data[0] : uint8_t(0), 128, 7};
    palette.Nearest(rgb, 0, 256);
    return 0;
}
