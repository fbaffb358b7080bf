/*
 * Measures and draws text with one bitmap-table cel per character code. Cel reads the table's
 * directory on first use, and reads a cel's record when its size is not yet known. CelWidth and
 * GetTextWidth add up cel widths, and GetTextHeight takes the tallest cel. DrawString draws the
 * cels into GKCurrentBuffer, reading any cel whose pixels are not yet loaded.
 */
#include "graphics/GKBitmapTextControl.h"

#include <algorithm>

#include "graphics/GKBitmap.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"

GKBitmapTextControl::GKBitmapTextControl(const char* text, uint32_t flags, GKBitmapTable* table)
    : GKTextControl(text, flags) {
    SetTable(table);
}

GKBitmap* GKBitmapTextControl::Cel(int32_t index) {
    if (!Table()) return nullptr;
    // A table with no entries yet has its directory read first, so that Count covers every cel
    // before the index is checked.
    if (Table()->Count() == 0) Table()->GetBitmap(GKBitmapTable::kDirectory);
    if (index < 0 || index >= Table()->Count()) return nullptr;
    const GKBitmap* entry = Table()->Entry(index);
    // Compiled tables learn a cel's size when its record is read.
    if (entry->width == 0 && !entry->pixels) return Table()->GetBitmap(index);
    return const_cast<GKBitmap*>(entry);
}

int32_t GKBitmapTextControl::CelWidth(unsigned char code) {
    const GKBitmap* cel = Cel(code);
    return cel ? cel->width : 0;
}

int32_t GKBitmapTextControl::GetTextWidth(const char* s, int32_t n, bool) {
    if (!s || n == 0) return 0;
    int32_t width = 0;
    // A negative n measures up to the terminator; a positive n also stops early at the terminator.
    for (int32_t i = 0; s[i] && (n < 0 || i < n); ++i)
        if (!IsMnemonicMarker(s, i)) width += CelWidth(static_cast<unsigned char>(s[i]));
    return width;
}

int32_t GKBitmapTextControl::GetTextHeight(const char* s, int32_t n) {
    if (!s || n == 0 || !*s || !Table()) return 0;
    if (Table()->Count() == 0) Table()->GetBitmap(GKBitmapTable::kDirectory);
    int32_t height = 0;
    // Each cel whose size is still unknown is read here through Cel, whatever characters the text
    // holds.
    for (int32_t i = 0; i < Table()->Count(); ++i)
        if (const GKBitmap* cel = Cel(i)) height = std::max<int32_t>(height, cel->height);
    return height;
}

void GKBitmapTextControl::DrawString(const char* s, int32_t x, int32_t y, int32_t n) {
    if (!s || !Table()) return;
    // Unlike GetTextWidth, an n of 0 here draws the whole string, the same as any negative n.
    for (int32_t i = 0; s[i] && (n <= 0 || i < n); ++i) {
        const auto code = static_cast<unsigned char>(s[i]);
        if (IsMnemonicMarker(s, i)) {
            // A marker gets an underline only when a character follows within n and that character
            // is not another '&'. The '_' cel is drawn at each position ux that Underline passes
            // to the callback.
            if (s[i + 1] && s[i + 1] != '&' && (n <= 0 || i + 1 < n)) {
                Underline(x, CelWidth(static_cast<unsigned char>(s[i + 1])), CelWidth('_'), [&](int32_t ux) {
                    GKBitmap* underscore = Table()->GetBitmap('_');
                    if (underscore && underscore->pixels) GKCurrentBuffer->Draw(underscore, ux, y, 0);
                });
            }
            continue;
        }
        GKBitmap* cel = Cel(code);
        if (!cel) continue;
        if (!cel->pixels) cel = Table()->GetBitmap(code);
        if (cel && cel->pixels) GKCurrentBuffer->Draw(cel, x, y, 0);
        // x advances by the cel's width even when its pixels could not be loaded, so later
        // characters keep their place.
        x += cel ? cel->width : 0;
    }
}
