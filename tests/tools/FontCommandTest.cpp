/*
 * Tests gk's "font build" and "font specimen" commands. Each test builds fonts with Run, loads the
 * .gkf with GKFont::Load, checks metrics, pixels or measured text, and then calls Remove on each
 * font; SetUp and TearDown clear the resource list so that loaded fonts do not outlive a test.
 * Glyph pixels are compared with FreeType's own rendering of the file at kDejaVuSans, so those
 * tests rely on the font built from "-" being that file. The specimen tests compare with a golden
 * picture, or write fonts directly with GKWriteFont to push the picture past its size limits.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "core/GKResource.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontWriter.h"
#include "platform/Files.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/Image.h"

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontCommand : public GkToolTest {
protected:
    FontCommand() : GkToolTest("gk-font") {}
    void SetUp() override {
        GkToolTest::SetUp();
        GKResource::ResetList();
    }
    void TearDown() override { GKResource::ResetList(); }
    // Builds DejaVu Sans at `size` and loads it; null (with a test failure) when either fails.
    GKFont* Build(int size, const std::string& mode) {
        // The size and the mode go into the file name, so the two fonts a test builds at one size
        // (one per mode) never overwrite each other.
        const std::string out = dir + "/f" + std::to_string(size) + mode + ".gkf";
        EXPECT_EQ(Run({"font", "build", "-", std::to_string(size), out, "--mode", mode}), 0) << errors;
        GKFont* font = GKFont::Load(out.c_str());
        EXPECT_NE(font, nullptr) << out;
        return font;
    }
};

// Codes of the 8-bit text that hold no character: C0 controls, DEL and the C1 range (the five
// undefined codes among them).
bool IsControlCode(int code) {
    return code < 0x20 || code == 0x7f || code == 0x81 || code == 0x8d || code == 0x8f || code == 0x90 ||
           code == 0x9d;
}

struct BuildCase {
    int size;
    const char* mode;
};

TEST_F(FontCommand, BuildsEveryCharacterInsideOneLineHeight) {
    // Each of two sizes is built in both modes, four fonts in all.
    const BuildCase cases[] = {{9, "coverage"}, {16, "coverage"}, {9, "1bit"}, {16, "1bit"}};
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.mode);
        GKFont* font = Build(c.size, c.mode);
        // Build has already recorded the failure; skipping the case avoids dereferencing null.
        if (!font) continue;
        const bool coverage = std::string(c.mode) == "coverage";
        EXPECT_EQ(font->Flags(), coverage ? uint32_t(GKFontCoverage) : 0u);
        EXPECT_EQ(std::string(font->FontName()), "DejaVu Sans Book " + std::to_string(c.size));
        // Glyph 0 is a control code with no pixels. It still carries the font's single cell
        // height, which the loop below then requires of all 256 codes.
        const int line = font->Glyph(0).cellHeight;
        EXPECT_EQ(font->GetMaxHeight(), line);
        EXPECT_GE(line, c.size);
        EXPECT_LE(line, 2 * c.size);
        bool partial = false;
        for (int code = 0; code < 256; ++code) {
            const GKFontGlyph& g = font->Glyph(uint8_t(code));
            EXPECT_EQ(g.cellHeight, line) << code;
            if (IsControlCode(code)) {
                // A zero sum is read as "no advance and no pixels" for every control code.
                EXPECT_EQ(g.advance + g.width + g.height, 0) << code;
                continue;
            }
            EXPECT_GT(g.advance, 0) << code;
            // The space and the no-break space 0xA0 are the only printable codes allowed to have
            // no pixels; every other printable code must have some.
            const bool blank = code == ' ' || code == 0xa0;
            EXPECT_EQ(g.width == 0, blank) << code;
            EXPECT_GE(g.yOffset, 0) << code;
            // Each glyph's pixels must fit in the cell: they start yOffset rows below its top and
            // end no lower than the line height.
            EXPECT_LE(g.yOffset + g.height, line) << code;
            if (coverage)
                for (int i = 0; i < g.width * g.height; ++i) partial |= font->Data()[g.offset + i] % 255 != 0;
        }
        EXPECT_EQ(partial, coverage) << "coverage fonts are anti-aliased";
        EXPECT_GT(font->Glyph('M').advance, font->Glyph('i').advance);
        const int width = font->GetTextWidth("Hello", -1, true);
        // For example, at size 16 "Hello" must measure between 33 and 63 pixels.
        EXPECT_GT(width, 2 * c.size);
        EXPECT_LT(width, 4 * c.size);
        EXPECT_TRUE(font->Remove());
    }
}

// FreeType's own rendering of one character, the way the tool asks for it.
struct Reference {
    int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
    std::vector<uint8_t> buffer;
};

// Loads and renders one character at the face's current pixel size, with embedded bitmaps turned
// off, either as 1-bit (mono) or as 8-bit coverage. It copies rows * pitch bytes, because FreeType
// reuses the glyph slot on the next load.
Reference Render(FT_Face face, char32_t c, bool mono) {
    Reference r;
    const FT_Int32 load =
        FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong(c)), load), 0);
    const FT_Bitmap& bm = face->glyph->bitmap;
    r.left = face->glyph->bitmap_left, r.top = face->glyph->bitmap_top;
    r.width = int(bm.width), r.rows = int(bm.rows), r.pitch = bm.pitch;
    r.buffer.assign(bm.buffer, bm.buffer + size_t(r.rows) * size_t(r.pitch));
    return r;
}

struct GlyphCase {
    uint8_t code;
    char32_t unicode;
};

// Build -> load -> draw: a 1-bit glyph lands exactly as FreeType rendered it, at its bearing,
// and a coverage glyph stores FreeType's coverage bytes.
TEST_F(FontCommand, GlyphsMatchFreeType) {
    const GlyphCase glyphs[] = {
        {'g', U'g'}, {'W', U'W'}, {0xc5, U'\u00c5'}, {0x80, U'\u20ac'}, {0x97, U'\u2014'}};
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kDejaVuSans, 0, &face), 0);
    int widest = 0;
    for (const int size : {14, 40}) {
        // This sets the size of the FreeType reference only; the built fonts get their size from
        // Build.
        ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)), 0);
        GKFont* mono = Build(size, "1bit");
        GKFont* coverage = Build(size, "coverage");
        ASSERT_TRUE(mono && coverage);
        // The baseline, counted in rows down from the cell top, is 'A''s yOffset plus FreeType's
        // bitmap_top. Every other glyph's yOffset plus its own top must give the same row.
        const int baseline = mono->Glyph('A').yOffset + Render(face, U'A', true).top;
        for (const GlyphCase& c : glyphs) {
            SCOPED_TRACE(std::to_string(size) + " " + std::to_string(c.code));
            const Reference r = Render(face, c.unicode, true);
            const GKFontGlyph& g = mono->Glyph(c.code);
            ASSERT_EQ(g.width, r.width);
            ASSERT_EQ(g.height, r.rows);
            EXPECT_EQ(g.xOffset, r.left);
            EXPECT_EQ(g.yOffset + r.top, baseline) << "one baseline";
            widest = std::max(widest, r.width);
            // The pen starts at (6, 3) in a square of three sizes a side. This leaves room for
            // negative bearings and for glyphs taller than the size.
            const int x = 6, y = 3, w = 3 * size, h = 3 * size;
            GKBuffer b(w, h, 8, true);
            // The buffer is cleared to 0 and the text is drawn in colour 9. Each pixel then shows
            // whether DrawText set it, and any stray pixel outside the glyph fails.
            for (int i = 0; i < b.Stride() * h; ++i) b.Pixels()[i] = 0;
            b.SetColor(9);
            const char text[2] = {char(c.code), 0};
            mono->DrawText(&b, text, x, y, -1);
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    // These are the pixel's coordinates inside the glyph's bitmap: the pen
                    // position plus the glyph's bearing, subtracted from the pixel.
                    const int gx = px - x - g.xOffset, gy = py - y - g.yOffset;
                    const bool inside = gx >= 0 && gx < r.width && gy >= 0 && gy < r.rows;
                    // FreeType's mono bitmap packs 8 pixels into each byte, leftmost in the top
                    // bit, with rows pitch bytes apart. For example, gx 10 is bit 7 - 2 = 5 of
                    // byte 1 in its row.
                    const bool set =
                        inside &&
                        (r.buffer[size_t(gy) * size_t(r.pitch) + size_t(gx / 8)] >> (7 - gx % 8)) & 1;
                    ASSERT_EQ(b.Pixels()[py * b.Stride() + px], set ? 9 : 0) << px << "," << py;
                }

            const Reference grey = Render(face, c.unicode, false);
            const GKFontGlyph& cg = coverage->Glyph(c.code);
            ASSERT_EQ(cg.width, grey.width);
            ASSERT_EQ(cg.height, grey.rows);
            EXPECT_EQ(cg.xOffset, grey.left);
            // The font stores coverage rows packed, width bytes apart, while FreeType's rows are
            // pitch bytes apart; each side is therefore indexed its own way.
            for (int row = 0; row < grey.rows; ++row)
                for (int col = 0; col < grey.width; ++col)
                    ASSERT_EQ(coverage->Data()[cg.offset + size_t(row) * cg.width + size_t(col)],
                              grey.buffer[size_t(row) * size_t(grey.pitch) + size_t(col)])
                        << col << "," << row;
        }
        EXPECT_TRUE(mono->Remove());
        EXPECT_TRUE(coverage->Remove());
    }
    // At size 40 some glyph must be wider than 32 pixels, so the 1-bit comparison covers rows that
    // the message says take two words.
    EXPECT_GT(widest, 32) << "some 1-bit rows take two words";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(FontCommand, SpecimenMatchesGolden) {
    const std::string font = dir + "/Generic.gkf", picture = dir + "/specimen.png";
    ASSERT_EQ(Run({"font", "build", "12", font}), 0) << errors;
    ASSERT_EQ(Run({"font", "specimen", font, picture}), 0) << errors;
    gkimage::Image drawn, golden;
    ASSERT_TRUE(gkimage::ReadPng(picture, &drawn));
    const std::string goldenPath = testenv::SourcePath("tests/golden/font_specimen_dejavu.png");
    // When regenerating, the drawn picture becomes the golden and the test ends without comparing.
    if (testenv::RegenerateGolden()) {
        ASSERT_TRUE(gkimage::WritePng(goldenPath, drawn));
        return;
    }
    ASSERT_TRUE(gkimage::ReadPng(goldenPath, &golden)) << goldenPath;
    EXPECT_EQ(drawn.width, golden.width);
    EXPECT_EQ(drawn.height, golden.height);
    // The pictures must match byte for byte across all RGBA values.
    EXPECT_TRUE(drawn.rgba == golden.rgba) << "drawn picture: " << picture;
}

// With code page 437 the codes from 0x80 on hold that code page's characters: its é at 0x82 is
// the glyph 1252 keeps at 0xE9; the codes below 0x80 stay as they were.
TEST_F(FontCommand, CodePage437PutsItsLettersAtItsCodes) {
    const std::string plain = dir + "/plain.gkf", dos = dir + "/dos.gkf";
    ASSERT_EQ(Run({"font", "build", "14", plain}), 0) << errors;
    // Both fonts use the same size and source, so only the code page differs.
    ASSERT_EQ(Run({"font", "build", "14", dos, "--codepage", "437"}), 0) << errors;
    GKFont* a = GKFont::Load(plain.c_str());
    GKFont* b = GKFont::Load(dos.c_str());
    ASSERT_TRUE(a && b);
    // This copies width * height bytes from the glyph's offset in the font's data, which is all
    // the pixels of that glyph.
    auto pixels = [](const GKFont* f, uint8_t code) {
        const GKFontGlyph& g = f->Glyph(code);
        const auto at = f->Data().begin() + g.offset;
        return std::vector<uint8_t>(at, at + size_t(g.width) * g.height);
    };
    const GlyphCase same[] = {
        {'Q', U'Q'}, {0x82, U'\u00e9'}, {0xa8, U'\u00bf'}, {0xe1, U'\u00df'}, {0xa5, U'\u00d1'}};
    // The entries pair index by index with `same`: for example, 437's 0x82 must be the glyph that
    // the 1252 font has at 0xE9.
    const uint8_t in1252[] = {'Q', 0xe9, 0xbf, 0xdf, 0xd1};
    for (size_t i = 0; i < std::size(same); ++i) {
        SCOPED_TRACE(int(same[i].code));
        const GKFontGlyph& g = b->Glyph(same[i].code);
        const GKFontGlyph& want = a->Glyph(in1252[i]);
        // std::tie compares the four metrics as one value, so a failure prints all of them.
        EXPECT_EQ(std::tie(g.width, g.height, g.advance, g.xOffset),
                  std::tie(want.width, want.height, want.advance, want.xOffset));
        EXPECT_EQ(pixels(b, same[i].code), pixels(a, in1252[i]));
    }
    EXPECT_NE(pixels(b, 0x80), pixels(a, 0x80)) << "the 1252 euro sign became a cedilla C";
    EXPECT_TRUE(a->Remove());
    EXPECT_TRUE(b->Remove());
}

// A bar glyph replaces its character: solid, its width its advance so that a run tiles without a
// gap, at its place below the cell's top; the cell grows when the bar reaches below it, and the
// other characters stay as they were.
TEST_F(FontCommand, GlyphOptionDrawsATilingBar) {
    const std::string plain = dir + "/plain.gkf", barred = dir + "/bar.gkf", low = dir + "/low.gkf";
    ASSERT_EQ(Run({"font", "build", "16", plain}), 0) << errors;
    // "190:12x2+14" asks for a 12 x 2 bar at code 190, 14 rows below the cell top. Since 14 + 2 =
    // 16, it stays inside a size-16 cell, which is at least 16 high, so the cell must not grow.
    ASSERT_EQ(Run({"font", "build", "16", barred, "--glyph", "190:12x2+14"}), 0) << errors;
    // Here 40 + 3 = 43 reaches below the cell, so this 1-bit font's cell must grow to 43.
    ASSERT_EQ(Run({"font", "build", "16", low, "--glyph", "190:5x3+40", "--mode", "1bit"}), 0) << errors;
    GKFont* a = GKFont::Load(plain.c_str());
    GKFont* b = GKFont::Load(barred.c_str());
    GKFont* c = GKFont::Load(low.c_str());
    ASSERT_TRUE(a && b && c);
    const GKFontGlyph& bar = b->Glyph(190);
    EXPECT_EQ(std::tie(bar.width, bar.height, bar.advance, bar.xOffset, bar.yOffset),
              std::make_tuple(uint16_t(12), uint16_t(2), uint16_t(12), int16_t(0), int16_t(14)));
    const auto at = b->Data().begin() + bar.offset;
    // That is 12 * 2 = 24 coverage bytes, all full (255), so the bar is solid.
    EXPECT_TRUE(std::all_of(at, at + 24, [](uint8_t p) { return p == 255; }));
    // Three bars of advance 12 measure 3 * 12 = 36, with each starting where the previous one
    // ended.
    EXPECT_EQ(b->GetTextWidth("\xbe\xbe\xbe", 3, true), 36) << "a run of bars tiles";
    EXPECT_EQ(b->GetMaxHeight(), a->GetMaxHeight());
    const GKFontGlyph& q = b->Glyph('Q');
    const GKFontGlyph& want = a->Glyph('Q');
    EXPECT_EQ(std::tie(q.width, q.height, q.advance, q.yOffset),
              std::tie(want.width, want.height, want.advance, want.yOffset));
    EXPECT_EQ(c->Glyph(190).yOffset, 40);
    EXPECT_EQ(c->GetMaxHeight(), 43) << "the cell holds the bar";
    for (GKFont* f : {a, b, c}) EXPECT_TRUE(f->Remove());
}

struct BadCase {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(FontCommand, RefusesBadArgumentsAndFonts) {
    const std::string out = dir + "/out.gkf";
    // This is a file that exists but holds text; it must fail as "cannot open the font", not as a
    // missing file.
    const std::string text = Write("notafont.ttf", "plain text, not a font");
    const std::string built = dir + "/good.gkf";
    ASSERT_EQ(Run({"font", "build", "10", built}), 0) << errors;
    const std::string whole = Read(built);
    // This is a valid font with its last 100 bytes cut off, which the specimen must refuse as "not
    // a font file".
    const std::string truncated = Write("truncated.gkf", whole.substr(0, whole.size() - 100));
    // The sizes 3 and 129 fall outside 4..128, and "12px" is not a plain number. A zero width,
    // code 31 and a missing +Y all get the format message, while 129 (0x81, a control in
    // IsControlCode) is named as a control.
    const BadCase cases[] = {
        {{"font", "build", "12"}, "At least 2"},
        {{"font", "build", "-", "12", out, "extra"}, "At Most 3"},
        {{"font", "build", dir + "/missing.ttf", "12", out}, "cannot open "},
        {{"font", "build", text, "12", out}, "cannot open the font"},
        {{"font", "build", "3", out}, "SIZE is a pixel size from 4 to 128"},
        {{"font", "build", "129", out}, "SIZE is a pixel size"},
        {{"font", "build", "12px", out}, "SIZE is a pixel size"},
        {{"font", "build", "12", out, "--mode", "grey"}, "--mode is coverage or 1bit"},
        {{"font", "build", "12", out, "--codepage", "850"}, "--codepage is 1252 or 437"},
        {{"font", "build", "12", out, "--glyph", "190:0x2+3"}, "--glyph is CODE:WxH+Y"},
        {{"font", "build", "12", out, "--glyph", "31:4x2+3"}, "--glyph is CODE:WxH+Y"},
        {{"font", "build", "12", out, "--glyph", "190:4x2"}, "--glyph is CODE:WxH+Y"},
        {{"font", "build", "12", out, "--glyph", "129:4x2+1"}, "that code is a control"},
        {{"font", "build", "12", dir + "/no/such/folder/x.gkf"}, "cannot write the font"},
        {{"font", "specimen", dir + "/missing.gkf", dir + "/s.png"}, "cannot open "},
        {{"font", "specimen", truncated, dir + "/s.png"}, "not a font file"},
        {{"font", "specimen", built, dir + "/no/such/folder/s.png"}, "cannot write the picture"},
    };
    for (const BadCase& c : cases) {
        // The last argument tells the cases apart in the trace.
        SCOPED_TRACE(c.args.back());
        EXPECT_NE(Run(c.args), 0);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    // Every build case writes to `out`. Since all of them fail, the file must never appear, and
    // Read yields empty for a missing file.
    EXPECT_TRUE(Read(out).empty()) << "no font is written by a failed build";
}

// A font may give one character an advance or a line height of up to 65535 pixels: the specimen
// is refused instead of growing to gigabytes.
TEST_F(FontCommand, SpecimenOfHugeMetricsIsRefused) {
    struct Case {
        const char* what;
        uint16_t advance, cellHeight;
    } cases[] = {
        {"one huge advance", 65535, 12},
        {"one huge line", 8, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table starts zeroed; every glyph then gets advance 8 and cell height 12, so only 'W'
        // carries the huge metric.
        GKFontGlyph glyphs[256] = {};
        for (GKFontGlyph& g : glyphs) g.advance = 8, g.cellHeight = 12;
        glyphs[uint8_t('W')].advance = c.advance, glyphs[uint8_t('W')].cellHeight = c.cellHeight;
        const std::string font = dir + "/huge.gkf", picture = dir + "/huge.png";
        ASSERT_TRUE(GKWriteFont(font.c_str(), "huge", 0, glyphs, {}));
        // The exit code must be exactly 1, with the complaint given and no picture left behind.
        EXPECT_EQ(Run({"font", "specimen", font, picture}), 1);
        EXPECT_NE(errors.find("too large for a picture"), std::string::npos) << errors;
        EXPECT_FALSE(platform::FileExists(picture));
    }
}

// The specimen is as wide as its second pangram (78 characters, the last one '\xbd'): 77 advances
// of 210 and the last one's set the width to the pixel. A 16-bit buffer holds at most 16,382 pixels
// a row; the tool draws up to that and refuses, naming the limit, past it.
TEST_F(FontCommand, SpecimenWidthsAtTheBufferLimit) {
    struct Case {
        int width;
        bool drawn;
    } cases[] = {{16382, true}, {16383, false}, {16384, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        GKFontGlyph glyphs[256] = {};
        for (GKFontGlyph& g : glyphs) g.advance = 210, g.cellHeight = 12;
        // The width is 2 * 4 + 77 * 210 + the last advance, and 8 + 16170 = 16178. The advance of
        // 0xBD is therefore 204, 205 and 206 for widths 16382, 16383 and 16384.
        glyphs[0xbd].advance = uint16_t(c.width - 2 * 4 - 77 * 210);
        const std::string font = dir + "/wide.gkf", picture = dir + "/wide.png";
        // Deleting the picture keeps one left by an earlier case from passing the FileExists and
        // ReadPng checks.
        platform::DeleteFile(picture);
        ASSERT_TRUE(GKWriteFont(font.c_str(), "wide", 0, glyphs, {}));
        EXPECT_EQ(Run({"font", "specimen", font, picture}), c.drawn ? 0 : 1);
        gkimage::Image drawn;
        if (c.drawn) {
            ASSERT_TRUE(gkimage::ReadPng(picture, &drawn)) << errors;
            EXPECT_EQ(drawn.width, c.width);
            // These are the first pixel's alpha and red bytes.
            EXPECT_EQ(drawn.rgba[3], 255) << "opaque white, not an empty transparent picture";
            EXPECT_EQ(drawn.rgba[0], 255);
        } else {
            EXPECT_NE(errors.find("too large for a picture (at most 16382 x 32767)"), std::string::npos)
                << errors;
            EXPECT_FALSE(platform::FileExists(picture));
        }
    }
}

}  // namespace
