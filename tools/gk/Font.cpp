// gk font: fonts (.gkf) rendered from TrueType outlines through FreeType, and their specimens.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GKResource.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontWriter.h"
#include "platform/TextCodec.h"
#include "tools/gk/Command.h"
#include "tools/gk/Image.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kMinSize = 4, kMaxSize = 128;

struct FontBuildOptions {
    std::vector<std::string> args;  // [FONT] SIZE OUT
    std::string mode = "coverage";
    std::string codePage = "1252";
    std::vector<std::string> glyphs;  // CODE:WxH+Y bars in place of characters
};

// A character drawn as a solid bar instead of its outline: W pixels wide and advancing W, so that
// a run of it tiles into one line, H tall, its top Y pixels below the cell's top.
struct BarGlyph {
    int code = 0, width = 0, height = 0, top = 0;
};

bool ParseBarGlyph(const std::string& text, BarGlyph* bar) {
    char end = 0;
    if (std::sscanf(text.c_str(), "%d:%dx%d+%d%c", &bar->code, &bar->width, &bar->height, &bar->top, &end) !=
        4)
        return false;
    return bar->code >= 0x20 && bar->code < 256 && bar->width >= 1 && bar->width <= kMaxSize &&
           bar->height >= 1 && bar->height <= kMaxSize && bar->top >= 0 && bar->top <= kMaxSize;
}

// The library and face of one build, released on every way out.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Code page 437's characters 0x80-0xFF (a font for text kept in that code page, such as the letter
// block's letters).
// clang-format off
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// The Unicode character of every code of the 8-bit text: Windows-1252 by inverting the text
// codec's mapping (all of its characters lie below U+10000), or code page 437 (controls below 0x20
// and DEL as in ASCII).
std::array<char32_t, 256> CodePoints(bool cp437) {
    std::array<char32_t, 256> table{};
    for (char32_t c = 0; c < 0x10000; ++c)
        if (const int code = platform::Cp1252FromCodePoint(c); code >= 0) table[size_t(code)] = c;
    if (cp437)
        for (size_t code = 0x80; code < 0x100; ++code) table[code] = kCp437High[code - 0x80];
    return table;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

// One character as FreeType rendered it: its box relative to the pen and the baseline, and a
// coverage byte per pixel (0 or 255 from a 1-bit rendering).
struct Rendered {
    int left = 0, top = 0, width = 0, height = 0, advance = 0;
    std::vector<uint8_t> pixels;
};

bool Render(FT_Face face, FT_UInt index, bool mono, Rendered* out) {
    const FT_Int32 load =
        FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, index, load) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const bool expected = mono ? bm.pixel_mode == FT_PIXEL_MODE_MONO
                               : bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.num_grays == 256;
    if ((bm.width && !expected) || bm.pitch < 0) return false;
    out->left = slot->bitmap_left;
    out->top = slot->bitmap_top;
    out->width = int(bm.width);
    out->height = int(bm.rows);
    out->advance = int((slot->advance.x + 32) >> 6);
    out->pixels.assign(size_t(out->width) * size_t(out->height), 0);
    for (int y = 0; y < out->height; ++y) {
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < out->width; ++x)
            out->pixels[size_t(y) * size_t(out->width) + size_t(x)] =
                mono ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
    }
    // A blank rendering (the 1-bit space comes as a box of clear pixels) is stored as no glyph.
    if (std::all_of(out->pixels.begin(), out->pixels.end(), [](uint8_t p) { return p == 0; })) {
        out->width = out->height = 0;
        out->pixels.clear();
    }
    return true;
}

// Appends a glyph's pixels as the font stores them: 1-bit rows of whole little-endian 32-bit
// words with the leftmost pixel in bit 31, or rows of coverage bytes. Returns its offset (words
// for 1-bit data, bytes for coverage).
uint32_t AppendGlyph(const Rendered& r, bool mono, std::vector<uint8_t>* data) {
    const size_t start = data->size();
    if (!mono) {
        data->insert(data->end(), r.pixels.begin(), r.pixels.end());
        return uint32_t(start);
    }
    const int words = (r.width + 31) / 32;
    for (int y = 0; y < r.height; ++y)
        for (int w = 0; w < words; ++w) {
            uint32_t word = 0;
            for (int bit = 0; bit < 32 && w * 32 + bit < r.width; ++bit)
                if (r.pixels[size_t(y) * size_t(r.width) + size_t(w * 32 + bit)]) word |= 0x80000000u >> bit;
            for (int i = 0; i < 4; ++i) data->push_back(uint8_t(word >> (8 * i)));
        }
    return uint32_t(start / 4);
}

bool ParsePixelSize(const std::string& text, int* size) {
    int value = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%d%c", &value, &end) != 1 || value < kMinSize || value > kMaxSize)
        return false;
    *size = value;
    return true;
}

int BuildFont(const FontBuildOptions& o) {
    const bool named = o.args.size() == 3;
    const std::string source = named && o.args[0] != "-" ? o.args[0] : kDefaultFont;
    const std::string& sizeText = o.args[named ? 1 : 0];
    const std::string& out = o.args[named ? 2 : 1];
    int size = 0;
    if (!ParsePixelSize(sizeText, &size))
        return gk::ToolError(sizeText, "SIZE is a pixel size from " + std::to_string(kMinSize) + " to " +
                                           std::to_string(kMaxSize));
    if (o.mode != "coverage" && o.mode != "1bit") return gk::ToolError(o.mode, "--mode is coverage or 1bit");
    const bool mono = o.mode == "1bit";
    if (o.codePage != "1252" && o.codePage != "437")
        return gk::ToolError(o.codePage, "--codepage is 1252 or 437");

    std::vector<BarGlyph> bars(o.glyphs.size());
    for (size_t i = 0; i < o.glyphs.size(); ++i)
        if (!ParseBarGlyph(o.glyphs[i], &bars[i]))
            return gk::ToolError(o.glyphs[i],
                                 "--glyph is CODE:WxH+Y, a code from 32 to 255 and sizes from 1 to " +
                                     std::to_string(kMaxSize));

    if (!gk::Readable(source)) return 1;
    Face f;
    if (FT_Init_FreeType(&f.library) != 0) return gk::ToolError(source, "FreeType cannot start");
    if (FT_New_Face(f.library, source.c_str(), 0, &f.face) != 0)
        return gk::ToolError(source, "cannot open the font (missing, or not a font FreeType reads)");
    if (!FT_IS_SCALABLE(f.face)) return gk::ToolError(source, "not an outline font");
    if (FT_Select_Charmap(f.face, FT_ENCODING_UNICODE) != 0)
        return gk::ToolError(source, "the font has no Unicode map");
    if (FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(size)) != 0)
        return gk::ToolError(source, "cannot set the size");

    // Controls have no glyph; a character the font lacks takes its missing-glyph box.
    const std::array<char32_t, 256> codePoints = CodePoints(o.codePage == "437");
    for (const BarGlyph& bar : bars)
        if (IsControl(codePoints[size_t(bar.code)]))
            return gk::ToolError(std::to_string(bar.code),
                                 "--glyph: that code is a control in the 8-bit text");
    std::vector<Rendered> glyphs(256);
    int missing = 0;
    for (int code = 0; code < 256; ++code) {
        if (IsControl(codePoints[size_t(code)])) continue;
        const FT_UInt index = FT_Get_Char_Index(f.face, FT_ULong(codePoints[size_t(code)]));
        if (index == 0) ++missing;
        if (!Render(f.face, index, mono, &glyphs[size_t(code)]))
            return gk::ToolError(source, "cannot render character " + std::to_string(code));
    }

    for (const BarGlyph& bar : bars) {
        Rendered& r = glyphs[size_t(bar.code)];
        r.left = 0;
        r.top = -bar.top;  // placed against the cell's top below, once the ascent is known
        r.width = r.advance = bar.width;
        r.height = bar.height;
        r.pixels.assign(size_t(bar.width) * size_t(bar.height), 255);
    }

    // Every glyph lies inside its cell: the text's top is the highest of the font's ascender and
    // the glyphs' tops, its bottom the lowest of the descender and the glyphs' bottoms.
    int ascent = int((f.face->size->metrics.ascender + 63) >> 6);
    int descent = int((-f.face->size->metrics.descender + 63) >> 6);
    auto isBar = [&](size_t code) {
        return std::any_of(bars.begin(), bars.end(),
                           [&](const BarGlyph& b) { return size_t(b.code) == code; });
    };
    for (size_t code = 0; code < glyphs.size(); ++code) {
        const Rendered& r = glyphs[code];
        if (r.height == 0 || isBar(code)) continue;
        ascent = std::max(ascent, r.top);
        descent = std::max(descent, r.height - r.top);
    }
    // A bar's top is measured from the cell's top; the cell grows to hold it.
    for (const BarGlyph& bar : bars) {
        glyphs[size_t(bar.code)].top = ascent - bar.top;
        descent = std::max(descent, bar.top + bar.height - ascent);
    }
    const int lineHeight = ascent + descent;

    GKFontGlyph records[256] = {};
    std::vector<uint8_t> data;
    for (int code = 0; code < 256; ++code) {
        const Rendered& r = glyphs[size_t(code)];
        GKFontGlyph& g = records[code];
        g.offset = AppendGlyph(r, mono, &data);
        g.cellHeight = uint16_t(lineHeight);
        if (IsControl(codePoints[size_t(code)])) continue;
        g.advance = uint16_t(std::max(r.advance, 0));
        if (r.width == 0) continue;
        g.xOffset = int16_t(r.left);
        g.yOffset = int16_t(ascent - r.top);
        g.width = uint16_t(r.width);
        g.height = uint16_t(r.height);
    }
    const std::string name = std::string(f.face->family_name ? f.face->family_name : "") + " " +
                             (f.face->style_name ? f.face->style_name : "") + " " + std::to_string(size);
    if (!GKWriteFont(out.c_str(), name.c_str(), mono ? 0u : uint32_t(GKFontCoverage), records, data))
        return gk::ToolError(out, "cannot write the font");
    std::printf("%s: %s, %s, line height %d, %zu bytes of glyphs", out.c_str(), name.c_str(), o.mode.c_str(),
                lineHeight, data.size());
    if (missing) std::printf(", %d characters not in the font", missing);
    std::printf("\n");
    return 0;
}

// The character set from the space on, sixteen to a row, then two pangrams, in black on white in
// a 565 buffer.
int Specimen(const std::string& file, const std::string& out) {
    if (!gk::Readable(file)) return 1;
    GKFont* font = GKFont::Load(file.c_str());
    if (!font) return gk::ToolError(file, "not a font file");
    const std::string pangrams[] = {
        "The quick brown fox jumps over the lazy dog. 0123456789",
        platform::Utf8ToCp1252(
            "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. 50 € — «ça» ½"),
    };
    constexpr int kMargin = 4, kFirst = 0x20, kPerRow = 16, kRows = (256 - kFirst) / kPerRow;
    int cell = 1;
    for (int code = kFirst; code < 256; ++code)
        cell = std::max<int>(cell, font->Glyph(uint8_t(code)).advance);
    cell += 2;
    const int line = std::max(font->GetMaxHeight(), 1) + 2;
    int64_t width = int64_t(kPerRow) * cell;
    for (const std::string& p : pangrams)
        width = std::max<int64_t>(width, font->GetTextWidth(p.c_str(), -1, true));
    const int pangramTop = kMargin + (kRows + 1) * line;
    width += 2 * kMargin;
    const int64_t height = int64_t(pangramTop) + 2 * line + kMargin;
    std::unique_ptr<GKBuffer> picture = gk::PictureBuffer(file, "specimen", width, height);
    if (!picture) {
        font->Remove();
        return 1;
    }
    GKBuffer& buffer = *picture;
    buffer.Clear(GKRGB(255, 255, 255));
    buffer.SetColor(GKRGB(0, 0, 0));
    for (int code = kFirst; code < 256; ++code) {
        const char text[2] = {char(code), 0};
        const int column = (code - kFirst) % kPerRow, row = (code - kFirst) / kPerRow;
        const int x = kMargin + column * cell + (cell - font->Glyph(uint8_t(code)).advance) / 2;
        font->DrawText(&buffer, text, x, kMargin + row * line, 1);
    }
    for (int i = 0; i < 2; ++i)
        font->DrawText(&buffer, pangrams[i].c_str(), kMargin, pangramTop + i * line, -1);
    font->Remove();
    const gkimage::Image image = gkimage::FromPixels(
        {buffer.Pixels(), buffer.Width(), buffer.Height(), buffer.Stride(), gkimage::PixelLayout::Rgb565});
    if (!gkimage::WritePng(out, image)) return gk::ToolError(out, "cannot write the picture");
    std::printf("%s: %dx%d\n", out.c_str(), buffer.Width(), buffer.Height());
    return 0;
}

// What the commands read, shown by `gk font --help`.
constexpr const char* kFontSource =
    R"(`build` renders the 256 characters of the game's 8-bit text (Windows-1252) from an outline font
that FreeType reads (TrueType or OpenType); omitted or "-", the font is DejaVu Sans. SIZE is the
pixel size, 4 to 128; --mode coverage keeps anti-aliased edges, 1bit does not; --codepage 437
renders codes 0x80-0xFF as code page 437's characters instead (the letter block's font);
--glyph CODE:WxH+Y draws character CODE as a solid bar W wide that advances W, so that a run of it
tiles into one line, H tall and Y pixels below the cell's top (the credits' underline).

    gk font build /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 12 Generic.gkf
    gk font build --codepage 437 /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf 20 Part136.gkf
    gk font build --glyph 190:16x2+17 - 16 CreditsUnderLine.gkf
    gk font specimen Generic.gkf specimen.png
)";

void RegisterFont(gk::Command root) {
    gk::Command font = gk::AddFormat(root, "font", "Fonts (.gkf)", kFontSource);
    auto build = std::make_shared<FontBuildOptions>();
    gk::Command buildCommand = font.Sub(
        "build",
        "Render the 256 characters of the 8-bit text from a TrueType font: build [FONT.ttf|-] SIZE OUT.gkf");
    buildCommand
        .Option("ARGS", build->args,
                "[FONT.ttf|-] SIZE OUT.gkf: the font (omitted or -: DejaVu Sans), its pixel size (" +
                    std::to_string(kMinSize) + " to " + std::to_string(kMaxSize) + ") and the file to write")
        .Required()
        .Expected(2, 3);
    buildCommand.Option("--mode", build->mode, "coverage (anti-aliased, the default) or 1bit");
    buildCommand.Option("--codepage", build->codePage, "1252 (the game's text, the default) or 437");
    buildCommand
        .Option("--glyph", build->glyphs,
                "CODE:WxH+Y: character CODE as a solid bar W wide (its advance, so that a run of "
                "it tiles), H tall, Y below the cell's top; may be repeated")
        .TakeAll();
    buildCommand.Action([build] { return BuildFont(*build); });

    auto file = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    gk::Command specimen = font.Sub("specimen", "Draw the character set and two pangrams into a PNG");
    specimen.Option("FILE", *file, "Font").Required();
    specimen.Option("OUT", *out, "Picture to write (.png)").Required();
    specimen.Action([file, out] { return Specimen(*file, *out); });
}

gk::FormatRegistrar fontRegistrar(RegisterFont);

}  // namespace
