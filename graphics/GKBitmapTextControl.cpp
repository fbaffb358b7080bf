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

GKBitmapTextControl::~GKBitmapTextControl() { SetTable(nullptr); }

void GKBitmapTextControl::SetTable(GKBitmapTable* table) {
    if (table == table_) return;
    if (table) table->AddRef(1);
    if (table_) table_->Remove();
    table_ = table;
}

GKBitmap* GKBitmapTextControl::Cel(int32_t index) {
    if (!table_) return nullptr;
    if (table_->Count() == 0) table_->GetBitmap(GKBitmapTable::kDirectory);
    if (index < 0 || index >= table_->Count()) return nullptr;
    const GKBitmap* entry = table_->Entry(index);
    // Compiled tables learn a cel's size when its record is read.
    if (entry->width == 0 && !entry->pixels) return table_->GetBitmap(index);
    return const_cast<GKBitmap*>(entry);
}

int32_t GKBitmapTextControl::CelWidth(unsigned char code) {
    const GKBitmap* cel = Cel(code);
    return cel ? cel->width : 0;
}

int32_t GKBitmapTextControl::GetTextWidth(const char* s, int32_t n, bool) {
    if (!s || n == 0) return 0;
    int32_t width = 0;
    for (int32_t i = 0; s[i] && (n < 0 || i < n); ++i)
        if (!IsMnemonicMarker(s, i)) width += CelWidth(static_cast<unsigned char>(s[i]));
    return width;
}

int32_t GKBitmapTextControl::GetTextHeight(const char* s, int32_t n) {
    if (!s || n == 0 || !*s || !table_) return 0;
    if (table_->Count() == 0) table_->GetBitmap(GKBitmapTable::kDirectory);
    int32_t height = 0;
    for (int32_t i = 0; i < table_->Count(); ++i)
        if (const GKBitmap* cel = Cel(i)) height = std::max<int32_t>(height, cel->height);
    return height;
}

void GKBitmapTextControl::DrawString(const char* s, int32_t x, int32_t y, int32_t n) {
    if (!s || !table_) return;
    for (int32_t i = 0; s[i] && (n <= 0 || i < n); ++i) {
        const auto code = static_cast<unsigned char>(s[i]);
        if (IsMnemonicMarker(s, i)) {
            if (s[i + 1] && s[i + 1] != '&' && (n <= 0 || i + 1 < n)) {
                Underline(x, CelWidth(static_cast<unsigned char>(s[i + 1])), CelWidth('_'), [&](int32_t ux) {
                    GKBitmap* underscore = table_->GetBitmap('_');
                    if (underscore && underscore->pixels) GKCurrentBuffer->Draw(underscore, ux, y, 0);
                });
            }
            continue;
        }
        GKBitmap* cel = Cel(code);
        if (!cel) continue;
        if (!cel->pixels) cel = table_->GetBitmap(code);
        if (cel && cel->pixels) GKCurrentBuffer->Draw(cel, x, y, 0);
        x += cel ? cel->width : 0;
    }
}
