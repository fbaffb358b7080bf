#pragma once
#include <cstdint>

#include "core/GKResourceRef.h"
#include "graphics/GKFont.h"
#include "graphics/GKTextControl.h"

// A text control that measures and draws with a GKFont into GKCurrentBuffer. Without a font of
// its own it uses the current buffer's font, looked up when first needed. The control holds a
// reference on the font it uses, so the font outlives the control's use of it whatever else
// removes it.
class GKFontTextControl : public GKTextControl {
public:
    GKFontTextControl(const char* text, uint32_t flags, GKFont* font = nullptr);
    GKFontTextControl(const GKFontTextControl&) = delete;
    GKFontTextControl& operator=(const GKFontTextControl&) = delete;

    // GKFont::GetTextWidth, less the width of '&' for each mnemonic marker with GKTextMnemonic.
    int32_t GetTextWidth(const char* s, int32_t n, bool exactLast) override;
    int32_t GetTextHeight(const char* s, int32_t n) override;
    // Through GKFont::DrawText; with GKTextMnemonic the markers are skipped and "_" is drawn
    // under the character after each.
    void DrawString(const char* s, int32_t x, int32_t y, int32_t n) override;

    // Replaces the font (null: the current buffer's, looked up again when next needed).
    void SetFont(GKFont* font) { font_.Set(font); }
    // The font in use: the own one, else the current buffer's (then kept); null for none.
    GKFont* Font();

private:
    GKResourceRef<GKFont> font_;
};
