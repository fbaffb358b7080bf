#include "graphics/GKGraphicsReset.h"

#include <algorithm>

#include "graphics/GKAlpha.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBlit.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKFont.h"
#include "graphics/GKNullBuffer.h"
#include "graphics/GKPalette.h"
#include "graphics/GKScreenBuffer.h"
#include "graphics/GKSpan.h"
#include "graphics/GKTextLayout.h"
#include "graphics/GKWinBuffer.h"

namespace {

// Empties the dirty list of every buffer still alive (all sit on the ring that starts at the null
// buffer), so that the shared pool of rectangles can be freed whole: a fixture's buffers outlive
// its reset.
void ClearDirtyLists() {
    GKBuffer* b = &GKNullBuffer;
    do {
        if (GKDirty* dirty = b->Dirty()) dirty->Clear();
        b = b->Next();
    } while (b && b != &GKNullBuffer);
}

}  // namespace

void GKResetGraphics() {
    GKResetCurrentBuffer();
    GKResetScreenBufferForTest();
    GKResetWindowPaletteForTest();
    for (GKPalette::Entry& e : GKGlobalPalette.entries) e = {};
    if (GKGlobalPalette.colorTable)
        std::fill_n(GKGlobalPalette.colorTable, kColorTableFormatWord + 1, uint16_t(0));
    GKDefaultPixelFormat = GKPixelFormat555;
    GKBitmapTable::SetDefaultFlags(0);
    GKTextLayout::ResetCache();
    GKFontResetBlendCache();
    GKResetBlendSpans();
    GKResetRemapTable();
    GKSpanPool::Reset();
    ClearDirtyLists();
    GKDirty::Reset();
}
