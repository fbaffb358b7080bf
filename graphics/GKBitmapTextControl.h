#pragma once
#include <cstdint>

#include "core/GKResourceRef.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKTextControl.h"

struct GKBitmap;

// A text control whose characters are the cels of a bitmap table: cel index = character code;
// codes at or above the cel count take no room and draw nothing. Every line is as high as the
// table's tallest cel. The control holds a reference on its table.
class GKBitmapTextControl : public GKTextControl {
public:
    GKBitmapTextControl(const char* text, uint32_t flags, GKBitmapTable* table);
    GKBitmapTextControl(const GKBitmapTextControl&) = delete;
    GKBitmapTextControl& operator=(const GKBitmapTextControl&) = delete;

    // The sum of the cel widths; with GKTextMnemonic markers are skipped.
    int32_t GetTextWidth(const char* s, int32_t n, bool exactLast) override;
    // The tallest cel of the table, for any text that is not empty.
    int32_t GetTextHeight(const char* s, int32_t n) override;
    // Each character's cel with GKBuffer::Draw into GKCurrentBuffer; with GKTextMnemonic the cel
    // of '_' goes under the character after each marker.
    void DrawString(const char* s, int32_t x, int32_t y, int32_t n) override;

    void SetTable(GKBitmapTable* table) { table_.Set(table); }
    GKBitmapTable* Table() const { return table_.Get(); }

private:
    // Cel `index` with its size known, or null outside the table.
    GKBitmap* Cel(int32_t index);
    int32_t CelWidth(unsigned char code);

    GKResourceRef<GKBitmapTable> table_;
};
