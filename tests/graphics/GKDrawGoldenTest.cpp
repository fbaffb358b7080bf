// Golden pictures of lines, polygons, frames from cels and alpha sprites, in 555 and 565.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/GKBuffer.h"
#include "graphics/GKFrame.h"
#include "graphics/GKPolygon.h"
#include "graphics/GKRunBitmap.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GKTestCels.h"
#include "tests/support/Png.h"

namespace {

using gktest::MakeBuffer16;

// An RGB colour as a marked pixel of the buffer's format.
GKColor Rgb(const GKBuffer& b, int r, int g, int b8) {
    // The blue parameter is b8 because b already names the buffer.
    return GKPixelColor(GKPackPixel(uint32_t(r), uint32_t(g), uint32_t(b8), uint32_t(b.GetPixelFormat())));
}

class GKDrawGolden : public testing::TestWithParam<int> {
protected:
    int format() const { return GetParam(); }
    // The format is appended to the golden name, e.g. "line_fan_565", so each pixel format has its
    // own picture.
    std::string Name(const char* what) const { return std::string(what) + "_" + std::to_string(format()); }
};

TEST_P(GKDrawGolden, LineFan) {
    auto b = MakeBuffer16(96, 96, format(), GKPackPixel(16, 16, 32, uint32_t(format())));
    GKRect clip{4, 4, 88, 88};
    b->SetClipRect(&clip);
    // Lines from the centre to every eighth pixel of a square beyond the clip: each is clipped.
    int i = 0;
    // t takes 14 values from -56 to 48, so i runs 0..13 and the colour channels stay within 0..255
    // (red falls to 47, blue rises to 234). The four ends lie on a square from -8 to 104, outside
    // the 4..92 clip.
    for (int t = -56; t < 56; t += 8, ++i) {
        const int ends[4][2] = {{48 + t, -8}, {104, 48 + t}, {48 - t, 104}, {-8, 48 - t}};
        for (const auto& e : ends) {
            b->SetColor(Rgb(*b, 255 - i * 16, 96 + i * 10, i * 18));
            const int line[4] = {48, 48, e[0], e[1]};
            b->DrawLine(line);
        }
    }
    // Short lines in every octant near a corner, unclipped.
    b->SetColor(Rgb(*b, 255, 255, 255));
    for (int k = 0; k < 8; ++k) {
        // The angle steps by k times 0.785398, a quarter of pi, giving one 12-pixel line per
        // octant.
        const int line[4] = {20, 76, 20 + int(std::lround(12 * std::cos(k * 0.785398))),
                             76 + int(std::lround(12 * std::sin(k * 0.785398)))};
        b->DrawLine(line);
    }
    EXPECT_EQ(png::CompareWithGolden(*b, Name("line_fan")), "");
}

TEST_P(GKDrawGolden, Polygons) {
    auto b = MakeBuffer16(96, 64, format(), GKPackPixel(240, 240, 224, uint32_t(format())));
    // Polygons are passed closed, with the first point repeated, and the count excludes that
    // repeat.
    const int triangle[4][2] = {{4, 58}, {26, 6}, {44, 58}, {4, 58}};
    b->SetColor(Rgb(*b, 200, 0, 0));
    GKDrawPolygon(b.get(), triangle, 3);
    int star[11][2];
    for (int k = 0; k < 10; ++k) {
        // The star's ten vertices are 0.628319 radians apart, starting straight up, and alternate
        // between radius 26 and 11.
        const double a = -1.570796 + k * 0.628319, r = (k % 2) ? 11 : 26;
        star[k][0] = 70 + int(std::lround(r * std::cos(a)));
        star[k][1] = 32 + int(std::lround(r * std::sin(a)));
    }
    star[10][0] = star[0][0];
    star[10][1] = star[0][1];
    b->SetColor(Rgb(*b, 0, 90, 200));
    GKDrawPolygon(b.get(), star, 10);
    // A hexagon hanging over the right edge: clipped sides.
    int hexagon[7][2];
    for (int k = 0; k <= 6; ++k) {
        // At k = 6 the angle is a full turn, so the last point repeats the first; centre 92 plus
        // radius 14 reaches 106, past the 96-pixel width.
        hexagon[k][0] = 92 + int(std::lround(14 * std::cos(k * 1.047198)));
        hexagon[k][1] = 50 + int(std::lround(14 * std::sin(k * 1.047198)));
    }
    b->SetColor(Rgb(*b, 0, 150, 0));
    GKDrawPolygon(b.get(), hexagon, 6);
    EXPECT_EQ(png::CompareWithGolden(*b, Name("polygons")), "");
}

TEST_P(GKDrawGolden, FramesFromCels) {
    auto b = MakeBuffer16(120, 56, format(), GKPackPixel(64, 64, 64, uint32_t(format())));
    gktest::FrameCels cels(false);
    const GKRect plain{2, 2, 36, 28}, tiled{42, 2, 37, 29}, filled{82, 2, 36, 28}, small{2, 36, 14, 14};
    // The calls with 9 cels pass a kFrame centre mode, while those with 8 pass a fill colour. The
    // tiled frame's odd 37x29 size leaves part tiles.
    GKDrawFrame(b.get(), cels.pointers.data(), 9, &plain, kFrameNoCentre);
    GKDrawFrame(b.get(), cels.pointers.data(), 9, &tiled, kFrameTiledCentre);
    GKDrawFrame(b.get(), cels.pointers.data(), 8, &filled, Rgb(*b, 250, 230, 160));
    GKDrawFrame(b.get(), cels.pointers.data(), 8, &small, Rgb(*b, 250, 230, 160));
    // A frame cut by the clip rectangle.
    GKRect clip{30, 36, 60, 16};
    b->SetClipRect(&clip);
    const GKRect cut{24, 34, 72, 30};
    GKDrawFrame(b.get(), cels.pointers.data(), 9, &cut, kFrameTiledCentre);
    EXPECT_EQ(png::CompareWithGolden(*b, Name("frame")), "");
}

// A 24 x 24 disc, opaque inside, fading out over its rim, coloured by position.
std::vector<uint8_t> Sprite(bool shape) {
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const double d = std::hypot(x - 11.5, y - 11.5);
            // Alpha ramps down across 7 <= d < 12; for example, d = 9.5 gives 255 x 2.5 / 5 =
            // 127.5, rounded to 128.
            alpha.push_back(d < 7 ? 255 : d >= 12 ? 0 : uint8_t(std::lround(255 * (12 - d) / 5)));
            // The fields stay in 5 bits each: red 31 - x runs 31..8, green y + 7 runs 7..30, and
            // blue is 31 right of column 12, 8 elsewhere.
            pixels.push_back(uint16_t((31 - x) << 10 | (y + 7) << 5 | (x > 12 ? 31 : 8)));
        }
    // With shape set, no pixels are passed, so only the alpha is built; this is drawn as the
    // shadow.
    return GKRunBitmapBuild(24, 24, shape ? nullptr : pixels.data(), alpha.data());
}

TEST_P(GKDrawGolden, AlphaSpritesOverAGradient) {
    auto b = MakeBuffer16(132, 112, format());
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 132; ++x) {
            auto* row = reinterpret_cast<uint16_t*>(b->Pixels() + y * b->Stride());
            // The gradient is written straight into each row through Stride, with red following x,
            // green following y, and blue fixed at 96.
            row[x] = GKPackPixel(uint32_t(x * 255 / 131), uint32_t(y * 255 / 111), 96, uint32_t(format()));
        }
    std::vector<uint8_t> image = Sprite(false), shadow = Sprite(true);
    GKBitmap sprite = GKRunBitmapHeader(image), shape = GKRunBitmapHeader(shadow);
    const float opacities[5] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    const uint32_t sets[3] = {0, GKDrawBlendAdditive, GKDrawBlendWhitened};
    // Row 0 draws plainly, row 1 additively and row 2 whitened. Each row's flag is cleared
    // afterwards so it does not carry into the next row or the shadows, and the columns step
    // opacity down to 0.
    for (int row = 0; row < 3; ++row) {
        b->SetFlags(sets[row]);
        for (int k = 0; k < 5; ++k) {
            b->SetOpacity(opacities[k]);
            b->Draw(&sprite, 2 + 26 * k, 2 + 26 * row, row == 1 ? 1 : 0);
        }
        b->ClearFlags(sets[row]);
    }
    // Shadows in the last row: mirrored, clipped at the left and the bottom edges.
    for (int k = 0; k < 5; ++k) {
        b->SetOpacity(opacities[k]);
        // Starting at x -10 cuts the first shadow at the left, and y 92 + 24 = 116 passes the
        // 112-pixel height.
        b->Draw(&shape, -10 + 30 * k, 92, k);
    }
    EXPECT_EQ(png::CompareWithGolden(*b, Name("alpha_sprites")), "");
}

// Every test runs for 555 and 565, named with suffixes f555 and f565.
INSTANTIATE_TEST_SUITE_P(Formats, GKDrawGolden, testing::Values(555, 565),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string("f").append(std::to_string(info.param));
                         });

}  // namespace
