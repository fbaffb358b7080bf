// The system typeface through FreeType: DejaVu Sans, hinted, rendered as 8-bit coverage.
#include "platform/SystemFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/TextCodec.h"

namespace platform {

// The tables are filled once when the font opens, so measuring text needs no FreeType calls.
struct SystemFont {
    FT_Face face = nullptr;
    int32_t ascent = 0;
    int32_t height = 0;
    FT_UInt glyphs[256] = {};    // glyph index of each Windows-1252 code
    int32_t advances[256] = {};  // whole pixels
};

namespace {

constexpr const char* kTypefacePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kDefaultPixelSize = 13;

// One FreeType library is shared by every font; defaultTried stops a failed default font from
// being opened again on each request.
struct Engine {
    FT_Library library = nullptr;
    SystemFont* defaultFont = nullptr;
    bool defaultTried = false;
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

FT_Library Library() {
    Engine& e = TheEngine();
    // A failed init leaves the library null, so the next call tries again.
    if (!e.library && FT_Init_FreeType(&e.library) != 0) e.library = nullptr;
    return e.library;
}

// The Unicode character of one Windows-1252 code.
char32_t CodePoint(unsigned char c) {
    const std::string utf8 = Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    // Decodes the converter's one-to-three-byte UTF-8 by hand; "C3 A9" gives (0x03 << 6) | 0x29 =
    // 0xE9. Any other length gives 0.
    if (utf8.size() == 1) return u[0];
    if (utf8.size() == 2) return char32_t((u[0] & 0x1F) << 6 | (u[1] & 0x3F));
    if (utf8.size() == 3) return char32_t((u[0] & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F));
    return 0;
}

// Rounds 26.6 fixed point to the nearest pixel, halves up: 416 (6.5 px) gives (416 + 32) >> 6 = 7.
int32_t Pixels26(FT_Pos v) { return int32_t((v + 32) >> 6); }

// The number of characters to use: up to n or the first NUL.
int32_t Length(const char* text, int32_t n) {
    // A negative n reads up to the NUL; a positive n still stops early at an embedded NUL.
    if (!text || n == 0) return 0;
    int32_t length = 0;
    while (text[length] && (n < 0 || length < n)) ++length;
    return length;
}

// The default font itself can be null when it failed to open, so callers still check.
SystemFont* Resolve(SystemFont* font) { return font ? font : DefaultSystemFont(); }

}  // namespace

SystemFont* OpenSystemFont(int pixelSize) {
    if (pixelSize < 2 || pixelSize > 512) return nullptr;
    FT_Library library = Library();
    if (!library) return nullptr;
    auto* font = new SystemFont;
    if (FT_New_Face(library, kTypefacePath, 0, &font->face) != 0 ||
        FT_Set_Pixel_Sizes(font->face, 0, FT_UInt(pixelSize)) != 0) {
        if (font->face) FT_Done_Face(font->face);
        delete font;
        return nullptr;
    }
    const FT_Size_Metrics& m = font->face->size->metrics;
    font->ascent = Pixels26(m.ascender);
    // The descender is negative, so it is negated: ascender 781 and descender -194 give 12 + 3 =
    // 15 pixels.
    font->height = font->ascent + Pixels26(-m.descender);
    for (int c = 0; c < 256; ++c) {
        // Codes below 32 take glyph index 0, the face's missing-glyph glyph, whose advance is
        // still loaded below; a failed load leaves an advance of 0.
        font->glyphs[c] =
            c < 32 ? 0 : FT_Get_Char_Index(font->face, CodePoint(static_cast<unsigned char>(c)));
        if (FT_Load_Glyph(font->face, font->glyphs[c], FT_LOAD_DEFAULT) == 0)
            font->advances[c] = Pixels26(font->face->glyph->advance.x);
    }
    return font;
}

void CloseSystemFont(SystemFont* font) {
    if (!font) return;
    // Closing the default font is a no-op; only ShutdownSystemFonts frees it.
    if (TheEngine().defaultFont == font) return;  // the default font lives until shutdown
    FT_Done_Face(font->face);
    delete font;
}

SystemFont* DefaultSystemFont() {
    Engine& e = TheEngine();
    if (!e.defaultTried) {
        e.defaultTried = true;
        e.defaultFont = OpenSystemFont(kDefaultPixelSize);
    }
    return e.defaultFont;
}

void ShutdownSystemFonts() {
    Engine& e = TheEngine();
    if (e.defaultFont) {
        FT_Done_Face(e.defaultFont->face);
        delete e.defaultFont;
    }
    e.defaultFont = nullptr;
    // Resetting the flag lets a later DefaultSystemFont open the default again with a new library.
    e.defaultTried = false;
    if (e.library) FT_Done_FreeType(e.library);
    e.library = nullptr;
}

SystemTextExtent MeasureSystemText(SystemFont* font, const char* text, int32_t n) {
    font = Resolve(font);
    const int32_t length = Length(text, n);
    if (!font || length == 0) return {};
    // The height is the font's full line height whatever the characters are; the width is the sum
    // of each byte's advance.
    SystemTextExtent extent{0, font->height};
    for (int32_t i = 0; i < length; ++i) extent.width += font->advances[static_cast<unsigned char>(text[i])];
    return extent;
}

bool RenderSystemText(SystemFont* font, const char* text, int32_t n, SystemTextImage* out) {
    if (!out) return false;
    *out = {};
    font = Resolve(font);
    const SystemTextExtent extent = MeasureSystemText(font, text, n);
    if (extent.width <= 0 || extent.height <= 0) return false;
    out->width = extent.width;
    out->height = extent.height;
    out->coverage.assign(size_t(extent.width) * size_t(extent.height), 0);
    int32_t pen = 0;
    const int32_t length = Length(text, n);
    for (int32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && FT_Load_Glyph(font->face, font->glyphs[c], FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = font->face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            // Only 8-bit grey bitmaps are copied; any other mode draws nothing, but the pen still
            // moves on.
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // The baseline sits at row ascent: with ascent 12, a bitmap whose top is 9 above
                // the baseline starts at row 3.
                const int32_t left = pen + slot->bitmap_left, top = font->ascent - slot->bitmap_top;
                for (int32_t row = 0; row < int32_t(bm.rows); ++row) {
                    const int32_t y = top + row;
                    // Parts of glyphs that overhang the measured box are cut off rather than
                    // widening the image.
                    if (y < 0 || y >= out->height) continue;
                    const unsigned char* src = bm.buffer + int64_t(row) * bm.pitch;
                    uint8_t* dst = out->coverage.data() + size_t(y) * size_t(out->width);
                    for (int32_t col = 0; col < int32_t(bm.width); ++col) {
                        const int32_t x = left + col;
                        // Taking the maximum lets overlapping neighbours share pixels without
                        // their coverage adding past 255.
                        if (x >= 0 && x < out->width) dst[x] = std::max<uint8_t>(dst[x], src[col]);
                    }
                }
            }
        }
        // The pen moves by the table's advance even for control codes and glyphs not drawn,
        // matching the width MeasureSystemText gave.
        pen += font->advances[c];
    }
    return true;
}

}  // namespace platform
