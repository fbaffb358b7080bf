#pragma once
#include <cstdint>

#include "graphics/GKTextControl.h"

namespace platform {
struct SystemFont;
}

// A text control that measures and draws with the window system's font (platform/SystemFont.h).
// Its text goes only into window buffers, the buffers whose pixels the window system draws into;
// on any other buffer it draws nothing.
class GKWinTextControl : public GKTextControl {
public:
    // A null font means the window system's default font. The font is not owned.
    GKWinTextControl(const char* text, uint32_t flags, platform::SystemFont* font = nullptr)
        : GKTextControl(text, flags), font_(font) {}

    // The width of the first n characters (n < 0: all).
    int32_t GetTextWidth(const char* s, int32_t n, bool exactLast) override;
    // The font's line height for a text that is not empty.
    int32_t GetTextHeight(const char* s, int32_t n) override;
    // Into GKCurrentBuffer when it is a window buffer, in its current colour on a transparent
    // background; the text's extent joins the dirty list when the buffer tracks it.
    void DrawString(const char* s, int32_t x, int32_t y, int32_t n) override;

    platform::SystemFont* Font() const { return font_; }
    void SetFont(platform::SystemFont* font) { font_ = font; }

private:
    platform::SystemFont* font_ = nullptr;
};
