// GKBuffer::DrawFrame: the cels of a frame come from a bitmap table.
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKFrame.h"

void GKBuffer::DrawFrame(GKBitmapTable* table, int firstCel, const GKRect* rect, uint32_t mode) {
    if (!table) return;
    GKBitmap* cels[9] = {};
    const int count = GKFrameCelCount(mode);
    for (int i = 0; i < count; ++i) {
        GKBitmap* cel = table->GetBitmap(firstCel + i);
        cels[i] = cel && cel->pixels ? cel : nullptr;
    }
    GKDrawFrame(this, cels, count, rect, mode);
}
