/*
 * Measures and draws text with a GKFont, falling back to the current buffer's font when the
 * control has none of its own. Widths drop one '&' width for each mnemonic marker. Without
 * GKTextMnemonic, drawing goes straight to GKFont::DrawText. With it, the text is split into runs
 * between markers: each run is drawn, x moves on by the run's exact width, and Underline places
 * "_" under the character that follows the marker.
 */
#include "graphics/GKFontTextControl.h"

#include <cstring>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"

GKFontTextControl::GKFontTextControl(const char* text, uint32_t flags, GKFont* font)
    : GKTextControl(text, flags) {
    SetFont(font);
}

GKFont* GKFontTextControl::Font() {
    // Stored through SetFont, so later calls keep this font even if the current buffer changes.
    if (!font_.Get() && GKCurrentBuffer) SetFont(GKCurrentBuffer->Font());
    return font_.Get();
}

int32_t GKFontTextControl::GetTextWidth(const char* s, int32_t n, bool exactLast) {
    GKFont* font = Font();
    if (!font || !s || n == 0) return 0;
    const int32_t markers = MnemonicMarkers(s, n);
    return font->GetTextWidth(s, n, exactLast) - (markers ? markers * font->GetTextWidth("&", 1, false) : 0);
}

int32_t GKFontTextControl::GetTextHeight(const char* s, int32_t n) {
    GKFont* font = Font();
    return font ? font->GetTextHeight(s, n) : 0;
}

void GKFontTextControl::DrawString(const char* s, int32_t x, int32_t y, int32_t n) {
    GKFont* font = Font();
    if (!font || !s) return;
    if (!(flags & GKTextMnemonic)) {
        // An n of 0 or less becomes -1 and draws up to the NUL, whereas GetTextWidth returns 0 for
        // an n of 0.
        font->DrawText(GKCurrentBuffer, s, x, y, n > 0 ? n : -1);
        return;
    }
    int32_t length = 0;
    while (s[length] && (n <= 0 || length < n)) ++length;
    // Runs between markers; after each marker that precedes a character, "_" goes under it.
    int32_t run = 0;
    // i also takes the value length, so the run after the last marker is drawn; for "&File", i = 0
    // only underlines 'F', and i = 5 draws "File".
    for (int32_t i = 0; i <= length; ++i) {
        if (i < length && !IsMnemonicMarker(s, i)) continue;
        if (i > run) {
            font->DrawText(GKCurrentBuffer, s + run, x, y, i - run);
            x += font->GetTextWidth(s + run, i - run, true);
        }
        run = i + 1;
        // When a marker is followed by '&', nothing is underlined and run starts at that '&', so
        // the second '&' of "&&" is drawn as text.
        if (i + 1 < length && s[i + 1] != '&') {
            const int32_t charWidth = font->GetTextWidth(s + i + 1, 1, true);
            const int32_t underscoreWidth = font->GetTextWidth("_", 1, true);
            Underline(x, charWidth, underscoreWidth,
                      [&](int32_t ux) { font->DrawText(GKCurrentBuffer, "_", ux, y, 1); });
        }
    }
}
