// Bitmap tables of every format: loaded eagerly and lazily (with and without the offset table and
// a kept file), every cel read and drawn into 8- and 16-bit buffers.
#include <cstddef>
#include <cstdint>

#include "core/GKResource.h"
#include "fuzz/FuzzFile.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = FuzzMemoryFile(data, size, "input.gkb").c_str();
    if (!path) return 0;
    static GKBuffer* buffers[2] = {new GKBuffer(48, 40, 16, true), new GKBuffer(48, 40, 8, true)};
    const uint32_t loads[3] = {
        GKBitmapTableDirectory | GKBitmapTableReadAll | GKBitmapTableReadRefs | GKBitmapTableRemap,
        GKBitmapTableLazy | GKBitmapTableNoOffsets,
        GKBitmapTableLazy | GKBitmapTableDirectory | GKBitmapTableKeepOpen,
    };
    for (uint32_t flags : loads) {
        GKResource::ResetList();
        GKBitmapTable* table = GKBitmapTable::Load(path, flags);
        if (!table) continue;
        table->GetBitmap(GKBitmapTable::kDirectory);
        for (int32_t i = 0; i < table->Count() && i < 64; ++i) {
            GKBitmap* bm = table->GetBitmap(i);
            if (!bm || !bm->pixels) continue;
            for (GKBuffer* b : buffers) {
                b->Draw(bm, 1, 1, 0);
                b->Draw(bm, -4, 30, 3);
            }
        }
        table->Unload(GKBitmapTable::kAll);
        table->GetBitmap(0);
        table->Remove();
    }
    return 0;
}
