// Windows bitmaps: the reader refuses or gives a picture whose rows all lie in its pixels, and
// the table of one cel draws it.
#include <cstddef>
#include <cstdint>

#include "core/GKFile.h"
#include "core/GKResource.h"
#include "fuzz/FuzzFile.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKWinBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = FuzzMemoryFile(data, size, "input.bmp").c_str();
    if (!path) return 0;
    {
        GKFile file;
        if (!file.Open(path, "rb")) return 0;
        GKWinBitmap picture;
        if (GKReadWinBitmap(&file, &picture) &&
            picture.pixels.size() != size_t(picture.stride) * size_t(picture.height))
            __builtin_trap();
    }
    static GKBuffer* buffer = new GKBuffer(40, 30, 16, true);
    GKResource::ResetList();
    if (GKBitmapTable* table = GKBitmapTable::Load(path, GKBitmapTableDirectory)) {
        if (GKBitmap* bm = table->GetBitmap(0)) buffer->Draw(bm, -3, 2, 1);
        table->Remove();
    }
    return 0;
}
