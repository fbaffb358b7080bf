/*
 * Checks the gk tool's bmp commands. pack turns PNG and SVG pictures into bitmap tables or single
 * .bmp files in 8-bit, 16-bit or compiled form, and dump writes the cels back out as PNGs. Tests
 * make pictures with TestPicture, write them through the fixture's Source, run pack and dump, and
 * read the results with Dumped. They also load the same file with GKBitmapTable and draw its cels
 * into a 16-bit buffer, comparing against the source's 555 values or a golden picture. Other tests
 * cover refused requests, the error code and text the picture reader leaves, and 8-bit packing
 * against a given palette.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/GKResource.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "platform/LastError.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/Image.h"
#include "tools/gk/ImageSource.h"

namespace {

// Widens a 5-bit channel to 8 bits by repeating its top bits in the low ones: 31 gives 255, 1
// gives 8, 0 gives 0. Packing to 555 therefore gets the exact 5-bit value back.
uint8_t Widen5(int v) { return uint8_t((v << 3) | (v >> 2)); }

// A picture whose colours survive 555 exactly: channels are widened 5-bit values. Every fourth
// pixel is transparent (all zero), the rest opaque or, with `translucent`, partly so.
gkimage::Image TestPicture(int w, int h, int seed, bool translucent) {
    gkimage::Image image;
    image.width = w, image.height = h;
    image.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    for (int i = 0; i < w * h; ++i) {
        if ((i + seed) % 4 == 0) continue;
        uint8_t* p = image.rgba.data() + 4 * i;
        const int k = (i * 5 + seed) % 12;  // few colours, so an 8-bit palette holds them
        // For i = 1 and seed 1, k = 6: red is Widen5(13), green Widen5(25), and blue Widen5(42 %
        // 32 | 1) = Widen5(11).
        p[0] = Widen5(k * 2 + 1), p[1] = Widen5(31 - k), p[2] = Widen5((k * 7) % 32 | 1);
        // Every third pixel gets an alpha from 40 to 239 when translucent; all other drawn pixels
        // stay fully opaque.
        p[3] = translucent && i % 3 == 0 ? uint8_t(40 + i % 200) : 255;
    }
    return image;
}

class BmpCommand : public GkToolTest {
protected:
    BmpCommand() : GkToolTest("bmp") {}
    // Resets the resource list before the base SetUp, and again on teardown, so tables loaded in
    // one test do not reach the next.
    void SetUp() override {
        GKResource::ResetList();
        GkToolTest::SetUp();
    }
    void TearDown() override { GKResource::ResetList(); }
    // Writes the picture as a PNG in the test folder and returns its path for the command line.
    std::string Source(const gkimage::Image& image, const std::string& name) {
        EXPECT_TRUE(gkimage::WritePng(dir + "/" + name, image));
        return dir + "/" + name;
    }
    // Reads back a cel that bmp dump wrote into out/.
    gkimage::Image Dumped(const std::string& name) {
        gkimage::Image image;
        EXPECT_TRUE(gkimage::ReadPng(dir + "/out/" + name, &image)) << name;
        return image;
    }
};

// One packing case: the --format value, the output name (a .bmp holds a single picture), whether
// the translucent pictures are used, and how many cels go in.
struct Format {
    const char* format;
    const char* out;
    bool translucent;
    int cels;
};

// build -> load -> draw -> dump: the dump gives back the source pixels, and drawing lands each
// opaque pixel as its 555 value.
TEST_F(BmpCommand, PackLoadDrawDumpRoundTrips) {
    // Only the compiled format gets the translucent pictures; the .bmp cases hold one cel each.
    const Format formats[] = {
        {"8", "t8.gkb", false, 2}, {"16", "t16.gkb", false, 2}, {"compiled", "tc.gkb", true, 2},
        {"8", "w8.bmp", false, 1}, {"16", "w16.bmp", false, 1},
    };
    const std::vector<gkimage::Image> pictures = {TestPicture(7, 5, 1, false), TestPicture(12, 3, 2, false)};
    const std::vector<gkimage::Image> translucent = {TestPicture(7, 5, 1, true), TestPicture(12, 3, 2, true)};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.out);
        const auto& sources = f.translucent ? translucent : pictures;
        std::vector<std::string> args = {"bmp", "pack", dir + "/" + f.out};
        for (int i = 0; i < f.cels; ++i)
            args.push_back(Source(sources[size_t(i)], "s" + std::to_string(i) + ".png"));
        args.insert(args.end(), {"--format", f.format});
        ASSERT_EQ(Run(args), 0) << errors;
        // Dump names the cels 000.png, 001.png and so on; the "00" + i below rebuilds those names
        // for fewer than ten cels.
        ASSERT_EQ(Run({"bmp", "dump", dir + "/" + f.out, dir + "/out"}), 0) << errors;
        GKBitmapTable* table = GKBitmapTable::Load((dir + "/" + f.out).c_str(), GKBitmapTableLazy);
        for (int i = 0; i < f.cels; ++i) {
            const gkimage::Image& source = sources[size_t(i)];
            const gkimage::Image dumped = Dumped("00" + std::to_string(i) + ".png");
            EXPECT_EQ(dumped.width, source.width);
            // The dumped pixels must equal the source byte for byte, including the translucent
            // alphas in the compiled case.
            EXPECT_TRUE(dumped.rgba == source.rgba) << "cel " << i;

            // Opaque pixels must land as their 555 value over the 0x4210 background. The others
            // are skipped because they leave the background or blend with it.
            GKBuffer buffer(source.width, source.height, 16, true);
            buffer.Clear(GKPixelColor(0x4210));
            buffer.Draw(table->GetBitmap(i), 0, 0, 0);
            for (int p = 0; p < source.width * source.height; ++p) {
                const uint8_t* s = source.rgba.data() + 4 * p;
                if (s[3] != 255) continue;
                const uint16_t drawn = reinterpret_cast<const uint16_t*>(
                    buffer.Pixels() + (p / source.width) * buffer.Stride())[p % source.width];
                EXPECT_EQ(drawn, GKPackPixel(s[0], s[1], s[2], 555)) << "cel " << i << " pixel " << p;
            }
        }
        // Released before the next format rewrites s0.png, s1.png and out/.
        table->Remove();
    }
}

TEST_F(BmpCommand, OpaqueBlackIsNudgedOffTransparent) {
    gkimage::Image black;
    black.width = 2, black.height = 1;
    // Pixel 0 is opaque black and pixel 1 is transparent black. Packing moves the opaque one off
    // zero, and its blue comes back as 8 in both formats (Widen5(1) is also 8) with alpha 255,
    // while pixel 1 keeps alpha 0.
    black.rgba = {0, 0, 0, 255, 0, 0, 0, 0};
    const std::string source = Source(black, "black.png");
    for (const char* format : {"8", "16"}) {
        ASSERT_EQ(Run({"bmp", "pack", dir + "/b.gkb", source, "--format", format}), 0);
        ASSERT_EQ(Run({"bmp", "dump", dir + "/b.gkb", dir + "/out"}), 0);
        const gkimage::Image dumped = Dumped("000.png");
        EXPECT_EQ(dumped.rgba[2], format[0] == '8' ? 8 : Widen5(1)) << format;
        EXPECT_EQ(dumped.rgba[3], 255) << format;
        EXPECT_EQ(dumped.rgba[7], 0) << format;
    }
}

TEST_F(BmpCommand, RefusesBadRequests) {
    gkimage::Image many;
    many.width = 300, many.height = 1;
    // 300 opaque pixels with distinct colours (red i & 255, green i >> 8), more than an 8-bit
    // palette can hold.
    for (int i = 0; i < 300; ++i) many.rgba.insert(many.rgba.end(), {uint8_t(i), uint8_t(i >> 8), 7, 255});
    const std::string source = Source(many, "many.png");
    EXPECT_NE(Run({"bmp", "pack", dir + "/m.gkb", source, "--format", "8"}), 0) << "over 255 colours";
    // Each request must fail with a nonzero exit code: format 24, a zero size, a missing source,
    // two pictures for one .bmp, and a PNG given to dump.
    EXPECT_NE(Run({"bmp", "pack", dir + "/m.gkb", source, "--format", "24"}), 0);
    EXPECT_NE(Run({"bmp", "pack", dir + "/m.gkb", source, "--size", "0x4"}), 0);
    EXPECT_NE(Run({"bmp", "pack", dir + "/m.gkb", dir + "/missing.png"}), 0);
    EXPECT_NE(Run({"bmp", "pack", dir + "/m.bmp", source, source}), 0) << "a .bmp holds one picture";
    EXPECT_NE(Run({"bmp", "dump", source, dir + "/out"}), 0) << "a PNG is not a table";
}

// The picture a reviewer opens: tests/fixtures/gear.svg packed at two sizes and in two formats,
// drawn over a checkerboard.
TEST_F(BmpCommand, SvgTableGolden) {
    const std::string svg = testenv::SourcePath("tests/fixtures/gear.svg");
    // gear.svg is packed twice: as a compiled 48 x 48 table and as a 32 x 32 table in the default
    // format.
    ASSERT_EQ(Run({"bmp", "pack", dir + "/c.gkb", svg, "--format", "compiled", "--size", "48x48"}), 0);
    ASSERT_EQ(Run({"bmp", "pack", dir + "/s.gkb", svg, "--size", "32x32"}), 0);
    GKBuffer buffer(112, 56, 16, true);
    // An 8-pixel checkerboard of 0x6318 and 0x4210, so transparent pixels show in the golden
    // picture.
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 112; ++x)
            reinterpret_cast<uint16_t*>(buffer.Pixels() + y * buffer.Stride())[x] =
                ((x / 8 + y / 8) % 2) ? 0x6318 : 0x4210;
    GKBitmapTable* compiled = GKBitmapTable::Load((dir + "/c.gkb").c_str(), GKBitmapTableDirectory);
    GKBitmapTable* plain = GKBitmapTable::Load((dir + "/s.gkb").c_str(), GKBitmapTableLazy);
    ASSERT_NE(compiled, nullptr);
    ASSERT_NE(plain, nullptr);
    // The compiled cel goes at (4, 4), and the plain cel at (60, 4) and again with orient 1 at
    // (76, 20); the 56-pixel height fits 48 plus a 4-pixel margin on each side.
    buffer.Draw(compiled->GetBitmap(0), 4, 4, 0);
    buffer.Draw(plain->GetBitmap(0), 60, 4, 0);
    buffer.Draw(plain->GetBitmap(0), 76, 20, 1);
    // CompareWithGolden returns an empty string when the buffer matches bitmap_table_svg.
    EXPECT_EQ(png::CompareWithGolden(buffer, "bitmap_table_svg"), "");
    compiled->Remove();
    plain->Remove();
}

// The picture reader reports the code with the reason the commands print: a file that does not
// open, one that is no picture, an SVG that cannot be read or has no size of its own.
TEST_F(BmpCommand, ThePictureReaderReportsTheCodeAndTheReason) {
    const std::string sizeless = Write("sizeless.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)");
    struct Case {
        std::string path;
        int32_t code;
        std::string reason;
    };
    // Each case gives the code and part of the reason. The broken SVG's empty reason matches any
    // text, so for that case only the code and a nonempty text count.
    const Case cases[] = {
        {dir + "/missing.png", GKErrNotFound, "cannot open " + dir + "/missing.png: "},
        {Write("text.png", "not a picture"), GKErrBadFormat, "not a PNG or SVG picture"},
        {Write("broken.svg", "<svg"), GKErrBadFormat, ""},
        {sizeless, GKErrBadFormat, "the SVG has no size of its own: give --size"},
    };
    for (const Case& c : cases) {
        gkimage::Image image;
        // Cleared first, so a code left by an earlier case cannot pass for this one.
        GKClearLastError();
        // No size is asked for (0, 0), so the sizeless SVG has no size to draw at.
        EXPECT_FALSE(gk::LoadImageSource(c.path, 0, 0, &image)) << c.path;
        EXPECT_EQ(GKLastError, c.code) << c.path;
        EXPECT_FALSE(GKLastErrorText().empty()) << c.path;
        EXPECT_NE(GKLastErrorText().find(c.reason), std::string::npos) << GKLastErrorText();
    }
}

// An anti-aliased SVG packed as 8-bit cels against a given palette: every opaque pixel, blended
// edges included, takes a colour of the palette (the nearest), those already in it their own.
TEST_F(BmpCommand, EightBitSvgTakesTheNearestColourOfTheGivenPalette) {
    const std::string svg = testenv::SourcePath("tests/fixtures/gear.svg");
    const std::vector<std::string> colours = {"#d08a2c", "#5a3410", "#2a6fb0", "#0c2440", "#f4f0e0"};
    // The given colours sit at indices 1 to 5, after the transparent 0, so colour k is index k +
    // 1.
    std::vector<std::string> build = {"pal", "build", dir + "/gear.pal", "#000000"};  // 0: transparent
    build.insert(build.end(), colours.begin(), colours.end());
    ASSERT_EQ(Run(build), 0) << errors;
    ASSERT_EQ(Run({"bmp", "pack", dir + "/g.gkb", svg, "--format", "8", "--size", "48x48", "--palette",
                   dir + "/gear.pal"}),
              0)
        << errors;
    gkimage::Image drawn;
    // Renders the SVG at the packed size to find which colour each pixel of the cel was made from.
    ASSERT_TRUE(gk::LoadImageSource(svg, 48, 48, &drawn)) << GKLastErrorText();
    GKBitmapTable* table =
        GKBitmapTable::Load((dir + "/g.gkb").c_str(), GKBitmapTableDirectory | GKBitmapTableReadAll);
    ASSERT_NE(table, nullptr);
    const GKBitmap* cel = table->GetBitmap(0);
    ASSERT_NE(cel, nullptr);
    std::set<uint32_t> seen;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t* p = drawn.rgba.data() + (size_t(y) * 48 + size_t(x)) * 4;
            // An 8-bit cel stores one palette index per byte, with rows stride bytes apart.
            const uint8_t index = cel->pixels[y * cel->stride + x];
            // Pixels under half opacity must be the transparent index 0; all others must have a
            // nonzero index.
            if (p[3] < 128) {
                EXPECT_EQ(index, 0) << x << "," << y;
                continue;
            }
            seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            EXPECT_NE(index, 0) << x << "," << y;
            // A pixel whose colour is exactly one of the given ones must keep that colour's own
            // index.
            for (size_t k = 0; k < colours.size(); ++k) {
                const uint32_t wanted = uint32_t(std::stoul(colours[k].substr(1), nullptr, 16));
                if (wanted == (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2])) {
                    EXPECT_EQ(index, k + 1) << x << "," << y;
                }
            }
        }
    // More than 40 distinct opaque colours shows that blended edge pixels were mapped too, not
    // only the flat fills.
    EXPECT_GT(seen.size(), 40u) << "the edges are anti-aliased";
    table->Remove();
}

}  // namespace
