#include "graphics/GKGraphicsReset.h"

#include <algorithm>

#include "graphics/GKAlpha.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBlit.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "graphics/GKPalette.h"
#include "graphics/GKScreenBuffer.h"
#include "graphics/GKTextLayout.h"
#include "graphics/GKWinBuffer.h"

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
}
