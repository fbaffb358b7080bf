#include "graphics/GKPalette.h"

#include "graphics/GKColor.h"

GKPalette GKGlobalPalette;
uint32_t GKDefaultPixelFormat = GKPixelFormat555;

GKPalette::GKPalette() : colorTable(tableWords_) {}

GKPalette* GKPalette::CopyFrom(const GKPalette* other) {
    for (int i = 0; i < 256; ++i) entries[i] = other->entries[i];
    BuildColorTable();
    return this;
}

void GKPalette::BuildColorTable() {
    if (!colorTable) return;
    for (int i = 0; i < 256; ++i)
        colorTable[i] = GKPackPixel(entries[i].red, entries[i].green, entries[i].blue, GKDefaultPixelFormat);
    colorTable[kGKColorTableFormatWord] = uint16_t(GKDefaultPixelFormat);
}

int GKPalette::Nearest(const uint8_t rgb[3], int first, int count) const {
    int best = 0;
    uint32_t bestDistance = 0;
    for (int i = first; i < first + count; ++i) {
        int dr = 118 * (int(rgb[0]) - entries[i].red) / 100;
        int dg = 75 * (int(rgb[1]) - entries[i].green) / 100;
        int db = 75 * (int(rgb[2]) - entries[i].blue) / 100;
        uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
        if (i == first || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
