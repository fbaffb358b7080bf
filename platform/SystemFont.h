#pragma once
#include <cstdint>
#include <vector>

// The window system's own text: a typeface at one pixel size that measures and renders 8-bit
// Windows-1252 text. Characters are placed by their whole-pixel advances, without kerning, so
// the width of a text is the sum of the widths of its characters.
namespace platform {

struct SystemFont;

// Size of a measured text: the sum of the advances, and the font's line height.
struct SystemTextExtent {
    int32_t width = 0;
    int32_t height = 0;
};

// A rendered text: width x height coverage bytes (0 empty, 255 full), rows top-down; the pen
// starts at the left edge and the line's top is row 0.
struct SystemTextImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;
};

// The system typeface at a pixel size (2..512); null when the typeface cannot be read. The
// caller closes it.
SystemFont* OpenSystemFont(int pixelSize);
void CloseSystemFont(SystemFont* font);

// The font that text uses when nothing else is chosen, made on first use and kept until
// ShutdownSystemFonts; null when the typeface cannot be read.
SystemFont* DefaultSystemFont();
// Closes the default font and lets the font engine go (at exit, and between tests).
void ShutdownSystemFonts();

// Extent of the first n characters of text (n < 0: up to the NUL; a NUL ends the text early).
// A null font means the default font. A null or empty text, n = 0 or no font measure 0 x 0.
SystemTextExtent MeasureSystemText(SystemFont* font, const char* text, int32_t n);
// Renders the characters MeasureSystemText measures into an image of that extent. False (and
// an empty image) when there is nothing to render.
bool RenderSystemText(SystemFont* font, const char* text, int32_t n, SystemTextImage* out);

}  // namespace platform
